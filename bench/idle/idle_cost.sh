#!/usr/bin/env bash
# The driver's idle cost: vyr7k-midiserver with the driver plug-in, linked to
# an answering vyr7k-surface-sim and left alone for SECONDS (default 10), in
# CPU time over wall time from /proc, beside vyr7k-bare-timer (one 120 Hz
# run-loop timer) measured the same way in the same run. Prints both and
# their ratio; the goal is a ratio of at most 2. Loopback and temporary
# folders only.
#
#   bench/idle/idle_cost.sh BUILD [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-10}
bin=$build/bin
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
export VYR7K_DESKTOP=none
mkdir -p "$HOME" "$XDG_CONFIG_HOME/vyr7k/preferences" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/drivers"
chmod 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/vyr7k/preferences"
cp -r "$build/lib/VYR7kEtherMidiDriver.plugin" "$work/drivers/"

wait_for() { # FILE PATTERN: until a line of FILE matches, for at most 20 s
  local deadline=$((SECONDS + 20))
  until grep -qE -- "$2" "$1" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then echo "idle: gave up waiting for \"$2\"" >&2; exit 1; fi
    sleep 0.1
  done
}

# cpu_share PID: the process's CPU time over SECONDS of wall time, in percent
# of one core.
cpu_share() {
  local ticks=$(getconf CLK_TCK) before after start end
  before=$(awk '{print $14 + $15}' "/proc/$1/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$1/stat")
  end=$(date +%s.%N)
  awk -v b="$before" -v a="$after" -v s="$start" -v e="$end" -v t="$ticks" 'BEGIN { printf "%.3f", 100 * (a - b) / t / (e - s) }'
}

"$bin/vyr7k-surface-sim" --port 0 >"$work/sim.log" 2>&1 &
pids+=($!)
wait_for "$work/sim.log" '^listening '
port=$(sed -n 's/^listening //p' "$work/sim.log")
"$bin/vyr7k-model" domain "$XDG_CONFIG_HOME/vyr7k/preferences/com.quarnell.vyr7100-ethernet.plist" \
  --address 127.0.0.1 --port "$port"
"$bin/vyr7k-midiserver" --drivers "$work/drivers" >"$work/server.log" 2>&1 &
server=$!
pids+=($server)
wait_for "$work/server.log" '^ready$'
wait_for "$work/sim.log" ' F0 15 25 02 01 01 00 00 F7$'

"$bin/vyr7k-bare-timer" >"$work/timer.log" 2>&1 &
timer=$!
pids+=($timer)
wait_for "$work/timer.log" '^ticking$'

# Both measured over the same wall-clock window.
cpu_share "$timer" >"$work/timer.share" &
share_job=$!
driver_share=$(cpu_share "$server")
wait "$share_job"
timer_share=$(cat "$work/timer.share")
echo "bare 120 Hz run-loop timer: ${timer_share}% of one core"
echo "MIDI server with the driver, linked and idle: ${driver_share}% of one core"
awk -v d="$driver_share" -v t="$timer_share" \
  'BEGIN { if (t > 0) printf "ratio: %.2f (goal: at most 2)\n", d / t; else print "ratio: the timer took no measurable time" }'
