#!/usr/bin/env bash
# The feedback screenshots: "No path" over a cell a walled-in brick cannot reach, then the pop-ups of a
# merge and its chain. The classic board is laid out beforehand in a fresh data folder, so the moves
# are the same on every run.
#
#   docs/screenshots/feedback.sh [PROGRAM]    (default build/release/backends/sdl/septet)
#
# Needs the sqlite3 command (Debian's sqlite3 package). Writes no_path.png and score_popups.png here.
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-../../build/release/backends/sdl/septet}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# A board of 9 x 9 cells, x outer and y inner (cell x, y at x * 9 + y).
field=()
for _ in $(seq 81); do field+=(0); done
put() { field[$(($1 * 9 + $2))]=$3; }
put 0 8 16; put 0 7 4; put 1 8 64          # the 16 in the corner, walled in
put 1 3 2                                   # the 2 that will merge
put 5 3 2; put 6 3 2; put 7 3 2             # three 2s waiting for it at (4,3)
put 4 4 8; put 4 5 8; put 4 6 8             # three 8s above, for the chain's second link
put 8 0 1; put 2 1 4; put 7 7 16; put 2 6 128; put 6 0 32; put 8 5 2
list=$(IFS=,; echo "${field[*]}")
state="{\"score\":120,\"topScore\":480,\"field\":[$list],\"nextBricks\":[1,2,4],\"fieldSaves\":[],\"isGameOver\":false,\"themeId\":\"\"}"
sqlite3 "$data/settings.db" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);
  INSERT INTO settings VALUES('Classic', '$state');"

"$program" --headless --seed 7 --data-dir "$data" --script feedback.script
