#!/usr/bin/env bash
# Plays speech into the virtual microphone of tests/env/session.d/pulse.sh and returns when it
# has been heard: `mic-say.sh "a sentence"` speaks it with espeak-ng, `mic-say.sh --wav FILE`
# plays a WAV file.
set -euo pipefail
: "${PARLORA_MIC_SINK:?run inside tests/env/session.sh}"
if [ "${1:-}" = "--wav" ]; then
  wav=$2
else
  wav=$(mktemp --suffix=.wav)
  temporary=$wav
  espeak-ng -v en-us -w "$wav" "$*"
fi
# A deep buffer: a busy machine stalls the sound server, and a shallow one then underruns and
# cuts gaps into the speech that the recognizer mishears.
paplay --latency-msec=250 --device="$PARLORA_MIC_SINK" "$wav" &
player=$!
# Stopped early (SIGTERM), the speech stops too rather than run on into the next test.
trap 'kill "$player" 2>/dev/null || true; rm -f "${temporary:-}"' EXIT
trap 'exit 143' TERM
wait "$player"
