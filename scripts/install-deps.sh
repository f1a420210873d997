#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Parlora needs.
# Idempotent: packages already present are left alone and apt is not touched.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang-format clang-tidy
  # the fuzz targets: clang with libFuzzer and the sanitizers' runtimes
  clang libclang-rt-14-dev
  # Qt 6 and the QML modules the windows load
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-multimedia-dev qt6-svg-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-layouts qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtmultimedia qml6-module-qtquick-shapes libgl-dev
  # qmllint, which scripts/lint.sh runs over the views
  qml6-module-qtqml qml6-module-qtqml-models
  # libraries
  libicu-dev libopus-dev libpulse-dev libwebm-dev libsodium-dev libarchive-dev libsqlite3-dev
  libcpp-httplib-dev nlohmann-json3-dev libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xkb-dev libxcb-xtest0-dev libxtst-dev
  libgtest-dev libgmock-dev
  # run-time and test tools
  xvfb xauth x11-utils xdotool xrestop openbox xcompmgr trayer dbus-daemon
  # terminal emulators the paste tests type into: one that pastes the clipboard, one only the primary selection
  lxterminal xterm
  pulseaudio pulseaudio-utils espeak-ng sox ffmpeg gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-pulseaudio
  # the Wayland tests: a headless sway with XWayland (xhost lets root's clients in), a native
  # Wayland terminal, and the clipboard and keyboard tools that Wayland paste runs
  sway xwayland x11-xserver-utils foot wl-clipboard wtype
  # the icon sizes, drawn at build time; the desktop's validators of what gets installed
  librsvg2-bin desktop-file-utils appstream
  # the update tests' signing key, certificate authority and packages
  minisign openssl
  # what a screen reader talks to, for the accessibility tests
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # a desktop portal, as most desktops have, which the tests' private session buses must not start
  xdg-desktop-portal xdg-desktop-portal-gtk
  # the KDE Plasma tests: a headless KWin with XWayland, its portal backend (global shortcuts, the
  # remote-desktop keyboard), Qt's Wayland platform for a native client, and what our key tool
  # speaks to KWin's fake-input protocol with
  kwin-wayland xdg-desktop-portal-kde qtwayland5 qt6-wayland libwayland-dev plasma-wayland-protocols
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
