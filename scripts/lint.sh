#!/usr/bin/env bash
# qmllint over every QML page, against the view-models' module types of the dev build; then
# clang-tidy over every source file of ours (tests included) in the dev build's compile database.
# Files that passed before and have not changed since, nor anything they include, are skipped
# (scripts/tidy-cache.py).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset dev >/dev/null
cmake --build --preset dev

# Each of qmllint's warnings fails it; "info" lines do not.
listing=$(find ui/assets -name '*.qml' | sort)
mapfile -t pages <<<"$listing"
/usr/lib/qt6/bin/qmllint -I build/dev/qml "${pages[@]}"
echo "qmllint: ${#pages[@]} pages without a warning"

# Not a process substitution: a failure of the cache must fail the lint, not pass it.
listing=$(scripts/tidy-cache.py pending build/dev "^$(pwd)/(app|base|src|ui|service|tests|bench)/.*\.cpp$")
pending=()
[ -z "$listing" ] || mapfile -t pending <<<"$listing"
if [ ${#pending[@]} -eq 0 ]; then
  echo "clang-tidy: no file changed since it last passed"
  exit 0
fi
echo "clang-tidy: ${#pending[@]} files to check"
mapfile -t patterns < <(printf '^%s$\n' "${pending[@]}" | sed 's/[.+]/\\&/g')
run-clang-tidy -quiet -p build/dev -j "$(nproc)" "${patterns[@]}"
scripts/tidy-cache.py passed build/dev "${pending[@]}"
