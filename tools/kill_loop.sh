#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments while it plays, again and again on one data folder,
# and checks after every kill that the store is whole and the progress is still there.
#
#   tools/kill_loop.sh [KILLS]     default 300; CI runs a short loop
#
# Figures at the end: kills done, stores broken (failed SQLite's check), records unreadable (a later
# start reported a record it could not read or had to mend), progress lost (a record that existed is
# gone, or the classic game's best score went down). Exit status 1 when any of the last three is not 0.
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-300}
tools/deps.sh sqlite3

build=${SEPTET_BUILD_DIR:-build/release}
if [ ! -x "$build/backends/sdl/septet" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${SEPTET_JOBS:-$(nproc)}" --target septet >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work=$(mktemp -d "${TMPDIR:-/tmp}/septet-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A copy, so that a rebuild during a long loop does not swap the program under it (with its video
# module, which it finds beside it).
cp "$build/backends/sdl/septet" "$build/backends/sdl/septet-video.so" "$work/"
program=$work/septet
data=$work/data
db=$data/settings.db

# A long game of moves: tap a cell of the 9 x 9 board, then another, then let the move play out.
# The board's cells are 106.67 reference pixels wide, from (60, 417) at the top left.
awk -v seed="$RANDOM" 'BEGIN {
  srand(seed);
  for (i = 0; i < 4000; i++) {
    for (t = 0; t < 2; t++) printf "tap %d %d\n", 60 + 106.67 * (int(rand() * 9) + 0.5), 417 + 106.67 * (int(rand() * 9) + 0.5);
    print "wait 0.4";
  }
}' >"$work/play.script"

value() { sqlite3 -readonly "$db" "SELECT value FROM settings WHERE key = '$1'" 2>/dev/null || true; }
best_of() {
  local top
  top=$(awk 'match($0, /"topScore":[0-9]+/) { print substr($0, RSTART + 11, RLENGTH - 11); exit }' <<<"$1")
  echo "${top:-0}"
}

broken=0 unreadable=0 lost=0 best=0 had_progress=0 had_state=0
for ((i = 1; i <= kills; i++)); do
  "$program" --headless --verbose --seed "$i" --data-dir "$data" --script "$work/play.script" >"$work/run.log" 2>&1 &
  pid=$!
  # Between 0.05 and 1.5 s: during start-up, loading, moves and saves alike.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + (r % 1450) / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # This run started on what the previous kill left.
  if grep -qE 'is damaged|cannot be read|partly unreadable|holds values no game makes|another copy' "$work/run.log"; then
    unreadable=$((unreadable + 1))
    grep -E 'is damaged|cannot be read|partly unreadable|holds values|another copy' "$work/run.log" | head -3 >&2
  fi
  [ -e "$db" ] || continue
  check=$(sqlite3 -readonly "$db" "PRAGMA quick_check" 2>&1 || true)
  if [ "$check" != "ok" ]; then
    broken=$((broken + 1))
    echo "kill $i: store check: $check" >&2
    continue
  fi
  progress=$(value UserProgress)
  state=$(value Classic)
  if [ -n "$progress" ]; then had_progress=1; elif [ "$had_progress" = 1 ]; then lost=$((lost + 1)); echo "kill $i: the progress record is gone" >&2; fi
  if [ -n "$state" ]; then had_state=1; elif [ "$had_state" = 1 ]; then lost=$((lost + 1)); echo "kill $i: the game state is gone" >&2; fi
  top=$(best_of "$state")
  if [ "$top" -lt "$best" ]; then
    lost=$((lost + 1))
    echo "kill $i: best score $top after $best" >&2
  fi
  [ "$top" -gt "$best" ] && best=$top
done

echo "kills done: $kills; stores broken: $broken; records unreadable: $unreadable; progress lost: $lost; best score reached: $best"
[ "$broken" -eq 0 ] && [ "$unreadable" -eq 0 ] && [ "$lost" -eq 0 ]
