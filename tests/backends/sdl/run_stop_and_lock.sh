#!/usr/bin/env bash
# A headless run stops on SIGTERM, SIGINT and SIGHUP with status 0 after saving, so does a window idle
# on a private X server, and a second copy on the same data folder refuses to start while the first runs.
#   run_stop_and_lock.sh PROGRAM WORK
set -u
set -m  # background jobs keep SIGINT, as a program started from a terminal has it
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out; do echo "--- $f" >&2; tail -n 20 "$f" >&2; done
  exit 1
}

# Starts a long headless run on a folder and waits until it has opened its store.
start_long_run() {
  "$program" --headless --verbose --frames 1000000000 --data-dir "$1" >"$2" 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    [ -e "$1/settings.db" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
}

# Waits up to 10 s for the process to end; its status goes to $rc.
wait_for_end() {
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1"
    wait "$1" 2>/dev/null
    return 1
  fi
  wait "$1"
  rc=$?
  return 0
}

for sig in TERM INT HUP; do
  start_long_run "$work/$sig" "$work/$sig.out"
  sleep 0.3
  kill -s "$sig" "$pid"
  wait_for_end "$pid" || fail "SIG$sig did not stop the headless run within 10 s"
  [ "$rc" -eq 0 ] || fail "SIG$sig: exit status $rc"
  grep -q "Stopped by SIG$sig; progress saved" "$work/$sig.out" || fail "SIG$sig: no clean stop in the log"
done

# A window on a private X server, idle on the hub (asleep in its event wait), stopped by SIGTERM.
command -v Xvfb >/dev/null || fail "Xvfb is missing (tools/deps.sh installs it)"
# Servers are started one at a time on this machine (a lock around choosing the display and waiting
# for its socket), so two tests running at once never pick the same display; a display another server
# holds is passed over.
xvfb=""
display=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT
exec 9>"${TMPDIR:-/tmp}/septet-test-xvfb.lock"
flock -w 60 9 || fail "another test held the X server lock for 60 s"
for n in $(seq 200 260); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -nolisten tcp -screen 0 720x1280x24 >"$work/xvfb.out" 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then
    display=":$n"
    break
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
flock -u 9
exec 9>&-
[ -n "$xvfb" ] || fail "Xvfb did not start"
DISPLAY="$display" SDL_VIDEODRIVER=x11 "$program" --verbose --data-dir "$work/window" \
  >"$work/window.out" 2>&1 &
pid=$!
for _ in $(seq 200); do [ -e "$work/window/settings.db" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
sleep 1.5
kill -s TERM "$pid"
wait_for_end "$pid" || fail "SIGTERM did not stop the window within 10 s"
[ "$rc" -eq 0 ] || fail "window, SIGTERM: exit status $rc"
grep -q "Stopped by SIGTERM; progress saved" "$work/window.out" || fail "window, SIGTERM: no clean stop in the log"

start_long_run "$work/shared" "$work/first.out"
first=$pid
"$program" --headless --frames 3 --data-dir "$work/shared" >"$work/second.out" 2>&1
second=$?
kill -s TERM "$first"
wait_for_end "$first" || fail "the first copy did not stop"
[ "$second" -eq 1 ] || fail "a second copy on the same folder: status $second (expected 1)"
grep -q "another copy of the program is using the data folder" "$work/second.out" || fail "the second copy did not say why"
# Once the first has stopped, the folder is free again.
"$program" --headless --frames 3 --data-dir "$work/shared" >"$work/third.out" 2>&1 || fail "the folder stayed locked"
echo "stop and lock: ok"
