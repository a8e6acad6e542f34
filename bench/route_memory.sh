#!/usr/bin/env bash
# Peak resident memory over a whole route in a window under Xvfb, side by side with the floor
# (bench/floor.c) presenting as many frames: the release build plays tests/scripts/route_ROUTE.txt
# without its screenshot lines (screenshots draw through a second, software renderer that keeps
# its own copy of every picture: a test's cost, not a player's), DRAWS frames a drawn frame
# (--frames-per-draw; 1 is real time). The figure is Derrick's peak over the floor's; goal <= 1.2x.
#
#   bench/route_memory.sh [ROUTE] [DRAWS]      (default land 4)
set -euo pipefail
cd "$(dirname "$0")/.."
route=${1:-land}
draws=${2:-4}
derrick=build/release/derrick
floor=build/release/bench/derrick_floor
script=tests/scripts/route_$route.txt
[[ -x $derrick && -x $floor ]] || { echo "route_memory: build first (make release)" >&2; exit 1; }
[[ -f $script ]] || { echo "route_memory: no $script" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "route_memory: install xvfb (tools/install-deps does)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/route-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
sed '/^screenshot /d' "$script" >"$work/route.txt"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -s "$derrick" "$floor" "$draws" "$work" <<'INNER'
set -euo pipefail
derrick=$1 floor=$2 draws=$3 work=$4
/usr/bin/time -f %M -o "$work/derrick.kb" "$derrick" --script "$work/route.txt" --frames-per-draw "$draws" \
  --prefs "$work/prefs.json" --trace "$work/trace.jsonl" >/dev/null 2>&1
frames=$(tail -n 1 "$work/trace.jsonl" | sed -n 's/^{"frame":\([0-9]*\),.*/\1/p')
/usr/bin/time -f %M -o "$work/floor.kb" "$floor" --quit-after-frames $((frames / draws + 1)) >/dev/null 2>&1
echo "$frames" >"$work/frames"
INNER

awk -v route="$route" -v frames="$(cat "$work/frames")" -v draws="$draws" \
    -v d="$(cat "$work/derrick.kb")" -v f="$(cat "$work/floor.kb")" 'BEGIN {
  r = d / f
  printf "route_memory: the %s route, %d frames (%d a drawn frame): floor %.1f MiB, derrick %.1f MiB, ratio %.2fx (goal <= 1.2x)%s\n",
         route, frames, draws, f / 1024, d / 1024, r, r <= 1.2 ? "" : "  OVER"
  exit r <= 1.2 ? 0 : 1
}'
