#!/usr/bin/env bash
# How fast, and at what cost, the idle title screen draws where the swap does
# not wait (the offscreen driver): frames a second, cores used over the whole
# run, and cores used after the first SETTLE seconds (start-up, loading and
# whatever the screen does on arrival left out: the cost of the screen at rest).
#   bench/desktop/idle_pace.sh [BUILD_DIR] [SECONDS] [extra game options...]
# SETTLE (default 3) is taken from the environment.
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
settle=${SETTLE:-3}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# utime + stime of a process, all its threads, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo -1; }
start=$(date +%s.%N)
SDL_VIDEODRIVER=offscreen MOJITOSS_RUN_SECONDS=$seconds /usr/bin/env time -f "%U %S" -o "$data/cpu" \
    "$build/mojitoss" --data-dir "$data/d" --trace "$data/t.jsonl" --trace-draws "$@" 2>/dev/null &
timer=$!
sleep 0.2
game=$(pgrep -P "$timer" -n || true)
rest_from=-1 rest_to=-1 t_from=0 t_to=0
if [ -n "$game" ] && awk -v s="$seconds" -v t="$settle" 'BEGIN { exit !(s - t > 1.5) }'; then
    sleep "$settle"
    rest_from=$(ticks "$game") t_from=$(date +%s.%N)
    sleep "$(awk -v s="$seconds" -v t="$settle" 'BEGIN { print s - t - 1 }')"
    rest_to=$(ticks "$game") t_to=$(date +%s.%N)
fi
wait "$timer"
end=$(date +%s.%N)
frames=$(grep -c '^{"frame":[0-9]*,"t"' "$data/t.jsonl")
# A frame that left the screen as it was says "drawn":false.
drawn=$((frames - $(grep -c '"drawn":false' "$data/t.jsonl" || true)))
read -r user sys <"$data/cpu"
awk -v f="$frames" -v d="$drawn" -v s="$seconds" -v u="$user" -v y="$sys" -v a="$start" -v b="$end" \
    -v r0="$rest_from" -v r1="$rest_to" -v t0="$t_from" -v t1="$t_to" -v hz="$(getconf CLK_TCK)" 'BEGIN {
    printf "frames %d in %.1f s: %.1f a second, %d drawn; %.2f cores", f, s, f / s, d, (u + y) / (b - a)
    if (r0 >= 0 && r1 >= r0) printf "; at rest %.2f cores", (r1 - r0) / hz / (t1 - t0)
    printf "\n" }'
