#!/usr/bin/env bash
# Sets up, builds and runs Parlora on this machine, signed in to the local dictation service:
# ./scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

if [ -z "${DISPLAY:-}" ]; then
  echo "Parlora needs an X11 desktop session, and DISPLAY is not set." >&2
  echo "To try it without one: tests/env/session.sh ./scripts/run.sh" >&2
  exit 1
fi
./scripts/dev-service.sh start build/release
trap './scripts/dev-service.sh stop' EXIT
build/release/app/parlora
