#!/usr/bin/env bash
# Whole-run timings of the window under a virtual X display (Xvfb), on the busy fixture:
#   start to first frame: the wall time of a run that quits after its first presented frame
#                         (start-up, scene load, rasterising, one frame, shutting down); goal 300 ms
#   memory: the peak resident size of a run of 600 frames; goal 120 MB
# Needs the release build (make release) and the Debian packages xvfb and time.
#   bench/window_timings.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
derrick=build/release/derrick
scene=0=bench/fixtures/busy/scene.json
runs=${1:-5}
[[ -x $derrick ]] || { echo "window_timings: build first (make release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "window_timings: install xvfb" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "window_timings: install time (for /usr/bin/time)" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1600x1000x24" bash -s "$derrick" "$scene" "$runs" <<'INNER'
derrick=$1 scene=$2 runs=$3
"$derrick" --scene-file "$scene" --quit-after-frames 1 2>/dev/null  # warm the file cache
best=
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$derrick" --scene-file "$scene" --quit-after-frames 1 2>/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "start to first frame (and exit): ${ms} ms"
  [[ -z $best || $ms -lt $best ]] && best=$ms
done
echo "best of ${runs}: ${best} ms (goal 300 ms)"
/usr/bin/time -f "peak memory over 600 frames: %M KB (goal 120 MB)" "$derrick" --scene-file "$scene" --quit-after-frames 600 2>&1 >/dev/null | tail -1
INNER
