#!/usr/bin/env bash
# How many times a frame makes the software GL run its queued work on all
# its rasterizer threads (a "flush": on a change of framebuffer, a scissored
# copy, a read-back, a swap). Each flush has every rasterizer thread wait
# twice at a barrier, so the flushes of a frame are the barrier waits of a
# run of 420 frames less those of a run of 240, over the 180 frames between,
# over twice the threads (LP_NUM_THREADS, else the cores).
#
#   bench/draw/flushes.sh GAME [game options...]        # the title at rest
#   bench/draw/flushes.sh build/mojitoss --start 0:0:0 --autoplay
#
# Needs perf and a uprobe on libc's pthread_barrier_wait (root); the probe
# is added for the run and removed after if it was not there.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: flushes.sh GAME [game options...]" >&2
  exit 2
fi
game=$1; shift
libc=$(ldd "$game" | awk '/libc\.so\.6/ { print $3 }')
probe=probe_libc:pthread_barrier_wait
added=0
if ! perf probe -l 2>/dev/null | grep -q "$probe"; then
  perf probe -q -x "$libc" --add pthread_barrier_wait
  added=1
fi
scratch=$(mktemp -d)
trap '[ $added = 1 ] && perf probe -q -d "$probe"; rm -rf "$scratch"' EXIT
threads=${LP_NUM_THREADS:-$(nproc)}
waits() {  # frames [game options...] -> barrier waits of the run
  local frames=$1; shift
  rm -rf "$scratch/data"
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} perf stat -x, -e "$probe" -o "$scratch/stat" -- \
    "$game" --data-dir "$scratch/data" --window 1080x1920 --seed 1 --clock 2026-01-01T12:00:00 \
    --frames "$frames" "$@" >/dev/null 2>&1
  awk -F, -v p="$probe" '$3 == p { print $1 }' "$scratch/stat"
}
short=$(waits 240 "$@")
long=$(waits 420 "$@")
awk -v a="$short" -v b="$long" -v t="$threads" 'BEGIN {
  printf "%.2f flushes a frame (%d rasterizer threads)\n", (b - a) / 180 / (2 * t), t }'
