#!/usr/bin/env bash
# Sets up, builds and runs Parlora on this machine, signed in to the local dictation service:
# ./scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
./scripts/dev-service.sh start build/release

app=build/release/app/parlora
if [ -x "$app" ]; then
  trap './scripts/dev-service.sh stop' EXIT
  "$app"
else
  echo "The desktop app is not built yet ($app)."
  echo "The dictation service keeps running on http://127.0.0.1:8787; stop it with ./scripts/dev-service.sh stop."
fi
