#!/usr/bin/env bash
# Runs a command inside a private desktop session for tests: an Xvfb display with a window
# manager and a compositor. Reuses DISPLAY when one is already set; cleans up on exit.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=$display
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  xcompmgr >/dev/null 2>&1 &
  pids+=($!)
fi
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/parlora-runtime.XXXXXX)
  export XDG_RUNTIME_DIR
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
export QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}

for extra in "$here"/session.d/*.sh; do
  [ -e "$extra" ] && source "$extra"
done

"$@"
