#!/usr/bin/env bash
# Load check of the reference dictation service: 20 clients transcribing espeak-ng speech for
# 30 s on loopback; prints requests/s, latency percentiles and errors.
# ./bench/service-load.sh [build dir] [clients] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
clients=${2:-20}
seconds=${3:-30}
work=$(mktemp -d)
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target parlora-service parlora-service-load >/dev/null
espeak-ng -v en-us -w "$work/speech.wav" "the quick brown fox jumped over the lazy dog"
ffmpeg -loglevel error -i "$work/speech.wav" -c:a libopus -f webm "$work/speech.webm"

"$build/service/parlora-service" --port 0 --data-dir "$work/data" --weekly-word-limit 1000000000 \
  >"$work/service.out" 2>"$work/service.log" &
service_pid=$!
for _ in $(seq 100); do grep -q listening "$work/service.out" && break; sleep 0.1; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/service.out")
[ -n "$port" ] || { echo "the service did not start" >&2; cat "$work/service.log" >&2; exit 1; }

"$build/bench/service-load/parlora-service-load" --port "$port" --clip "$work/speech.webm" \
  --clients "$clients" --seconds "$seconds"
echo "service peak memory: $(grep VmHWM /proc/$service_pid/status | awk '{print $2, $3}')"
