#!/usr/bin/env bash
# Runs the examples of corvane-tool's manual page, read from the EXAMPLES section of its source,
# one after the other in a folder that holds the shows they name, as a user would type them.
# Each must exit as the page says (0; a diff of two different shows 1) and leave the files its
# text names; together they must show every command of the program's help.
# Usage: tool_examples_test.sh TOOL SECTIONS.h2m SHOW.json
set -uo pipefail
tool=$1
sections=$(realpath "$2")
show=$(realpath "$3")
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d /tmp/corvane-examples-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/shows"
ln -s "$(realpath "$tool")" "$work/bin/corvane-tool"
export PATH="$work/bin:$PATH"
cd "$work/shows" || fail "cannot enter $work/shows"

# The shows the examples name: venue.cvn, and last year's version with another fade table.
corvane-tool build "$show" -o venue.cvn || fail "cannot build venue.cvn from $show"
sed 's/"fade_table": 0/"fade_table": 2/' "$show" >"$work/venue-2025.json"
cmp -s "$show" "$work/venue-2025.json" && fail "$show has no fade table of 0 to change"
corvane-tool build "$work/venue-2025.json" -o venue-2025.cvn || fail "cannot build venue-2025.cvn"

# One example per line: the command, a tab, its text; groff's \- is a plain minus.
examples=$(awk '
  /^\[/ { inside = ($0 == "[EXAMPLES]"); next }
  !inside { next }
  /^\.TP/ { if (command != "") print command "\t" text; command = ""; text = ""; next }
  /^\.B / && command == "" { command = substr($0, 4); next }
  command != "" { text = text " " $0 }
  END { if (command != "") print command "\t" text }' "$sections" | sed 's/\\-/-/g')
[ -n "$examples" ] || fail "no examples in $sections"

count=0
while IFS=$'\t' read -r command text; do
  count=$((count + 1))
  expected=0
  run=$command
  [[ $command == "corvane-tool diff "* ]] && expected=1
  # play needs a running olad: here it is pointed at a port where none listens, so it must
  # accept the command line as written and end with its one line about olad (the frames it
  # sends to a real daemon are checked by the OLA tests).
  if [[ $command == "corvane-tool play "* ]]; then
    expected=1
    run="$command --ola-port 1"
  fi
  sh -c "$run" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  [ $status -eq $expected ] ||
    fail "'$command' exited with $status, not $expected: $(cat "$work/err")"
  if [[ $command == "corvane-tool play "* ]]; then
    grep -q "olad" "$work/err" || fail "'$command' did not say that olad is not running"
    echo "ran: $command"
    continue
  fi
  # What it makes: the files its text names, the file after -o or after >; else some output.
  made=$(grep -oE '[A-Za-z0-9_-]+\.(S[0-9][0-9]|svg|cvn|json)\b' <<<"$text"
         sed -nE 's/.*(-o|>) *([^ ]+).*/\2/p' <<<"$command")
  for name in $made; do
    [ -s "$name" ] || fail "'$command' did not make $name"
  done
  [ -n "$made" ] || [ -s "$work/out" ] || fail "'$command' printed nothing"
  echo "ran: $command"
done <<<"$examples"

for command in $(corvane-tool --help | awk '/^Commands:/ { on = 1; next } /^$/ { on = 0 }
                                            on && /^  [a-z]/ { print $1 }'); do
  grep -q "^corvane-tool $command " <<<"$examples" || fail "no example of '$command'"
done
echo "$count examples ran as the manual page says"
