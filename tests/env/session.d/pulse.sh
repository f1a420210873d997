# Sourced by tests/env/session.sh: a private PulseAudio whose default source is a virtual
# microphone, listed after a silent decoy microphone as on a machine with two. Whatever is played into the sink PARLORA_MIC_SINK is what the microphone hears; a
# silent stream keeps it fed between sentences. tests/env/mic-say.sh plays speech into it.
# Exports PULSE_SERVER (so every client talks to this server only) and PARLORA_MIC_SINK.
pulse_dir=$(mktemp -d /tmp/parlora-pulse.XXXXXX)
export PULSE_RUNTIME_PATH=$pulse_dir PULSE_STATE_PATH=$pulse_dir PULSE_COOKIE=$pulse_dir/cookie
export PULSE_SERVER=unix:$pulse_dir/native PULSE_CLIENTCONFIG=/dev/null
export PARLORA_MIC_SINK=parlora_mic_sink
# -n: no system default script, so nothing touches real hardware.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
  --system=no --log-target=file:"$pulse_dir/log" \
  --load="module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
  --load="module-null-sink sink_name=parlora_decoy_sink rate=48000 channels=1" \
  --load="module-remap-source source_name=parlora_decoy master=parlora_decoy_sink.monitor" \
  --load="module-null-sink sink_name=$PARLORA_MIC_SINK rate=48000 channels=1" \
  --load="module-remap-source source_name=parlora_mic master=$PARLORA_MIC_SINK.monitor" \
  >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
if ! pactl set-default-source parlora_mic >/dev/null 2>&1; then
  echo "pulse.sh: the private PulseAudio did not start (see $pulse_dir/log)" >&2
  exit 1
fi
pacat --raw --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
  --device="$PARLORA_MIC_SINK" </dev/zero >/dev/null 2>&1 &
pids+=($!)
# The feed takes a moment to reach the microphone; tests start once it hears something.
for _ in $(seq 100); do
  heard=$(timeout 0.5 parec --device=parlora_mic --raw --format=s16le --rate=48000 --channels=1 2>/dev/null |
    head -c 960 | wc -c) || true
  [ "$heard" = 960 ] && break
done
# Removes the runtime folder after the server has gone (cleanup() of session.sh ends it first).
pulse_cleanup() { cleanup; wait 2>/dev/null || true; rm -rf "$pulse_dir"; }
trap pulse_cleanup EXIT
