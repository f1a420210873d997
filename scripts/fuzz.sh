#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each one after the other, on one core,
# for a fixed budget on a scratch copy of its seed corpus in fuzz/corpus:
#
#   scripts/fuzz.sh [SECONDS] [--runs N] [--grow-corpus] [TARGET...]
#
# SECONDS per target, N executions each, or whichever comes first when both are given (default:
# 60 seconds). TARGET: webm_demux, service_request...
# (default: all). --grow-corpus merges what each run found into fuzz/corpus; otherwise the
# repository's corpus is left as it is. Prints per target the executions, executions per second,
# coverage (cov: code edges, ft: features), corpus size and crashes, each crash with its file
# (under build/fuzz/artifacts/TARGET). Exits non-zero on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."

budget=()
grow=false
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) budget+=(-runs="$2"); shift 2 ;;
    --grow-corpus) grow=true; shift ;;
    [0-9]*) budget+=(-max_total_time="$1"); shift ;;
    -*) echo "usage: $0 [SECONDS] [--runs N] [--grow-corpus] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#budget[@]} -gt 0 ] || budget=(-max_total_time=60)

./scripts/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake --preset fuzz >/dev/null
flock /tmp/parlora-build.lock cmake --build --preset fuzz -j2

bin=build/fuzz/fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$bin"/*_fuzzer; do
    name=${f##*/}
    targets+=("${name%_fuzzer}")
  done
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Where the service target keeps its temporary data folders.
export TMPDIR=$scratch

# The value of "name: value" on the last line of the log that has it.
stat() { grep -oE "(^| )$1: *[0-9]+" "$2" | tail -n 1 | grep -oE "[0-9]+$" || echo "-"; }

crashes=0
report=()
for target in "${targets[@]}"; do
  fuzzer=$bin/${target}_fuzzer
  [ -x "$fuzzer" ] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus=$scratch/corpus/$target
  artifacts=build/fuzz/artifacts/$target
  log=build/fuzz/logs/$target.log
  mkdir -p "$corpus" "$artifacts" "${log%/*}"
  cp -rL "fuzz/corpus/$target/." "$corpus/"
  options=(-print_final_stats=1 -artifact_prefix="$artifacts/" -timeout=10 -malloc_limit_mb=64)
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

  echo "fuzzing $target (${budget[*]})"
  status=0
  nice -n 10 "$fuzzer" "${options[@]}" "${budget[@]}" "$corpus" >"$log" 2>&1 || status=$?

  found=$(grep -o "Test unit written to .*" "$log" | sed 's/Test unit written to //' || true)
  count=$(printf '%s' "$found" | grep -c . || true)
  if [ "$status" -ne 0 ] && [ "$count" -eq 0 ]; then
    found="(no input written; see $log)"
    count=1
  fi
  crashes=$((crashes + count))
  report+=("$(printf '%-16s %12s %8s %6s %7s %7s %8s' "$target" "$(stat stat::number_of_executed_units "$log")" \
    "$(stat stat::average_exec_per_sec "$log")" "$(stat cov "$log")" "$(stat ft "$log")" \
    "$(find "$corpus" -type f | wc -l)" "$count")")
  [ -n "$found" ] && report+=("$(printf '%s\n' "$found" | sed "s|^|  $target crash: |")")

  if $grow && [ "$count" -eq 0 ]; then
    nice -n 10 "$fuzzer" -merge=1 "fuzz/corpus/$target" "$corpus" >>"$log" 2>&1
  fi
done

echo
printf '%-16s %12s %8s %6s %7s %7s %8s\n' target executions exec/s cov ft corpus crashes
printf '%s\n' "${report[@]}"
[ "$crashes" -eq 0 ]
