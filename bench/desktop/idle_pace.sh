#!/usr/bin/env bash
# How fast, and at what cost, the idle title screen draws where the swap does
# not wait (the offscreen driver): frames a second and cores used.
#   bench/desktop/idle_pace.sh [BUILD_DIR] [SECONDS] [extra game options...]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
start=$(date +%s.%N)
SDL_VIDEODRIVER=offscreen MOJITOSS_RUN_SECONDS=$seconds /usr/bin/env time -f "%U %S" -o "$data/cpu" \
    "$build/mojitoss" --data-dir "$data/d" --trace "$data/t.jsonl" "$@" 2>/dev/null
end=$(date +%s.%N)
frames=$(grep -c '^{"frame":[0-9]*,"t"' "$data/t.jsonl")
read -r user sys <"$data/cpu"
awk -v f="$frames" -v s="$seconds" -v u="$user" -v y="$sys" -v a="$start" -v b="$end" 'BEGIN {
    printf "frames %d in %.1f s: %.1f a second; %.2f cores\n", f, s, f / s, (u + y) / (b - a) }'
