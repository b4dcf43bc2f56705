#!/usr/bin/env bash
# Builds the image fuzzer with clang into build/fuzz and runs it for a bounded time on a copy of
# the seed corpus, so the repository stays as it is. Prints the number of executions; exits
# non-zero when the fuzzer finds a crash or a difference. FUZZ_SECONDS overrides the 30 s.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${FUZZ_SECONDS:-30}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target image_fuzzer

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/

log="$build/image_fuzzer.log"
status=0
"$build"/image_fuzzer -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$build/" "$corpus" >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
  tail -n 60 "$log"
  echo "image_fuzzer: FAILED (exit $status), inputs that failed are in $build/"
  exit $(( status == 0 ? 1 : status ))
fi
echo "image_fuzzer: $runs executions in ${seconds} s, no crash"
