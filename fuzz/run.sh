#!/usr/bin/env bash
# Builds the fuzzers with clang into build/fuzz and runs each for a bounded time, the image
# fuzzer on a copy of the seed corpus, so the repository stays as it is. Prints the number of
# executions; exits non-zero when a fuzzer finds a crash or a difference. FUZZ_SECONDS overrides
# the time of every fuzzer (30 s for the image fuzzer, 15 s for the command-line fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target image_fuzzer command_line_fuzzer

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT

# run_fuzzer NAME SECONDS MAX_LEN [SEED_DIR]
run_fuzzer() {
  local name=$1 seconds=${FUZZ_SECONDS:-$2} max_len=$3 seeds=${4:-}
  local dir="$corpus/$name" log="$build/$name.log" status=0 runs
  mkdir -p "$dir"
  [ -n "$seeds" ] && cp "$seeds"/* "$dir"/
  "$build/$name" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/" "$dir" >"$log" 2>&1 || status=$?

  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
  if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
    tail -n 60 "$log"
    echo "$name: FAILED (exit $status), inputs that failed are in $build/"
    exit $(( status == 0 ? 1 : status ))
  fi
  echo "$name: $runs executions in ${seconds} s, no crash"
}

run_fuzzer image_fuzzer 30 65536 fuzz/corpus
# A count byte, 128 tokens, three gesture bytes and 1024 bytes of levels and flags.
run_fuzzer command_line_fuzzer 15 1156
