#!/usr/bin/env bash
# Sets up, builds and runs every test: ./scripts/test.sh [dev|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}

./scripts/install-deps.sh
./scripts/check-format.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
# Windows, shortcuts, clipboard and the microphone are real: run the suite inside a private X
# server and sound server.
tests/env/session.sh ctest --preset "$preset" -j2
