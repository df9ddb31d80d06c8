#!/usr/bin/env bash
# The road benchmark: every screen a player sits at and every transition
# between them, in the real game under an X server at 1280x800 (the wide
# layout) and at 800x600, each figure set against floors run on the same
# server (bench_floor: the game's own platform layer opening, drawing and
# showing as the game does, and nothing else): a screen that stands still
# against the one that only waits for its ticks and reads the events (with
# the menu's music playing through the game's mixer when the screen's
# played), a screen that moves against the one that shows a whole new
# frame each 55 Hz tick, the start-up outside the splash against a program
# that opens the audio device and its window and shows one frame. Each
# layout's table first says how the floors and the game show their frames;
# when they differ it says so, and the script ends with status 3. A transition
# with a frame over 100 ms (the walk names it) ends it with status 1.
#   bench/road/road.sh [--build DIR] [--settle S] [--measure S] [--sizes "1280x800 800x600"]
#                      [--displays "63 73"] [--keep DIR] [--shots DIR] [--only "WORD,WORD"]
# DIR defaults to build/release; S to 10 and 20 seconds (a quick look:
# --settle 3 --measure 5). --displays names the X displays to use, one a
# size (else Xvfb takes a free one). --keep keeps the raw result lines there,
# --shots a screenshot of each screen (DIR/<size>/). --only walks only the
# stops whose name holds one of the words (bench_road --only).
# Needs Xvfb (apt-get install xvfb); installs nothing.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/release"
settle=10
measure=20
sizes="1280x800 800x600"
keep=""
displays=""
shots=""
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$(cd "$2" && pwd)"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --measure) measure="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --displays) displays="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    --only) only=(--only "$2"); shift 2 ;;
    *) echo "road.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
if ! command -v Xvfb >/dev/null; then
  echo "road.sh: Xvfb is missing: apt-get install xvfb" >&2
  exit 1
fi
for program in bench_road bench_floor; do
  if [ ! -x "$build/bench/$program" ]; then
    echo "road.sh: $build/bench/$program is missing: build the benchmarks first" >&2
    exit 1
  fi
done
# The music floor plays the file the main menu's music comes from.
music="$(sed -n 's/.*<music id="MUSIC_MENU" path="\([^"]*\)".*/\1/p' "$build/res.xml" 2>/dev/null | head -1 | tr '\\' /)"
if [ -z "$music" ] || [ ! -f "$build/$music" ]; then
  echo "road.sh: the menu's music (MUSIC_MENU in $build/res.xml) is missing: build the game's data first" >&2
  exit 1
fi
music="$build/$music"
started="$(date '+%-d %B %Y %H:%M')"
load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
commit="$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
work="$(mktemp -d /tmp/kelp-road.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$keep" ] && mkdir -p "$keep" && cp "$work"/*.tsv "$keep"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of that size on the display given (or a free one);
# sets DISPLAY.
start_x() {
  local size="$1" number="$2"
  if [ -n "$number" ]; then
    Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      [ -S "/tmp/.X11-unix/X$number" ] && return 0
      sleep 0.1
    done
    echo "road.sh: Xvfb did not start on :$number at $size" >&2
    return 1
  fi
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "road.sh: Xvfb did not start at $size" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$work/display")"
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  : >"$work/display"
}

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Every program has a bound: a floor its settle and measure and a minute, the
# walk its stops' times and the waits of them all.
floor_limit=$(awk -v s="$settle" -v m="$measure" 'BEGIN { print int(s + m + 60) }')
walk_limit=$(awk -v s="$settle" -v m="$measure" 'BEGIN { print int(40 * (s + m) + 900) }')
read -r -a display_list <<<"$displays"
index=0
slow=0
for size in $sizes; do
  number="${display_list[$index]:-}"
  index=$((index + 1))
  out="$work/$size.tsv"
  "$build/bench/bench_road" --list "${only[@]}" --out "$out"
  start_x "$size" "$number" || { echo "xserver	failed" >>"$out"; continue; }
  for run in 1 2 3; do
    timeout 60 "$build/bench/bench_floor" first --out "$out" 2>>"$work/floor.log"
  done
  timeout "$floor_limit" "$build/bench/bench_floor" present --settle "$settle" --measure "$measure" --out "$out" 2>>"$work/floor.log"
  timeout "$floor_limit" "$build/bench/bench_floor" pump --settle "$settle" --measure "$measure" --out "$out" 2>>"$work/floor.log"
  timeout "$floor_limit" "$build/bench/bench_floor" music --music "$music" --settle "$settle" --measure "$measure" \
    --out "$out" 2>>"$work/floor.log"
  shot_flags=()
  if [ -n "$shots" ]; then
    mkdir -p "$shots/$size"
    shot_flags=(--shots "$(cd "$shots/$size" && pwd)")
  fi
  timeout -k 10 "$walk_limit" "$build/bench/bench_road" --settle "$settle" --measure "$measure" --out "$out" \
    "${shot_flags[@]}" "${only[@]}" 2>"$work/walk-$size.log"
  status=$?
  # One run of the present floor swings by a third from run to run on one
  # machine (4.0 to 8.5% of a core at 1280x800 within an hour): the moving
  # screens are set against the median of one run before the walk and two
  # after it.
  for run in 2 3; do
    timeout "$floor_limit" "$build/bench/bench_floor" present --settle "$settle" --measure "$measure" --out "$out" \
      2>>"$work/floor.log"
  done
  # 3: the walk ended, but a transition had a frame over 100 ms (its "slow" lines).
  if [ "$status" -eq 3 ]; then
    slow=1
  elif [ "$status" -ne 0 ]; then
    echo "walk	ended	$status" >>"$out"
  fi
  stop_x
done

echo "Road benchmark: $started to $(date '+%H:%M'), the build in $build (the sources at commit $commit); settle ${settle} s, measure ${measure} s; load average $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end; $(nproc) cores."
result=0
for size in $sizes; do
  out="$work/$size.tsv"
  [ -f "$out" ] || continue
  awk -F'\t' -v size="$size" -v measure="$measure" -f "$root/bench/road/table.awk" "$out" || result=$?
done
# A transition with a frame over 100 ms fails the benchmark (status 1, unless
# a path that differs has already given 3).
[ "$slow" -eq 0 ] || [ "$result" -ne 0 ] || result=1
exit "$result"
