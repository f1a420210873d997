#!/usr/bin/env bash
# Builds and runs the benchmarks: ./bench/run.sh [preset], release by default (optimised code).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target encoder_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# About a minute of dictation-like speech, at the microphone's format.
text="Parlora turns speech into text. Press the shortcut, say what you mean, and release it. \
The words appear in the application you were using, with punctuation and capitals fixed. \
Dictation is quicker than typing for long messages, notes and first drafts, and it rests the \
hands. A good recording keeps every syllable clear while staying small enough to send at once."
espeak-ng -v en-us -w "$work/speech.wav" "$text $text"
sox "$work/speech.wav" -r 48000 -c 1 -b 16 -e signed-integer -t raw "$work/speech.s16le"

echo "encoder (one core):"
taskset -c 0 "build/$preset/bench/encoder_bench" "$work/speech.s16le"
