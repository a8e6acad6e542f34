#!/usr/bin/env bash
# Whole-run timings of the release build in a window under a virtual X display (Xvfb), side by
# side with the floor: bench/floor.c, a bare SDL2 program that opens the same window, clears and
# presents. The two run interleaved, RUNS times each, and the figures are Derrick's over the
# floor's, the median of the pairs: absolute times on a shared machine are noise, ratios less so.
#
#   first frame     from the start of a run to its first presented frame (start-up, the main
#                   menu's load and pictures, one frame), as the program itself stamps it when
#                   SDL_RenderPresent returns; goal <= 1.3x
#   whole run       the same run's wall time, shutting down included (no goal: for the record)
#   memory          peak resident size over 600 frames of the main menu; goal <= 1.2x
#   memory, sound   the same with a sound device (SDL's dummy driver, which mixes and drops, so
#                   the clips are loaded and played as on a real card); goal <= 1.2x
#
# Needs the release build (make release) and the Debian packages xvfb and time. Exit status 1
# when a ratio is over its goal.
#
#   bench/window_timings.sh [RUNS]      (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
derrick=build/release/derrick
floor=build/release/bench/derrick_floor
runs=${1:-10}
[[ -x $derrick && -x $floor ]] || { echo "window_timings: build first (make release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_timings: install xvfb (tools/install-deps does)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "window_timings: install time (for /usr/bin/time)" >&2; exit 1; }
((runs >= 1)) || { echo "window_timings: RUNS is a positive number" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/window-timings.XXXXXX")
trap 'rm -rf "$work"' EXIT

xvfb-run -a -s "-screen 0 1600x1000x24" bash -s "$derrick" "$floor" "$runs" "$work" <<'INNER'
set -euo pipefail
derrick=$1 floor=$2 runs=$3 work=$4
game=("$derrick" --prefs "$work/prefs.json")
# Microseconds from the start to the program's "first-frame NS" stamp, and to its end.
us() {
  local start stamp
  start=$(date +%s%N)
  stamp=$("$@" 2>/dev/null | awk '$1 == "first-frame" { print $2 }')
  [[ -n $stamp ]] || { echo "window_timings: $1 printed no first-frame stamp" >&2; exit 1; }
  echo "$(((stamp - start) / 1000)) $((($(date +%s%N) - start) / 1000))" >"$work/us"
}
kb() { /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>&1; cat "$work/rss"; }

# The file cache and the X server warmed first, for both.
"$floor" --quit-after-frames 1 >/dev/null 2>&1
"${game[@]}" --quit-after-frames 1 >/dev/null 2>&1
for ((i = 0; i < runs; i++)); do
  us "$floor" --quit-after-frames 1 && read -r floorFirst floorWhole <"$work/us"
  us "${game[@]}" --quit-after-frames 1 && read -r gameFirst gameWhole <"$work/us"
  echo "first $floorFirst $gameFirst"
  echo "whole $floorWhole $gameWhole"
  echo "memory $(kb "$floor" --quit-after-frames 600) $(kb "${game[@]}" --quit-after-frames 600)"
  echo "sound $(SDL_AUDIODRIVER=dummy kb "$floor" --audio --quit-after-frames 600) \
$(SDL_AUDIODRIVER=dummy kb "${game[@]}" --quit-after-frames 600)"
done >"$work/pairs"
INNER

status=0
report() {  # report KIND WHAT UNIT GOAL
  awk -v kind="$1" -v what="$2" -v unit="$3" -v goal="$4" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == kind { n++; f[n] = $2; d[n] = $3; r[n] = $3 / $2 }
    END {
      scale = unit == "MiB" ? 1024 : unit == "ms" ? 1000 : 1
      mf = median(f, n) / scale; md = median(d, n) / scale; mr = median(r, n)
      if (goal == "") {
        printf "%-32s floor %7.1f %s   derrick %7.1f %s   ratio %.2fx\n", what, mf, unit, md, unit, mr
        exit 0
      }
      printf "%-32s floor %7.1f %s   derrick %7.1f %s   ratio %.2fx (goal <= %.1fx)%s\n", what, mf, unit,
             md, unit, mr, goal, mr <= goal ? "" : "  OVER"
      exit mr <= goal ? 0 : 1
    }' "$work/pairs" || status=1
}
echo "window_timings: median of $runs interleaved runs each, derrick over the floor (bench/floor.c)"
report first "start to first frame (main menu)" ms 1.3
report whole "... the whole run, shutdown too" ms ""
report memory "peak memory over 600 frames" MiB 1.2
report sound "... with a sound device" MiB 1.2
exit $status
