#!/usr/bin/env bash
# Screenshots of the title, play, the result and the collection at 1080 x 1920
# from one game executable, with fixed seed, clock and a fresh data folder,
# so two builds can be compared picture by picture (bench/draw/pixel_diff.py).
#
#   bench/draw/screens.sh <mojitoss> <out-folder> [extra game options...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: screens.sh <mojitoss> <out-folder> [game options...]" >&2
  exit 2
fi
game="$1"; out="$2"; shift 2
mkdir -p "$out"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fixed=(--window 1080x1920 --seed 1 --clock 2026-01-01T12:00:00 "$@")
shot() {  # name frames options...
  local name="$1" frames="$2"; shift 2
  rm -rf "$scratch/data"
  "$game" "${fixed[@]}" --data-dir "$scratch/data" --frames "$frames" \
    --screenshot "$((frames - 1)):$out/$name.png" "$@" 2>"$scratch/$name.log" ||
    { cat "$scratch/$name.log" >&2; echo "screens.sh: $name failed" >&2; exit 1; }
}
shot title 120
shot play 400 --start 0:1:0 --autoplay
# A timed game ends at about frame 933 and shows its result for 60 frames.
shot result 970 --start 0:1:0 --autoplay
# The title's collection button, in the game's 640 x 960 logical units.
echo "30 tap 440 472" >"$scratch/collection.script"
shot collection 200 --script "$scratch/collection.script"
echo "screens.sh: title, play, result and collection in $out"
