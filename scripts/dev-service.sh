#!/usr/bin/env bash
# The local reference dictation service for development:
#   ./scripts/dev-service.sh start [build dir]   starts it on 127.0.0.1:8787 (unless the one it
#       started before answers there) with its data under the user's data folder, waits until it
#       listens, and signs the app in to the development account (created on first use)
# Any local user can listen on that port first; the script talks only to the service that names
# itself with the instance its data folder holds, and never sends the password elsewhere.
#   ./scripts/dev-service.sh stop                stops the service that start started
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-start}
build=${2:-build/release}
data_root=${XDG_DATA_HOME:-$HOME/.local/share}/Parlora
data=$data_root/service
pidfile=$data/service.pid
instance=$data/instance
port=8787
url=http://127.0.0.1:$port

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
ours() { [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; }
answering_instance() {
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 0
  printf 'GET /v1/health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  sed -n 's/.*"instance":"\([0-9a-f]*\)".*/\1/p' <&3
  exec 3<&-
}
ours_answers() { [ -f "$instance" ] && [ "$(answering_instance)" = "$(cat "$instance")" ]; }
refuse() {
  echo "Another program answers on $url: it is not the dictation service started with $data." >&2
  echo "Stop it or free the port, then try again." >&2
  exit 1
}

case $action in
stop)
  if ours; then
    pid=$(cat "$pidfile")
    kill "$pid"
    # Gone before the port is wanted again.
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "Stopped the dictation service."
  fi
  rm -f "$pidfile"
  ;;
start)
  if listening; then
    ours_answers || refuse
    echo "The dictation service already listens on $url."
  else
    mkdir -p "$data"
    chmod 0700 "$data"
    rm -f "$instance"
    log=$data/service.log
    "$build/service/parlora-service" --port "$port" --data-dir "$data" >>"$log" 2>&1 &
    echo $! >"$pidfile"
    # The speech models load first: a few seconds, far longer in a sanitizer build.
    for _ in $(seq 600); do
      listening && break
      if ! ours; then
        echo "The dictation service did not start; see $log:" >&2
        tail -n 5 "$log" >&2
        exit 1
      fi
      sleep 0.1
    done
    if ! listening; then
      echo "The dictation service did not listen on $url within a minute; see $log." >&2
      exit 1
    fi
    # Whoever took the port first keeps it and ours has ended.
    ours_answers || refuse
    echo "Dictation service on $url (data in $data, log in $log)."
  fi
  "$build/tools/dev-signin/parlora-dev-signin" --base-url "$url" --password-file "$data_root/dev-account-password"
  ;;
*)
  echo "usage: $0 start [build dir] | stop" >&2
  exit 2
  ;;
esac
