#!/usr/bin/env bash
# A parent switches the music, and the system kills the app at a random moment
# within the second that follows (a phone does, without a word): the next start
# must show the switch as it was left. Twenty rounds on one data directory, each
# checking the round before; then a last start checks the twentieth. A store that
# was ever found damaged fails the test too.
#   kill_loop.sh PROGRAM ASSETS WORK [ROUNDS]
# The runs play in real time in a virtual X display (under the dummy driver a
# scripted run races ahead of the clock the store's writes are timed by).
set -u
program=$1 assets=$2 work=$3 rounds=${4:-20}
rm -rf "$work"
mkdir -p "$work/data"
export SDL_AUDIODRIVER=dummy ZELK_DATA_DIR="$work/data"
# The X11 driver's D-Bus connection is never freed; not ours to find in a test build.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ZELK_PLUGIN_FILLS="$(dirname "$program")/../plugin/fills/all_fail.json"

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "no virtual display"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# The script of a round: into the settings past the parental gate (the fixed seed
# fixes its questions: 9 x 7 first), the switch checked as the last round left it, then switched.
script() { # EXPECTED(on|off) SWITCH(yes|no)
  cat <<SCRIPT
wait 0.5
tap @Canvas/MainMenu/Button_Home/Button_Home
wait 0.8
tap @SettingsScene/ViewParentControl/Slide/Body/Answer_3
wait 1.2
expect inactive @SettingsScene/ViewParentControl
SCRIPT
  if [ "$1" = on ]; then echo "expect pixel 520 242 #42cb6f 30"; else echo "expect pixel 560 242 #c5ccd4 30"; fi
  if [ "$2" = yes ]; then
    echo "tap @SettingsScene/ViewMain/Body/Music/Switch"
    echo "wait 0.3"
    echo "screenshot switched"
    echo "wait 600"
  fi
  echo "quit"
}

state=on
failures=0
for round in $(seq "$rounds"); do
  dir="$work/round_$round"
  mkdir -p "$dir"
  script "$state" yes > "$dir/run.script"
  "$program" --asset-root "$assets" --data-dir "$work/data" --scene 2 --script "$dir/run.script" --screenshot-dir "$dir" \
    > "$dir/out.txt" 2> "$dir/err.txt" &
  pid=$!
  for _ in $(seq 600); do [ -f "$dir/switched.png" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.05; done
  if [ ! -f "$dir/switched.png" ]; then
    echo "round $round: the switch was never reached"; cat "$dir/err.txt"
    kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null
    exit 1
  fi
  sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
  kill -9 $pid
  wait $pid 2>/dev/null
  if grep -q "expected " "$dir/err.txt"; then
    echo "round $round: the switch was not $state as the round before left it:"; grep "expected " "$dir/err.txt"
    failures=$((failures + 1))
  fi
  [ "$state" = on ] && state=off || state=on
done

dir="$work/last"
mkdir -p "$dir"
script "$state" no > "$dir/run.script"
if ! "$program" --asset-root "$assets" --data-dir "$work/data" --scene 2 --script "$dir/run.script" > "$dir/out.txt" 2> "$dir/err.txt"; then
  echo "the last start: the switch was not $state:"; cat "$dir/err.txt"
  failures=$((failures + 1))
fi
if grep -l "fresh settings\|kept for this run only" "$work"/*/err.txt; then
  echo "the store was found damaged"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "$rounds kills, nothing lost"
[ "$failures" -eq 0 ]
