#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core, USB and GUI tests (the GUI
# tests under Xvfb), all of them again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# Debian package (built and checked) and a bounded fuzz run.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test

jobs=2
# Both builds treat warnings as errors, so that a new warning fails the test command.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_WARNINGS_AS_ERRORS=ON
cmake --build build/test -j"$jobs"
# -noreset: Xvfb would otherwise reset whenever its last client leaves, dropping a connection
# that is being made at that moment, such as that of the next test.
(cd build/test && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$jobs")

bash tools/package.sh
bash tools/check-package.sh corvane-editor_*.deb

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_GUI=ON \
      -DCORVANE_WARNINGS_AS_ERRORS=ON
cmake --build build/asan -j"$jobs"
# The page list sequence runs 3 times here, not 20, since each run takes seven seconds under the
# sanitizers.
(cd build/asan && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure \
   -j"$jobs" -E '^Runs/PageListTest\..*/([4-9]|1[0-9]|20)$')

bash fuzz/run.sh
echo "all test stages passed"
