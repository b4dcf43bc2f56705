#!/usr/bin/env bash
# Builds the fuzzers with clang into build/fuzz and runs each in turn, starting from a copy of its
# seed corpus in fuzz/corpus/<fuzzer>, so the repository stays as it is. Prints one line per
# fuzzer (executions, coverage); exits non-zero when a fuzzer finds a crash, a leak, a sanitizer
# report, a hang or a broken property, and leaves the input that did it in build/fuzz/.
#
#   fuzz/run.sh               the bounded run of the test command: about two minutes of fuzzing in all
#   fuzz/run.sh --long MIN    each fuzzer for MIN minutes; what it adds to its corpus is kept in
#                             build/fuzz/corpus/<fuzzer>; to keep it, fold it into the seeds with
#                             build/fuzz/<fuzzer> -merge=1 -use_counters=0 fuzz/corpus/<fuzzer>
#                             build/fuzz/corpus/<fuzzer>
#
# FUZZ_SECONDS overrides the time of every fuzzer in the bounded run.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=
if [ "${1:-}" = "--long" ]; then
  minutes=${2:-}
  if ! [[ "$minutes" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz/run.sh [--long MINUTES]" >&2
    exit 2
  fi
elif [ $# -gt 0 ]; then
  echo "usage: fuzz/run.sh [--long MINUTES]" >&2
  exit 2
fi

build=build/fuzz
fuzzers=(image_fuzzer keypad_line_fuzzer show_json_fuzzer parse_time_fuzzer tool_arguments_fuzzer
         fixture_definition_fuzzer chase_pattern_fuzzer rig_file_fuzzer qlc_workspace_fuzzer)
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${fuzzers[@]}"

if [ -n "$minutes" ]; then
  corpus=$build/corpus
  mkdir -p "$corpus"
else
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
fi

# run_fuzzer NAME SECONDS [LIBFUZZER OPTIONS...]
run_fuzzer() {
  local name=$1 seconds=$2
  shift 2
  [ -z "$minutes" ] && seconds=${FUZZ_SECONDS:-$seconds}
  [ -n "$minutes" ] && seconds=$((minutes * 60))
  local dir="$corpus/$name" log="$build/$name.log" status=0 runs coverage start=$SECONDS
  mkdir -p "$dir"
  cp -n fuzz/corpus/"$name"/* "$dir"/
  # One input taking 10 s counts as a hang; a run takes one core only.
  "$build/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$name-" "$@" "$dir" >"$log" 2>&1 || status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log")
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
    tail -n 60 "$log"
    echo "$name: FAILED (exit $status), the input that failed is in $build/"
    exit $(( status == 0 ? 1 : status ))
  fi
  echo "$name: $runs executions in $((SECONDS - start)) s, ${coverage:-no coverage reported}, no finding"
}

# A whole image; shorter inputs are padded as an erased controller would be.
run_fuzzer image_fuzzer 25 -max_len=65536
# A count byte, 128 tokens, three gesture bytes and 1024 bytes of levels and flags.
run_fuzzer keypad_line_fuzzer 10 -max_len=1156
# Shows as dump writes them run to hundreds of kilobytes; a seed is mutated at its own length.
run_fuzzer show_json_fuzzer 40 -max_len=262144 -dict=fuzz/show_json.dict
run_fuzzer parse_time_fuzzer 5 -max_len=32 -dict=fuzz/parse_time.dict
# Up to 24 arguments separated by zero bytes.
run_fuzzer tool_arguments_fuzzer 10 -max_len=512 -dict=fuzz/tool_arguments.dict
# Definitions run to 70 KiB; the seeds are real ones of a few KiB.
run_fuzzer fixture_definition_fuzzer 15 -max_len=65536 -dict=fuzz/qxf.dict
# Rig files of a few fixtures are a few KiB; a full universe of them a few hundred.
run_fuzzer rig_file_fuzzer 10 -max_len=65536 -dict=fuzz/rig_file.dict
# The parameters of a chase: a few dozen bytes, more for many items.
run_fuzzer chase_pattern_fuzzer 10 -max_len=4096
# Workspaces: QLC+'s sample (seeded from qlcplus-data when installed) is 113 KiB, the small
# seeds a few hundred bytes.
mkdir -p "$corpus/qlc_workspace_fuzzer"
[ -f /usr/share/qlcplus/Sample.qxw ] && cp -n /usr/share/qlcplus/Sample.qxw "$corpus/qlc_workspace_fuzzer/"
run_fuzzer qlc_workspace_fuzzer 15 -max_len=131072 -dict=fuzz/qxw.dict
if [ -n "$minutes" ]; then
  echo "grown corpora: $corpus"
fi
