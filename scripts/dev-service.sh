#!/usr/bin/env bash
# The local reference dictation service for development:
#   ./scripts/dev-service.sh start [build dir]   starts it on 127.0.0.1:8787 (unless one answers
#       there already) with its data under the user's data folder, waits until it listens, and
#       signs the app in to the development account (created on first use)
#   ./scripts/dev-service.sh stop                stops the service that start started
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-start}
build=${2:-build/release}
data_root=${XDG_DATA_HOME:-$HOME/.local/share}/Parlora
data=$data_root/service
pidfile=$data/service.pid
port=8787
url=http://127.0.0.1:$port

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
ours() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }

case $action in
stop)
  if ours; then
    kill "$(cat "$pidfile")"
    echo "Stopped the dictation service."
  fi
  rm -f "$pidfile"
  ;;
start)
  if listening; then
    echo "A dictation service already listens on $url."
  else
    mkdir -p "$data"
    chmod 0700 "$data"
    log=$data/service.log
    "$build/service/parlora-service" --port "$port" --data-dir "$data" >>"$log" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 100); do
      listening && break
      if ! ours; then
        echo "The dictation service did not start; see $log:" >&2
        tail -n 5 "$log" >&2
        exit 1
      fi
      sleep 0.1
    done
    echo "Dictation service on $url (data in $data, log in $log)."
  fi
  "$build/tools/dev-signin/parlora-dev-signin" --base-url "$url" --password-file "$data_root/dev-account-password"
  ;;
*)
  echo "usage: $0 start [build dir] | stop" >&2
  exit 2
  ;;
esac
