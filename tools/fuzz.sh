#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and AddressSanitizer/UBSan and runs each over a
# copy of the seed corpus in fuzz/corpus/records: the record readers, and the load path of the whole
# program on fuzzed stored records.
#
#   tools/fuzz.sh [SECONDS]    seconds per target (default 900); CI runs a short one
#
# Prints the inputs run and the findings per target; a finding's input is kept in build/fuzz/runs.
# Exit status 1 when there is a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
tools/deps.sh clang-16 libclang-rt-16-dev cmake ninja-build libsqlite3-dev nlohmann-json3-dev
dir=build/fuzz
CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g0" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g0" \
  -DSEPTET_FUZZ=ON -DSEPTET_SANITIZE=ON -DSEPTET_DESKTOP=OFF -DSEPTET_TESTS=OFF -DSEPTET_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${SEPTET_JOBS:-$(nproc)}" --target septet_record_fuzz septet_load_fuzz >/dev/null
work=$dir/runs
rm -rf "$work"
mkdir -p "$work"
# The run reads a copy of the data, so that a checkout changing under a long run cannot mix the data
# of one version with the program of another.
rm -rf "$dir/data-snapshot"
cp -r data "$dir/data-snapshot"
export SEPTET_DATA_DIR=$PWD/$dir/data-snapshot
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in record load; do
  corpus=$work/$target-corpus
  mkdir -p "$corpus"
  cp fuzz/corpus/records/* "$corpus/"
  log=$work/$target.log
  "$dir/fuzz/septet_${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/$target-" "$corpus" >"$log" 2>&1 || status=1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  findings=$(find "$work" -maxdepth 1 -name "$target-*" -type f | wc -l)
  echo "fuzz $target: ${runs:-0} inputs in $seconds s, $findings findings"
  if [ "$findings" -gt 0 ]; then grep -E 'finding:|ERROR|runtime error' "$log" | head -5 >&2; fi
done
exit $status
