#!/usr/bin/env bash
# The editor's CPU use beside the emulated controller on a private Xvfb display, once with the
# controller's 512 live levels changing every 40 ms (--animate) and once with them still.
#
#   bench/gui/live_dmx_cpu.sh [BUILD_DIR] [SECONDS] [ROUNDS]
#
# Prints one line per run: the mode and the editor's user+system CPU as a share of one core over
# the measured seconds, after a 5 s settling time in which the editor connects.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-30}
rounds=${3:-3}
editor=$build/corvane-editor
emulator=$build/tests/usb/with-emulated-controller
hz=$(getconf CLK_TCK)

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 2

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run() {
  local mode=$1 args=()
  [ "$mode" = streaming ] && args=(--animate)
  DISPLAY=$display GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$emulator" "${args[@]}" "$editor" &
  local host=$!
  sleep 5
  local pid
  pid=$(pgrep -P "$host" -x corvane-editor)
  local start end
  start=$(cpu_ticks "$pid")
  sleep "$seconds"
  end=$(cpu_ticks "$pid")
  kill "$pid"
  wait "$host" || true
  awk -v m="$mode" -v t=$((end - start)) -v hz="$hz" -v s="$seconds" -v p="$pid" \
    'BEGIN { printf "%-9s %5.2f %% of a core (editor pid %d)\n", m, 100 * t / hz / s, p }'
}

for ((r = 0; r < rounds; ++r)); do
  run idle
  run streaming
done
