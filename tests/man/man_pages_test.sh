#!/usr/bin/env bash
# The manual pages read without a single warning from man, give whatis a proper NAME line, and
# the pages committed for builds without help2man are those the build makes.
# Usage: man_pages_test.sh COMMITTED_FOLDER BUILT_PAGE...
set -uo pipefail
committed=$1; shift
fail() { echo "FAIL: $*"; exit 1; }
command -v man >/dev/null || fail "man is missing (bash tools/setup.sh test)"
[ $# -gt 0 ] || fail "no pages given"

for built in "$@"; do
  name=$(basename "$built")
  for page in "$built" "$committed/$name"; do
    [ -s "$page" ] || fail "$page is missing or empty"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $page:"$'\n'"$warnings"
    lexgrog "$page" >/dev/null || fail "$page has no NAME line that whatis can read"
    grep -q '^\.SH DESCRIPTION' "$page" || fail "$page has no DESCRIPTION"
    [ "$name" != corvane-editor.1 ] || grep -q '^\.SH KEYS' "$page" || fail "$page has no KEYS"
  done
  # The date and the help2man version line may differ.
  if ! diff -u <(grep -v -e '^\.TH ' -e '^\.\\"' "$committed/$name") \
               <(grep -v -e '^\.TH ' -e '^\.\\"' "$built"); then
    fail "$committed/$name differs from the page the build made;" \
         "run: cmake --build BUILD --target update_man_pages"
  fi
  echo "$name: no warnings, up to date"
done
