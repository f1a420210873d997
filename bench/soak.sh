#!/usr/bin/env bash
# Dictations one after another through the real app: the global shortcut held with xdotool, speech
# played into the private session's microphone, the text pasted into a focused text field; against
# the reference service, which can fail every Nth transcription. Every 100 dictations it prints the
# app's resident memory, open files, threads and X resources, which must stay flat.
#   bench/soak.sh [dictations, default 1000] [service fails every Nth, default 0: never]
# Built with its own identifier and service port (the soak preset), in its own desktop session,
# so that it runs beside the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
dictations=${1:-1000}
fail_every=${2:-0}
if [ -z "${PARLORA_MIC_SINK:-}" ]; then
  exec env -u DISPLAY tests/env/session.sh "$0" "$@"
fi

cmake --preset soak >/dev/null
flock /tmp/parlora-build.lock cmake --build --preset soak --target parlora parlora-service parlora-dev-signin \
  parlora_focus_target >/dev/null
build=build/soak
port=8797

work=$(mktemp -d)
pids=()
finish() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap finish EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export QT_LOGGING_RULES="parlora.app=true;parlora.pill=true;parlora.audio=true"

"$build/service/parlora-service" --port $port --data-dir "$work/service" --weekly-word-limit 1000000000 \
  --fail-every "$fail_every" >"$work/service.log" 2>&1 &
pids+=($!)
until grep -q "listening on" "$work/service.log"; do sleep 0.1; done
"$build/tools/dev-signin/parlora-dev-signin" --base-url "http://127.0.0.1:$port" \
  --password-file "$work/dev-password" >/dev/null

"$build/app/parlora" >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
until grep -q "parlora.app: started" "$work/app.log" 2>/dev/null; do sleep 0.1; done
"$build/tests/support/parlora_focus_target" target >"$work/target.log" 2>&1 &
pids+=($!)
until target_window=$(xdotool search --onlyvisible --pid "$!" --name '^target$' 2>/dev/null | head -1) \
  && [ -n "$target_window" ]; do sleep 0.1; done
xdotool windowactivate --sync "$target_window"

speech=$work/speech.wav
espeak-ng -v en-us -w "$speech" "hello world"
count() { grep -c "$1" "$2" || true; }
# A dictation has ended when the pill shows its outcome.
outcomes() { grep -cE 'status: "(Inserted|Copied|Something went wrong|Speech recognition|No speech|Can.t reach)' \
  "$work/app.log" || true; }

field() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$app/status"; }
x_resources() {
  xrestop -b -m 1 | awk -v pid="$app" '
    /\( PID:/ { ours = index($0, "PID:" pid " ") > 0 }
    ours && $1 == "windows" { windows = $3 }
    ours && $1 == "pixmaps" { pixmaps = $3 }
    ours && $1 == "total" { total = $4 }
    END { printf "%d windows, %d pixmaps, %s bytes", windows, pixmaps, total }'
}
report() {
  printf '%5d  rss %6d KiB  fds %3d  threads %3d  X %s  inserted %d  failed %d\n' "$1" "$(field VmRSS)" \
    "$(ls "/proc/$app/fd" | wc -l)" "$(field Threads)" "$(x_resources)" \
    "$(count 'status: "Inserted' "$work/app.log")" "$(($(outcomes) - $(count 'status: "Inserted' "$work/app.log")))"
}

echo "soak: $dictations dictations, the service failing every ${fail_every}th (0: never)"
report 0
for i in $(seq "$dictations"); do
  before=$(outcomes)
  heard=$(count "capturing from" "$work/app.log")
  xdotool keydown ctrl+shift+space
  until [ "$(count "capturing from" "$work/app.log")" -gt "$heard" ]; do sleep 0.02; done
  tests/env/mic-say.sh --wav "$speech"
  xdotool keyup space keyup shift keyup ctrl
  until [ "$(outcomes)" -gt "$before" ]; do sleep 0.02; done
  if [ $((i % ${SOAK_EVERY:-100})) -eq 0 ]; then report "$i"; fi
done
echo "texts that reached the field: $(count '^text:' "$work/target.log")"
