#!/usr/bin/env bash
# clang-tidy over every source file of ours (tests included) in the dev build's compile database.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev
run-clang-tidy -quiet -p build/dev -j "$(nproc)" "^$(pwd)/(base|src|ui|service|tests|bench)/.*\.cpp$"
