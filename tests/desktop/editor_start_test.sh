#!/usr/bin/env bash
# The editor's command line as a user meets it: --help, --version and wrong usage work without
# a display and before the toolkit starts; a show file named on the command line is opened in
# the window, with its name in the title.
# Usage: editor_start_test.sh EDITOR VERSION SHOW   (the file test needs DISPLAY)
set -uo pipefail
editor=$1
version=$2
show=$3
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

[ -n "${DISPLAY:-}" ] || fail "no X display for the file test (run under xvfb-run)"
command -v xdotool >/dev/null || fail "xdotool is missing (bash tools/setup.sh test)"
work=$(mktemp -d /tmp/corvane-start-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$show" "$work/club night.cvn" || fail "cannot copy $show"
title='Corvane Editor by Varden lighting - club night'
env -u WAYLAND_DISPLAY GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$editor" "$work/club night.cvn" \
  >"$work/log" 2>&1 &
pid=$!
deadline=$((SECONDS + 30))
while [ $SECONDS -lt $deadline ]; do
  xdotool search --name "^$title\$" >/dev/null 2>&1 && { echo "title: $title"; exit 0; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
cat "$work/log"
fail "no window titled \"$title\""
