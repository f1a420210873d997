#!/usr/bin/env bash
# Sets up, builds and runs Parlora on this machine: ./scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/release/src/app/parlora
