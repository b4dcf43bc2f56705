#!/usr/bin/env bash
# Fails when any program given loads a wxWidgets library: the core and what is built on it alone
# (the command-line tool, the core tests with the show document) must run where no toolkit is
# installed.
set -uo pipefail
status=0
for program in "$@"; do
  if ! libraries=$(ldd "$program"); then
    echo "$program: ldd failed"
    status=1
    continue
  fi
  # An empty or unusual listing would let the check below pass without looking at anything.
  if ! grep -q 'libc\.so' <<<"$libraries"; then
    echo "$program: ldd lists no C library:"
    echo "$libraries"
    status=1
    continue
  fi
  if toolkit=$(grep -i 'libwx_' <<<"$libraries"); then
    echo "$program loads the toolkit:"
    echo "$toolkit"
    status=1
  fi
done
exit "$status"
