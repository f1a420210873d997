#!/usr/bin/env bash
# Makes Parlora's two packages from a build:
#   parlora-<version>-linux-<machine>.tar.gz  the self-updating bundle: one folder named parlora with
#                                             the executables, the swap helper of its updates and
#                                             the marker file
#   parlora_<version>_<arch>.deb              the install for the package manager
# ./scripts/package.sh [build folder [output folder]]
# Without a build folder, the release preset is configured and built first. Output: dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -ge 1 ]; then
  build=$(realpath "$1")
else
  (cd "$root" && cmake --preset release && cmake --build --preset release)
  build=$root/build/release
fi
out=$(realpath -m "${2:-$root/dist}")
mkdir -p "$out"

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cached CMAKE_PROJECT_VERSION)
marker=$(cached PARLORA_BUNDLE_MARKER)
product=$(cached PARLORA_PRODUCT_NAME)
[ -n "$version" ] && [ -n "$marker" ] || { echo "$build is not a configured Parlora build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps reads debian/control and expects the files under debian/<package>.
staged=$work/debian/parlora
DESTDIR=$staged cmake --install "$build" --prefix /usr --strip >/dev/null

# The bundle: the folder of the executable, Qt and the other libraries taken from the system.
bundle=$work/bundle/parlora
mkdir -p "$bundle"
cp "$staged/usr/bin/parlora" "$staged/usr/bin/parlora-service" "$bundle/"
# Only a bundle swaps itself for a newer one; the package manager updates the .deb's copy.
cmake --install "$build" --component bundle --prefix "$bundle" --strip >/dev/null
echo "This folder is a self-updating $product bundle: the program and what it needs to run." >"$bundle/$marker"
tarball=$out/parlora-$version-linux-$(uname -m).tar.gz
tar -C "$work/bundle" --owner=0 --group=0 --sort=name -czf "$tarball" parlora
echo "made $tarball"

# What no tool can see in the executables: the QML modules the pages import (QtQuick and
# QtQuick.Shapes; QtQuick imports QtQml.WorkerScript), the GStreamer plugins that play recordings
# back, the speech model the service loads.
loaded_at_run_time="qml6-module-qtquick, qml6-module-qtquick-shapes, qml6-module-qtqml-workerscript,
 gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio, pocketsphinx-en-us"
docs=$staged/usr/share/doc/parlora
mkdir -p "$docs"
released=$(date -u -R -d "$(cached PARLORA_RELEASE_DATE)")
printf 'parlora (%s) stable; urgency=medium\n\n  * Release %s.\n\n -- %s <packages@parlora.invalid>  %s\n' \
  "$version" "$version" "$product" "$released" | gzip -9n >"$docs/changelog.gz"
printf 'Source: parlora\n\nPackage: parlora\nArchitecture: any\n' >"$work/debian/control"
mkdir -p "$staged/DEBIAN"
shlibs=$(cd "$work" && dpkg-shlibdeps -O -edebian/parlora/usr/bin/parlora -edebian/parlora/usr/bin/parlora-service)
arch=$(dpkg --print-architecture)
cat >"$staged/DEBIAN/control" <<EOF
Package: parlora
Version: $version
Architecture: $arch
Maintainer: $product <packages@parlora.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$staged" | cut -f1)
Depends: ${shlibs#shlibs:Depends=}, $(echo $loaded_at_run_time)
Recommends: pkexec
Section: utils
Priority: optional
Description: voice dictation into any application
 Press a global shortcut in any application, speak, and release: $product
 types the cleaned-up text into the application that had the focus.
EOF
deb=$out/parlora_${version}_$arch.deb
dpkg-deb --root-owner-group --build "$staged" "$deb" >/dev/null
echo "made $deb"
