#!/usr/bin/env bash
# Builds Septet (Release) and prints its speed, memory and battery figures in one table.
#
#   tools/bench.sh [--runs N] [--program PATH] [--no-build] [--no-web]
#
# --runs N        runs per figure; the table shows medians (default 10, the window CPU figures 3)
# --program PATH  measure another build of the desktop program (its data folder and septet-video.so
#                 must sit beside it or be the ones compiled into it); the benchmarks always come
#                 from build/release
# --no-build      use build/release as it is (and build/web/site as it is)
# --no-web        leave the web site out (otherwise built with backends/web/build.sh when emcc exists)
#
# SEPTET_JOBS sets the parallel compile jobs (default: the number of cores).
# Window figures run under a private Xvfb server (1920 x 1080, 24 bits). The CPU figures sample the
# process's user + system time from /proc over a fixed span. Every run starts from a fresh data folder
# and seed 1, so the scripted taps of bench/scripts/ meet the same board.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

runs=10
cpu_runs=3
program=""
build=1
web_wanted=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --no-web) web_wanted=0; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ "$runs" -lt "$cpu_runs" ] && cpu_runs="$runs"

tools/deps.sh
tools/deps.sh xvfb xauth

dir=build/release
if [ "$build" = 1 ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSEPTET_BENCH=ON >/dev/null
  cmake --build "$dir" -j "${SEPTET_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    --target septet septet_probe state_save_bench classic_bot_bench frame_bench >/dev/null
fi
[ -n "$program" ] || program="$root/$dir/backends/sdl/septet"
probe="$root/$dir/bench/septet_probe"
scripts="$root/bench/scripts"
for f in "$program" "$probe"; do
  [ -x "$f" ] || { echo "bench.sh: missing $f" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/septet_bench_XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A private X server on the first free display number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# Audio is measured as the player gets it: no sound card here, so SDL's dummy output.
export SDL_AUDIODRIVER=dummy

# key=value from a probe line.
pick() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# A command that starts the program on a fresh data folder with seed 1.
fresh() { echo "rm -rf '$work/d' && exec '$program' --data-dir '$work/d' --seed 1 $*"; }

echo "Measuring $program ($runs runs a figure, medians)..." >&2

# Start-up: the program stops after its first frame; the window's first frame is seen from outside.
start=$("$probe" window --runs "$runs" --settle 0 --measure 0 -- sh -c "$(fresh)")
headless=$("$probe" run "$runs" -- sh -c "$(fresh --headless --frames 1)")
shot=$("$probe" run "$runs" -- sh -c "$(fresh --headless --frames 1 --screenshot "$work/shot.png")")
# Later screenshots of a run: one script with one, one with eleven.
echo "screenshot $work/one.png" >"$work/one.txt"
for i in $(seq 0 10); do echo "screenshot $work/many$i.png"; done >"$work/many.txt"
shot_one=$("$probe" run "$runs" -- sh -c "$(fresh --headless --script "$work/one.txt")")
shot_many=$("$probe" run "$runs" -- sh -c "$(fresh --headless --script "$work/many.txt")")
idle=$("$probe" window --runs "$cpu_runs" --settle 2 --measure 5 -- sh -c "$(fresh)")
brick=$("$probe" window --runs "$cpu_runs" --settle 2 --measure 5 -- sh -c "$(fresh --script "$scripts/selected_brick.txt")")
booster=$("$probe" window --runs "$cpu_runs" --settle 2 --measure 5 -- sh -c "$(fresh --script "$scripts/waiting_booster.txt")")
play=$("$probe" window --runs "$cpu_runs" --settle 0 --measure 9 -- sh -c "$(fresh --script "$scripts/play.txt")")

save=$("$root/$dir/bench/state_save_bench" --benchmark_filter='(Serialise|OnTheFrame|Plain).*/1000(/|$)' \
  --benchmark_format=csv --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' || true)
# A save waited for until the store's thread has committed it; the last column is the thread's CPU time per save.
committed=$("$root/$dir/bench/state_save_bench" --benchmark_filter='SaveCommitted.*/1000(/|$)' --benchmark_format=csv \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median' || true)
save_ms() { printf '%s\n%s\n' "$save" "$committed" | grep -E "^\"$1/1000(/manual_time)?_median\"" | cut -d, -f3 | head -1; }
thread_ms() { grep -E "^\"$1/1000(/manual_time)?_median\"" <<<"$committed" | awk -F, '{print $NF}' | head -1; }
serialise=$(save_ms BM_SerialiseState)
frame_save=$(save_ms BM_SaveOnTheFrame)
frame_synced=$(save_ms BM_SaveOnTheFrameSynced)
raw=$(save_ms BM_PlainWriteAndFsync)
plain=$(save_ms BM_PlainWrite)
commit=$(save_ms BM_SaveCommitted)
commit_synced=$(save_ms BM_SaveCommittedSynced)
thread=$(thread_ms BM_SaveCommitted)
thread_synced=$(thread_ms BM_SaveCommittedSynced)
save_unit=$(grep '^"BM_PlainWrite/1000_median"' <<<"$save" | cut -d, -f5 | tr -d '"' | head -1)

frames=$(SDL_VIDEODRIVER=dummy "$root/$dir/bench/frame_bench" --benchmark_filter='Blinking|ScreenshotCold' --benchmark_format=csv 2>/dev/null)
frame_us=$(grep '^"BM_BlinkingBrickFrame' <<<"$frames" | awk -F, '{printf "%.0f", $4}')
# The first screenshot inside a running program: the canvas made, the hub drawn whole, the PNG written.
first_shot_ms=$(grep '^"BM_ScreenshotCold' <<<"$frames" | awk -F, '{printf "%.1f", $3}')
bot=$("$root/$dir/bench/classic_bot_bench" --benchmark_format=csv 2>/dev/null | tail -1)
bot_rate=$(awk -F, '{print $NF}' <<<"$bot")

# The web download: every file of the site (the service worker fetches them all on the first visit),
# each in the smallest copy the server can send (plain, .gz or .br).
web=""
if [ "$web_wanted" = 1 ] && [ "$build" = 1 ] && command -v emcc >/dev/null; then
  echo "Building the web site..." >&2
  backends/web/build.sh >"$work/web_build.log" 2>&1 || { echo "bench.sh: web build failed:" >&2; tail -5 "$work/web_build.log" >&2; }
fi
if [ "$web_wanted" = 1 ] && [ -d build/web/site ]; then
  web=$(find build/web/site -type f ! -name '*.gz' ! -name '*.br' | while read -r f; do
          best=$(stat -c %s "$f")
          for c in "$f.gz" "$f.br"; do
            [ -f "$c" ] && [ "$(stat -c %s "$c")" -lt "$best" ] && best=$(stat -c %s "$c")
          done
          echo "$best"
        done | awk '{s+=$1} END {printf "%.0f", s/1024}')
fi

screenshot_ms=$(awk -v a="$(pick wall_ms "$shot")" -v b="$(pick wall_ms "$headless")" 'BEGIN {printf "%.1f", a-b}')
# What the run adds besides the screenshot itself: loading septet-video.so with SDL and its libraries,
# starting them, and their exit.
loading_ms=$(awk -v a="$screenshot_ms" -v b="$first_shot_ms" 'BEGIN {printf "%.1f", a-b}')
later_shot_ms=$(awk -v a="$(pick wall_ms "$shot_many")" -v b="$(pick wall_ms "$shot_one")" 'BEGIN {printf "%.1f", (a-b)/10}')
screenshot_mb=$(awk -v a="$(pick peak_mb "$shot")" -v b="$(pick peak_mb "$headless")" 'BEGIN {printf "%.1f", a-b}')
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a/b; else print "?"}'; }
moves=$(awk -v r="$bot_rate" 'BEGIN {printf "%.0f", r}')

row() { printf '%-52s %14s   %s\n' "$1" "$2" "$3"; }
echo
row "Figure" "Septet" "Goal"
row "----------------------------------------------------" "--------------" "--------------------"
row "window: start to first frame (ms)" "$(pick frame_ms "$start")" "<= 55"
row "window: CPU used by the first frame (ms)" "$(pick frame_cpu_ms "$start")" ""
row "window: start to window mapped (ms)" "$(pick map_ms "$start")" ""
row "window: exit after SIGTERM (ms)" "$(pick exit_ms "$start")" ""
row "headless --frames 1, start to exit (ms)" "$(pick wall_ms "$headless")" "<= 20"
row "headless --frames 1, CPU (ms)" "$(pick cpu_ms "$headless")" ""
row "screenshot: the first of a run, in the program (ms)" "$first_shot_ms" "<= 50"
row "screenshot run against one that draws nothing (ms)" "$screenshot_ms" "<= 50"
row "  of which loading the drawing module and SDL (ms)" "$loading_ms" ""
row "headless --frames 1 --screenshot, start to exit (ms)" "$(pick wall_ms "$shot")" ""
row "later screenshots of a run, each (ms)" "$later_shot_ms" "<= 50"
row "screenshot of one frame, extra peak memory (MB)" "$screenshot_mb" ""
row "memory in a window, idle hub (RSS, MB)" "$(pick rss_mb "$idle")" "<= 30"
row "threads in a window" "$(pick threads "$idle")" "no thread per core"
row "CPU, idle hub (% of a core)" "$(pick cpu_pct "$idle")" "0.00"
row "CPU, one selected blinking brick (% of a core)" "$(pick cpu_pct "$brick")" "<= 2"
row "CPU, booster waiting for its target (% of a core)" "$(pick cpu_pct "$booster")" "<= 2"
row "CPU, scripted active play (% of a core)" "$(pick cpu_pct "$play")" "<= 10"
row "frame with a blinking brick, world to pixels (CPU us)" "$frame_us" ""
row "save after 1,000 moves: build the text ($save_unit)" "$serialise" ""
row "save on the frame: the program's save of the state ($save_unit)" "$frame_save" ""
row "save after 1,000 moves: raw write, no fsync ($save_unit)" "$plain" ""
row "frame's save against raw write, both crash-safe" "$(ratio "$frame_save" "$plain")" "<= 3"
row "store thread per save: SQLite commit (CPU $save_unit)" "$thread" ""
row "save until committed to SQLite ($save_unit)" "$commit" ""
row "save on the frame, journal entry synced ($save_unit)" "$frame_synced" ""
row "save after 1,000 moves: raw write + fsync ($save_unit)" "$raw" ""
row "synced save against write + fsync, both power-safe" "$(ratio "$frame_synced" "$raw")" "<= 3"
row "store thread per synced save (CPU $save_unit)" "$thread_synced" ""
row "synced save until committed ($save_unit)" "$commit_synced" ""
row "classic bot, headless (moves per second)" "$moves" ""
row "web download, whole site compressed (KB)" "${web:-not built}" ""
echo
echo "Peers: none of the peer programs is installed, so the table has no peer columns."
[ -n "$web" ] || echo "Web: build/web/site is missing (backends/web/build.sh needs emscripten); size not measured."
echo "Load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores while measuring; wall-clock figures grow with it."
echo "Screenshots: a run that draws loads the drawing module (SDL and the libraries it links) and a run that"
echo "draws nothing does not, so the second screenshot row holds that loading too; the first is the screenshot"
echo "itself (bench/render/frame_bench, the hub at 1080 x 1920, a fresh canvas each time)."
echo "Saves: the undo history keeps its newest $(grep -o 'kMaxUndoSnapshots = [0-9]*' framework/state/game_state.h | grep -o '[0-9]*$') snapshots, so 1,000 moves save that many."
echo "Save durability: a save (UserProgress::SaveGameState: the text, the look at the text last written, the"
echo "journal entry) stores one entry into the mapped pages of a journal beside the SQLite file, which survives"
echo "the program's crash as a plain write does; the store's own thread then commits it to SQLite (WAL,"
echo "synchronous=NORMAL; its CPU time per save is its own row). The synced rows fsync each journal entry and run"
echo "SQLite with synchronous=FULL, which survives a power cut as write + fsync does (their entries are written"
echo "with pwritev, not mapped). The raw writes are a tight loop of pwrite at offset 0. Every save is one move on"
echo "from the last; the thread has caught up before each frame's save, as between a player's moves."
