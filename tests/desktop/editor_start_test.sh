#!/usr/bin/env bash
# The editor's command line as a user meets it: --help, --version and wrong usage work without
# a display and before the toolkit starts; without a display that it can open the editor says
# so in one line; a show file named on the command line is opened in the window, with its name
# in the title, under a window manager (openbox), without a critical message of the toolkit on
# standard error, and a build with NDEBUG writes no debug messages meanwhile.
# Usage: editor_start_test.sh EDITOR VERSION SHOW ndebug|debug   (the file test needs DISPLAY)
set -uo pipefail
editor=$1
version=$2
show=$3
build=$4
fail() { echo "FAIL: $*"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --help 2>&1); status=$?
[ $status -eq 0 ] || fail "--help exited with $status: $out"
[[ $out == "Usage: corvane-editor [OPTION]... [FILE]"* ]] || fail "--help printed: $out"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$editor" --version 2>/dev/null); status=$?
[ $status -eq 0 ] && [ "$out" = "corvane-editor $version" ] ||
  fail "--version exited with $status and printed: $out"

for args in "--bogus" "a.cvn b.cvn" "--display"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$editor" $args >"${TMPDIR:-/tmp}/corvane-out.$$" \
    2>"${TMPDIR:-/tmp}/corvane-err.$$"; status=$?
  stdout=$(cat "${TMPDIR:-/tmp}/corvane-out.$$"); stderr=$(cat "${TMPDIR:-/tmp}/corvane-err.$$")
  rm -f "${TMPDIR:-/tmp}/corvane-out.$$" "${TMPDIR:-/tmp}/corvane-err.$$"
  [ $status -eq 2 ] || fail "'$args' exited with $status, not 2"
  [ -z "$stdout" ] || fail "'$args' wrote to standard output: $stdout"
  [[ $stderr == corvane-editor:* ]] || fail "'$args' wrote to standard error: $stderr"
done

# No display, one that nothing answers, a Wayland display that is not there: one line, status 1.
runtime=$(mktemp -d /tmp/corvane-runtime-XXXXXX)
unreachable=150
while [ -e "/tmp/.X11-unix/X$unreachable" ] || [ -e "/tmp/.X$unreachable-lock" ]; do
  unreachable=$((unreachable + 1))
done
while IFS='|' read -r environment expected; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u GDK_BACKEND XDG_RUNTIME_DIR="$runtime" $environment \
    "$editor" >"$runtime/out" 2>"$runtime/err"; status=$?
  [ $status -eq 1 ] || fail "with '$environment' the editor exited with $status, not 1:" \
    "$(cat "$runtime/err")"
  [ ! -s "$runtime/out" ] || fail "with '$environment' it wrote to standard output"
  [ "$(cat "$runtime/err")" = "$expected" ] ||
    fail "with '$environment' it wrote \"$(cat "$runtime/err")\", not \"$expected\""
done <<END
|corvane-editor: cannot open display
DISPLAY=:$unreachable|corvane-editor: cannot open display :$unreachable
DISPLAY=:$unreachable WAYLAND_DISPLAY=corvane-none|corvane-editor: cannot open display :$unreachable
GDK_BACKEND=wayland WAYLAND_DISPLAY=corvane-none|corvane-editor: cannot open Wayland display corvane-none
END
rm -rf "$runtime"
echo "without a display: one line, status 1"

[ -n "${DISPLAY:-}" ] || fail "no X display for the file test (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing (bash tools/setup.sh test)"
command -v openbox >/dev/null || fail "openbox is missing (bash tools/setup.sh test)"
work=$(mktemp -d /tmp/corvane-start-XXXXXX)
pid=""
wm=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null
      release_display; rm -rf "$work"' EXIT
# shellcheck source=../support/hold_display.sh
. "$(dirname "$0")/../support/hold_display.sh"
hold_display || fail "the X display took no connection"
# A window manager, as on a desktop: the toolkit shows a window differently when one manages
# the screen (it waits for the frame's extents first).
HOME=$work openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
deadline=$((SECONDS + 10))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  kill -0 "$wm" 2>/dev/null && [ $SECONDS -lt $deadline ] ||
    { cat "$work/wm.log"; fail "openbox did not start managing the screen"; }
  sleep 0.1
done
cp "$show" "$work/club night.cvn" || fail "cannot copy $show"
title='Corvane Editor by Varden lighting - club night'
env -u WAYLAND_DISPLAY GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$editor" "$work/club night.cvn" \
  >"$work/log" 2>&1 &
pid=$!
deadline=$((SECONDS + 30))
shown=""
while [ $SECONDS -lt $deadline ]; do
  xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && { shown=yes; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
[ -n "$shown" ] || { cat "$work/log"; fail "no window titled \"$title\""; }
echo "title: $title"

# Opening the show rebuilds the pages, and wxWidgets logs the focus it moves there at debug level.
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
if grep -E -- '-CRITICAL \*\*' "$work/log"; then
  fail "the toolkit reported a critical fault at start"
fi
echo "no critical message of the toolkit at start"
if [ "$build" = ndebug ]; then
  ! grep -q 'Debug: ' "$work/log" || { cat "$work/log"; fail "a build with NDEBUG logged debug messages"; }
  echo "no debug messages"
fi
