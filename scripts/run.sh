#!/usr/bin/env bash
# Sets up, builds and runs Parlora on this machine: ./scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
echo "Parlora's libraries are built in build/release; the desktop app is not part of this build yet."
