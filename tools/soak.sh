#!/usr/bin/env bash
# The seeded bot soak: both classic boards play SEPTET_SOAK_MOVES moves (default 30000) in the
# AddressSanitizer/UBSan build, checking board, store and score after every move.
#
#   tools/soak.sh [MOVES]
set -euo pipefail
cd "$(dirname "$0")/.."
moves=${1:-${SEPTET_SOAK_MOVES:-30000}}
tools/deps.sh
dir=build/sanitize
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSEPTET_SANITIZE=ON -DSEPTET_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${SEPTET_JOBS:-$(nproc)}" --target septet_games_tests
# The run reads a copy of the data, so that a checkout changing under a long run cannot mix the data
# of one version with the program of another.
rm -rf "$dir/data-snapshot"
cp -r data "$dir/data-snapshot"
export SEPTET_DATA_DIR=$PWD/$dir/data-snapshot
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
SEPTET_SOAK_MOVES=$moves "$dir/tests/septet_games_tests" --gtest_filter='Boards/ClassicBotTest.*'
echo "soak: $moves moves on each board in $(( $(date +%s) - start )) s"
