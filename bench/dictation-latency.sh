#!/usr/bin/env bash
# Prints the client's latency from shortcut release to the paste keys, with a service that
# answers at once: ./bench/dictation-latency.sh [preset] [runs] [speech milliseconds],
# release by default (optimised code).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target dictation_latency_bench
QT_QPA_PLATFORM=offscreen "build/$preset/bench/dictation_latency_bench" "${2:-200}" "${3:-3000}"
