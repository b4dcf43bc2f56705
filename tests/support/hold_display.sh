# Sourced by the test scripts that start the editor on the X display while short-lived X clients
# (xdotool, xwininfo, xprop) look for its window; works with and without set -e.
#
# An X server such as Xvfb resets when its last client leaves, and a connection still being set
# up at that moment is dropped: a short-lived client leaving just as the editor connects costs
# the editor its display (GTK cannot open it, or, allowed both backends, goes on to Wayland).
# hold_display opens one connection and keeps it until release_display, so the server cannot
# reset while the test runs. It waits until that connection is made, and opens it again when a
# reset caused by a client before the test dropped it.

held_display_pid=""

# Returns non-zero when the display took no connection within 30 s.
hold_display() {
  local log deadline=$((SECONDS + 30))
  log=$(mktemp)
  while [ $SECONDS -lt $deadline ]; do
    # -spy prints the property once the connection is made, then stays connected.
    xprop -root -spy WM_NAME >"$log" 2>&1 &
    held_display_pid=$!
    while kill -0 "$held_display_pid" 2>/dev/null && [ ! -s "$log" ]; do sleep 0.05; done
    if grep -q '^WM_NAME' "$log" && kill -0 "$held_display_pid" 2>/dev/null; then
      rm -f "$log"
      return 0
    fi
    kill "$held_display_pid" 2>/dev/null || true
    wait "$held_display_pid" 2>/dev/null || true
    held_display_pid=""
    : >"$log"
    sleep 0.1
  done
  rm -f "$log"
  return 1
}

release_display() {
  [ -n "$held_display_pid" ] || return 0
  kill "$held_display_pid" 2>/dev/null || true
  wait "$held_display_pid" 2>/dev/null || true
  held_display_pid=""
}
