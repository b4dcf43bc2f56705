#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core and USB tests (also under
# AddressSanitizer and UndefinedBehaviorSanitizer), the GUI tests under Xvfb, the Debian package
# (built and checked) and a bounded fuzz run.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test

jobs=2
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test -j"$jobs"
(cd build/test && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs")

bash tools/package.sh
bash tools/check-package.sh corvane-editor_*.deb

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_GUI=OFF
cmake --build build/asan -j"$jobs"
(cd build/asan && ctest --output-on-failure -j"$jobs")

bash fuzz/run.sh
echo "all test stages passed"
