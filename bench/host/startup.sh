#!/usr/bin/env bash
# Prints, for parlora (showing the signed-in view) and for a bare Qt Quick window on the same software scene graph: the cold
# start until the window is shown, RSS and PSS after 5 s idle, peak RSS, and wakeups while idle;
# then the ratios. Runs in a private test display; build first (cmake --build --preset release).
#   bench/host/startup.sh [build dir, default build/release] [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec tests/env/session.sh "$0" "$@"
fi

now_ms() { date +%s%3N; }

# A private settings folder with a token, so that parlora starts on its signed-in view. No request
# is made at start-up, so no service needs to run.
export XDG_CONFIG_HOME XDG_DATA_HOME
XDG_CONFIG_HOME=$(mktemp -d)
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"' EXIT
mkdir -p "$XDG_CONFIG_HOME/Parlora"
echo '{"parlora.token": "bench-token"}' >"$XDG_CONFIG_HOME/Parlora/settings.json"

# Milliseconds from launch until a 420x720 window of the process is viewable.
cold_start() {
  local program=$1 start pid
  start=$(now_ms)
  "$program" >/dev/null 2>&1 &
  pid=$!
  until for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      xwininfo -id "$w" | grep -q "Width: 420" && echo found; done | grep -q found; do
    sleep 0.005
  done
  echo "$(($(now_ms) - start)) $pid"
}

field() { awk -v key="$1:" '$1 == key { print $2 }' "$2"; }

switches() {
  local total=0 task
  for task in /proc/"$1"/task/*/status; do
    total=$((total + $(field voluntary_ctxt_switches "$task") + $(field nonvoluntary_ctxt_switches "$task")))
  done
  echo "$total"
}

measure() {
  local program=$1 name=$2 best=999999 run result ms pid
  for run in $(seq "$runs"); do
    result=$(cold_start "$program")
    ms=${result% *}
    pid=${result#* }
    [ "$ms" -lt "$best" ] && best=$ms
    if [ "$run" -lt "$runs" ]; then kill "$pid"; wait "$pid" 2>/dev/null || true; fi
  done
  sleep 5
  local rss pss hwm before after
  rss=$(field Rss /proc/"$pid"/smaps_rollup)
  pss=$(field Pss /proc/"$pid"/smaps_rollup)
  hwm=$(field VmHWM /proc/"$pid"/status)
  before=$(switches "$pid")
  sleep 5
  after=$(switches "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v name="$name" -v ms="$best" -v runs="$runs" -v rss="$rss" -v pss="$pss" -v hwm="$hwm" \
    -v wakeups="$((after - before))" 'BEGIN {
      printf "%-8s cold start %4d ms (best of %d)   RSS %5.1f MiB   PSS %5.1f MiB   peak RSS %5.1f MiB   %d wakeups in 5 s idle\n",
        name, ms, runs, rss / 1024, pss / 1024, hwm / 1024, wakeups }' 
  eval "${name}_ms=$best ${name}_hwm=$hwm ${name}_pss=$pss"
}

measure "$build/bench/host/parlora_bare_quick_window" bare
measure "$build/app/parlora" parlora
awk -v ms="$parlora_ms" -v bare_ms="$bare_ms" -v hwm="$parlora_hwm" -v bare_hwm="$bare_hwm" \
  -v pss="$parlora_pss" -v bare_pss="$bare_pss" 'BEGIN {
  printf "ratios   cold start %.2f (target <= 1.5)   peak RSS %.2f   PSS %.2f (targets <= 1.25)\n",
    ms / bare_ms, hwm / bare_hwm, pss / bare_pss }'
