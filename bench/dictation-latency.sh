#!/usr/bin/env bash
# Prints the client's latency from shortcut release to the paste keys, with a service that
# answers at once, for a short and a long dictation: ./bench/dictation-latency.sh [preset] [runs],
# release by default (optimised code).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

cmake --preset "$preset" >/dev/null
flock /tmp/parlora-build.lock cmake --build --preset "$preset" --target dictation_latency_bench
for speech_ms in 3000 30000; do
  "build/$preset/bench/dictation_latency_bench" "${2:-200}" "$speech_ms"
done
