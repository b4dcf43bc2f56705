#!/usr/bin/env bash
# Runs the tests that start the editor on a display (editor_start, editor_xwayland,
# editor_window_class_and_icons) 20 rounds each, side by side (ctest -j3) under a plain
# xvfb-run, whose Xvfb resets whenever its last client leaves, while two busy loops keep both
# cores loaded: the conditions under which they used to fail. Not part of the test command.
# Usage: tests/desktop/repeat_under_load.sh [BUILD_FOLDER] [ROUNDS]   (default build/test, 20)
set -euo pipefail
build=$(realpath "${1:-build/test}")
rounds=${2:-20}

yes >/dev/null &
load1=$!
yes >/dev/null &
load2=$!
trap 'kill "$load1" "$load2" 2>/dev/null || true' EXIT

start=$SECONDS
cd "$build"
status=0
xvfb-run -a ctest -j3 -R '^(editor_start|editor_xwayland|editor_window_class_and_icons)$' \
  --repeat "until-fail:$rounds" --output-on-failure || status=$?
echo "$rounds rounds under load: $([ $status -eq 0 ] && echo passed || echo FAILED)" \
     "in $((SECONDS - start)) s"
exit $status
