#!/usr/bin/env bash
# Runs a command inside a headless sway, the Wayland desktop of the Wayland tests: WAYLAND_DISPLAY,
# SWAYSOCK and DISPLAY (sway's XWayland) are set for it. Run it inside tests/env/session.sh, which
# gives the sound server. Without sway installed the command runs as it is, and the tests skip.
#
# sway refuses to run as root, so for root it runs as nobody in a folder of its own: root's
# clients reach it by the socket's full path, and its XWayland lets them in with xhost.
set -euo pipefail
command -v sway >/dev/null || exec "$@"

dir=$(mktemp -d /tmp/parlora-sway.XXXXXX)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cat >"$dir/config" <<CONFIG
output HEADLESS-1 resolution 1920x1080
xwayland enable
exec sh -c 'xhost +si:localuser:$(id -un) >/dev/null && printf %s "\$DISPLAY" >$dir/display.part && mv $dir/display.part $dir/display'
CONFIG
chmod 644 "$dir/config"

"${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$dir/config" >"$dir/log" 2>&1 &
sway_pid=$!
cleanup() { kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

for _ in $(seq 200); do
  [ -e "$dir/display" ] && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -e "$dir/display" ]; then
  echo "sway-session.sh: sway did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
sockets=("$dir"/wayland-[0-9])
ipc=("$dir"/sway-ipc.*.sock)
export WAYLAND_DISPLAY=${sockets[0]} SWAYSOCK=${ipc[0]} DISPLAY=$(cat "$dir/display") XDG_SESSION_TYPE=wayland
"$@"
