#!/usr/bin/env bash
# An editor with a changed show that is killed (SIGKILL) leaves the show behind, and the next
# start offers it in the "Recover Show" question; Recover brings it back as a changed show with
# its own file name. An editor asked to end with SIGTERM writes the changed show for recovery at
# once and ends cleanly, without the "Save Changes" question, also while a dialog of its own or
# of GTK is open. An editor that can write no recovery file says so at once, and on standard
# error when SIGTERM ends it.
# Usage: editor_recovery_test.sh EDITOR SHOW
#        (needs DISPLAY; XDG_STATE_HOME and XDG_CACHE_HOME are set here)
set -uo pipefail
editor=$1
show=$2
fail() { echo "FAIL: $*"; [ -f "$work/log" ] && cat "$work/log"; exit 1; }

[ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run under xvfb-run)"; exit 1; }
command -v xdotool >/dev/null ||
  { echo "FAIL: xdotool is missing (bash tools/setup.sh test)"; exit 1; }
work=$(mktemp -d /tmp/corvane-recovery-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; release_display; rm -rf "$work"' EXIT
# Short-lived X clients look for the window: one connection held open keeps the server from
# resetting under the editor.
# shellcheck source=../support/hold_display.sh
. "$(dirname "$0")/../support/hold_display.sh"
hold_display || fail "the X display took no connection"
cp "$show" "$work/club.cvn" || fail "cannot copy $show"
export XDG_STATE_HOME=$work/state XDG_CACHE_HOME=$work/cache
folder=$XDG_STATE_HOME/corvane-editor
base='Corvane Editor by Varden lighting'

start() {
  env -u WAYLAND_DISPLAY GDK_BACKEND=x11 NO_AT_BRIDGE=1 "$editor" "$@" >>"$work/log" 2>&1 &
  pid=$!
}
# Waits up to 30 s for a window whose whole title is $1; prints its id.
window() {
  local deadline=$((SECONDS + 30)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Gives window $1 the keyboard and types the keys that follow.
keys() {
  local id=$1; shift
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
  xdotool key --delay 50 "$@"
}
recovery_files() { ls "$folder"/*.json 2>/dev/null | wc -l; }

# A changed show, as the user makes it: a step added with the store step dialog's proposal.
start "$work/club.cvn"
main=$(window "$base - club") || fail "no window titled \"$base - club\""
keys "$main" a
dialog=$(window "Store Step") || fail "Add Step showed no store step dialog"
keys "$dialog" Return
window "\*$base - club" >/dev/null || fail "the title does not mark the changed show"
deadline=$((SECONDS + 15))
while [ "$(recovery_files)" -eq 0 ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
[ "$(recovery_files)" -eq 1 ] || fail "no recovery file within the interval"
kill -KILL "$pid"; wait "$pid" 2>/dev/null; pid=""

# The next start offers it; Recover opens it changed, with its file's name.
start
question=$(window "Recover Show") || fail "the next start asked nothing"
keys "$question" Return
window "\*$base - club" >/dev/null || fail "Recover did not bring back the changed club show"
echo "recovered after SIGKILL"

# Waits up to 20 s for the editor to end after a signal; fails unless it ends with status 0.
ended() {
  local deadline=$((SECONDS + 20)) status
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the editor did not end after $1"
  wait "$pid"; status=$?; pid=""
  [ $status -eq 0 ] || fail "the editor ended with status $status after $1"
}
# Starts the editor on club.cvn and changes the show with a step added; main is its window.
changed_club() {
  start "$work/club.cvn"
  main=$(window "$base - club") || fail "no window titled \"$base - club\""
  keys "$main" a
  dialog=$(window "Store Step") || fail "Add Step showed no store step dialog"
  keys "$dialog" Return
  main=$(window "\*$base - club") || fail "the title does not mark the changed show"
}

# SIGTERM: the recovery file is written and the editor ends with status 0, asking nothing.
rm -f "$folder"/*
kill -TERM "$pid"
ended SIGTERM
[ "$(recovery_files)" -eq 1 ] || fail "SIGTERM left no recovery file"
grep -qF "$work/club.cvn" "$folder"/*.info || fail "the recovery file does not name club.cvn"
echo "SIGTERM ended cleanly and left the show for recovery"

# SIGTERM or SIGHUP under a modal dialog, the editor's own (Store Step) or GTK's (the "Save
# Changes" question of New): the dialog is ended as cancelled and the editor ends.
for case in "TERM a Store Step" "HUP ctrl+n Save Changes"; do
  read -r signal key title <<<"$case"
  rm -rf "$folder"
  changed_club
  keys "$main" "$key"
  window "$title" >/dev/null || fail "$key showed no \"$title\" dialog"
  kill -"$signal" "$pid"
  ended "SIG$signal under \"$title\""
  [ "$(recovery_files)" -eq 1 ] || fail "SIG$signal under \"$title\" left no recovery file"
  echo "SIG$signal under \"$title\" ended the dialog and the editor"
done

# No recovery folder can be written: a message says so at once; SIGTERM then names the loss on
# standard error.
rm -rf "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
echo "a file" >"$XDG_STATE_HOME"
echo "a file" >"$XDG_CACHE_HOME"
: >"$work/log"
changed_club
window "Recovery Error" >/dev/null || fail "no \"Recovery Error\" message while the user is there"
kill -TERM "$pid"
ended "SIGTERM without a recovery folder"
grep -qF 'corvane-editor: the unsaved changes to "club" are lost: they could not be kept for recovery' \
  "$work/log" || fail "standard error does not name the changes lost"
! grep -qE '\*\*\* BUG \*\*\*|CRITICAL' "$work/log" ||
  fail "the toolkit complained while the status bar said it"
echo "a recovery file that cannot be written is said, and at SIGTERM on standard error"
