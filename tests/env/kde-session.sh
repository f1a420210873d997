#!/usr/bin/env bash
# Runs a command inside a headless KDE Plasma Wayland session: KWin on a virtual output with
# XWayland, on a session bus of its own, with the desktop portal and its KDE backend started on that
# bus alone (the bus activates nothing, so no other test's bus ever meets these portals).
# WAYLAND_DISPLAY, DISPLAY, DBUS_SESSION_BUS_ADDRESS and XDG_CURRENT_DESKTOP are set for it. Run it
# inside tests/env/session.sh, which gives the sound server. Without KWin and the portals installed
# the command runs as it is, and the tests skip.
set -euo pipefail
kde_portal=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
portal=/usr/libexec/xdg-desktop-portal
if [ "${1:-}" != "--inside" ]; then
  command -v kwin_wayland >/dev/null && [ -x "$kde_portal" ] && [ -x "$portal" ] || exec "$@"

  dir=$(mktemp -d /tmp/parlora-kde.XXXXXX)
  mkdir -m 700 "$dir/runtime"
  mkdir "$dir/config"
  # kwin_wayland carries a file capability, which a container may refuse to run; a copy has none.
  cp "$(command -v kwin_wayland)" "$dir/kwin_wayland"
  cat >"$dir/bus.conf" <<CONF
<busconfig><type>session</type><listen>unix:dir=$dir</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  bus=$(dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=1 --print-pid=3 3>"$dir/bus.pid")
  cleanup() { kill "$(cat "$dir/bus.pid")" 2>/dev/null || true; rm -rf "$dir"; }
  trap cleanup EXIT
  printf '%s\0' "$@" >"$dir/command"
  # KWin gives the inner script its own output: the command writes to ours.
  echo "/proc/$$/fd/1" >"$dir/stdout"
  echo "/proc/$$/fd/2" >"$dir/stderr"
  # KWin runs the inner script with its XWayland's DISPLAY and ends with it.
  env DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" \
    XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$dir/kwin_wayland" --virtual --xwayland --socket parlora-kde --width 1920 --height 1080 \
    --exit-with-session "$0 --inside $dir" >"$dir/kwin.log" 2>&1 || true
  if [ ! -e "$dir/status" ]; then
    echo "kde-session.sh: the session did not run the command" >&2
    cat "$dir/kwin.log" "$dir"/portal*.log >&2 2>/dev/null || true
    exit 1
  fi
  exit "$(cat "$dir/status")"
fi

dir=$2
export WAYLAND_DISPLAY=parlora-kde
QT_QPA_PLATFORM=wayland "$kde_portal" >"$dir/portal-kde.log" 2>&1 &
backend=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.impl.portal.desktop.kde 2>/dev/null | grep -q true && break
  sleep 0.05
done
"$portal" >"$dir/portal.log" 2>&1 &
front=$!
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q true && break
  sleep 0.05
done
mapfile -d '' command <"$dir/command"
status=0
"${command[@]}" >>"$(cat "$dir/stdout")" 2>>"$(cat "$dir/stderr")" || status=$?
kill "$front" "$backend" 2>/dev/null || true
echo "$status" >"$dir/status"
