#!/usr/bin/env bash
# Installs a Parlora .deb with apt into a fresh Debian 12 root and starts it there:
#   sudo ./scripts/check-deb.sh dist/parlora_<version>_<arch>.deb
# Needs root (debootstrap, chroot, mounts) and the network of the package mirror ($DEBIAN_MIRROR,
# default deb.debian.org). Prints each step; exits non-zero at the first that fails. Only what the
# package depends on is installed (no recommends), plus Xvfb and xwininfo to watch the window, so a
# QML module or plugin missing from Depends shows when the window starts.
set -euo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
package=$(realpath "$1")
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
step() { printf '\n== %s\n' "$*"; }

root=$(mktemp -d /var/tmp/parlora-debian12.XXXXXX)
# The root's own folder, which apt's unprivileged user must be able to enter.
chmod 755 "$root"
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step "debootstrap bookworm (minbase) into $root from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
  tail -20 "$root.log"
  exit 1
}
rm -f "$root.log"
for fs in proc sys dev dev/pts dev/shm; do
  case $fs in
  proc) mount -t proc proc "$root/proc" ;;
  sys) mount -t sysfs sys "$root/sys" ;;
  dev) mount --bind /dev "$root/dev" ;;
  dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
  dev/shm) mount -t tmpfs shm "$root/dev/shm" ;;
  esac
  mounted+=("$root/$fs")
done
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

cp "$package" "$root/tmp/parlora.deb"
step "apt-get install ./parlora.deb (its Depends only) and xvfb, x11-utils"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  /tmp/parlora.deb xvfb xauth x11-utils >/dev/null
in_root dpkg-query -W -f='${Package} ${Version}\n' parlora
echo "packages installed: $(in_root dpkg-query -W -f='.\n' | wc -l)"

step "parlora --version"
in_root parlora --version

step "parlora under Xvfb: waiting for its main window"
in_root mkdir -p /tmp/home
cat >"$root/tmp/start.sh" <<'EOF'
export HOME=/tmp/home QT_LOGGING_RULES='parlora.*=true'
parlora >/tmp/parlora.log 2>&1 &
app=$!
for _ in $(seq 100); do
  # Started: every window made from its page, the tray set up.
  if grep -q "parlora.app: started" /tmp/parlora.log && xwininfo -root -tree | grep -q '"Parlora"'; then
    xwininfo -root -tree | grep '"Parlora"'
    kill "$app"
    exit 0
  fi
  kill -0 "$app" 2>/dev/null || break
  sleep 0.2
done
kill "$app" 2>/dev/null
echo "no window; the app printed:"
cat /tmp/parlora.log
exit 1
EOF
in_root xvfb-run -a -s '-screen 0 1280x1024x24' sh /tmp/start.sh
echo "what the app printed:"
cat "$root/tmp/parlora.log"
if grep -E "is not installed|could not start|[Cc]ould not load" "$root/tmp/parlora.log"; then
  echo "the app reported a missing part"
  exit 1
fi

step "the .deb installs, runs and shows its window in a fresh Debian 12"
