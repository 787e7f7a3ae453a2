#!/usr/bin/env bash
# Builds Septet and runs every test. SEPTET_SANITIZE=1 uses the AddressSanitizer/UBSan debug build;
# SEPTET_JOBS limits the parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs="${SEPTET_JOBS:-$(nproc 2>/dev/null || echo 2)}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ "${SEPTET_SANITIZE:-0}" = "1" ]; then
  dir=build/sanitize
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSEPTET_SANITIZE=ON -DSEPTET_WERROR="$werror" -DSEPTET_BENCH=OFF >/dev/null
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build/release
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEPTET_WERROR="$werror" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
