#!/usr/bin/env bash
# Renders a page of Parlora in each of its states, light and dark, to PNG files for a look by eye,
# inside the private test desktop: ./scripts/page-shots.sh [set] [folder]
# Sets: pill (every text the pill can show), main (the main window's views and documents).
# The folder defaults to /tmp/parlora-shots/<set>.
set -euo pipefail
cd "$(dirname "$0")/.."
set_name=${1:-pill}
folder=${2:-/tmp/parlora-shots/$set_name}

cmake --build --preset dev --target parlora_page_shots
rm -f "$folder"/light/*.png "$folder"/dark/*.png # shots of states since removed
tests/env/session.sh build/dev/tests/support/parlora_page_shots "$set_name" "$folder"
