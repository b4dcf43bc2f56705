#!/usr/bin/env bash
# Starts the editor beside a headless Wayland compositor on the X display of the test run, with
# GDK_BACKEND unset: its window must come up on X. A control run with GDK_BACKEND=wayland must
# show the window on Wayland and not on X, so the first run cannot pass by accident.
# Usage: xwayland_test.sh EDITOR   (needs DISPLAY; exits 77 when weston is not installed)
set -uo pipefail
editor=$1
title='Corvane Editor by Varden lighting'

fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing (bash tools/setup.sh test)"
if ! command -v weston >/dev/null; then
  echo "SKIPPED: weston is not installed, so there is no Wayland compositor to test beside"
  exit 77
fi

work=$(mktemp -d /tmp/corvane-wayland-XXXXXX)
runtime=$work/runtime
mkdir -m 700 "$runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  release_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../support/hold_display.sh
. "$(dirname "$0")/../support/hold_display.sh"
hold_display || fail "the X display took no connection"

export XDG_RUNTIME_DIR=$runtime
socket=corvane-test-wayland
weston --backend=headless-backend.so --socket=$socket --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
pids+=("$weston_pid")
deadline=$((SECONDS + 10))
while [ $SECONDS -lt $deadline ]; do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
  cat "$work/weston.log"
  fail "weston did not start"
fi

on_x() { xdotool search --name "^$title\$" >/dev/null 2>&1; }
# WAYLAND_DEBUG makes the client log the protocol, so a title set on Wayland is visible.
on_wayland() { grep -q "set_title(\"$title\")" "$1"; }

# Waits up to 30 s for the condition; the editor must keep running meanwhile.
wait_for() {
  local pid=$1 deadline=$((SECONDS + 30)); shift
  while [ $SECONDS -lt $deadline ]; do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

on_x && fail "a window titled \"$title\" is on the X display before the test starts"

# The session offers both and the user chose nothing: X11 first.
env -u GDK_BACKEND WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client NO_AT_BRIDGE=1 \
  "$editor" >"$work/x11.log" 2>&1 &
pid=$!
pids+=("$pid")
if ! wait_for "$pid" on_x; then
  tail -20 "$work/x11.log"
  fail "the editor's window did not come up on the X display"
fi
on_wayland "$work/x11.log" && fail "the editor also set its title on Wayland"
kill "$pid"
wait "$pid" 2>/dev/null
deadline=$((SECONDS + 10))
while [ $SECONDS -lt $deadline ] && on_x; do sleep 0.2; done
on_x && fail "the first editor's window did not go away"
echo "GDK_BACKEND unset: the window came up on X"

# Control: the user's own GDK_BACKEND wins, and the window is on Wayland only.
env GDK_BACKEND=wayland WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client NO_AT_BRIDGE=1 \
  "$editor" >"$work/wayland.log" 2>&1 &
pid=$!
pids+=("$pid")
if ! wait_for "$pid" on_wayland "$work/wayland.log"; then
  grep -v '^\[' "$work/wayland.log" | tail -20
  fail "with GDK_BACKEND=wayland the editor did not show its window on weston"
fi
on_x && fail "with GDK_BACKEND=wayland the window appeared on the X display"
echo "GDK_BACKEND=wayland: the window came up on Wayland and not on X"
