#!/usr/bin/env bash
# The game as a desktop program, run for real: desktop_test.sh CASE EXE BUILD_DIR
# Cases that need a display start their own under Xvfb.
set -euo pipefail
case_name=$1
exe=$2
build=$3
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Fixed clock and seed: two runs show the same frame the same way.
fixed=(--clock 2026-12-20T14:05:30 --seed 7)

# Waits for a file to hold at least N lines that match, or gives up after a
# minute (a guard, not a measurement).
wait_lines() {
    local file=$1 pattern=$2 n=$3
    for _ in $(seq 600); do
        if [ -f "$file" ] && [ "$(grep -c -- "$pattern" "$file" || true)" -ge "$n" ]; then return 0; fi
        sleep 0.1
    done
    fail "$file never held $n lines matching $pattern"
}

window_id() {
    for _ in $(seq 100); do
        id=$(xdotool search --name '^mojitoss$' 2>/dev/null | head -1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    fail "no mojitoss window appeared"
}

case $case_name in
version)
    out=$("$exe" --version)
    [[ $out =~ ^mojitoss\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $out"
    "$exe" --help | grep -q "F11" || fail "--help does not list the keys"
    ;;
no-display)
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$exe" --data-dir "$work/data" \
        >"$work/out" 2>"$work/err"
    rc=$?
    set -e
    [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "exit code $rc (124: it kept running)"
    [ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; fail "not one line on stderr"; }
    for way in DISPLAY --headless SDL_VIDEODRIVER=offscreen; do
        grep -q -- "$way" "$work/err" || fail "the line does not name $way"
    done
    # Asked for, the offscreen driver still runs.
    SDL_VIDEODRIVER=offscreen env -u DISPLAY "$exe" --data-dir "$work/data" --frames 5 2>/dev/null ||
        fail "an asked-for offscreen run failed"
    ;;
quiet-start)
    SDL_VIDEODRIVER=offscreen "$exe" --data-dir "$work/data" --frames 90 "${fixed[@]}" 2>"$work/err"
    n=$(wc -l <"$work/err")
    [ "$n" -le 3 ] || { cat "$work/err"; fail "$n lines on stderr"; }
    grep -q "Fetching the values of board" "$work/data/mojitoss.log" ||
        fail "the log file lacks the leaderboard lines"
    grep -q "Fetching" "$work/err" && fail "leaderboard lines reached stderr"
    SDL_VIDEODRIVER=offscreen "$exe" --data-dir "$work/data" --frames 5 --verbose 2>"$work/verr"
    grep -q "Fetching the values of board" "$work/verr" || fail "--verbose shows no log"
    ;;
install)
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    mkdir "$work/elsewhere"
    (cd "$work/elsewhere" &&
        SDL_VIDEODRIVER=offscreen "$work/prefix/bin/mojitoss" --data-dir "$work/data" \
            --frames 120 --trace "$work/trace.jsonl" "${fixed[@]}" 2>/dev/null)
    grep -q '"state":"title_root"' "$work/trace.jsonl" || fail "the installed game never reached the title"
    grep -q '"missing' "$work/trace.jsonl" && fail "the installed game misses content"
    desktop-file-validate "$work/prefix/share/applications/mojitoss.desktop"
    appstreamcli validate --no-net "$work/prefix/share/metainfo/"*.metainfo.xml >/dev/null
    for s in 16 32 48 64 128 256; do
        f="$work/prefix/share/icons/hicolor/${s}x${s}/apps/mojitoss.png"
        [ -s "$f" ] || fail "no icon at $s"
        # A PNG's width and height are the big-endian words at bytes 16 and 20.
        read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$f")
        [ "$w" = "$s" ] && [ "$h" = "$s" ] || fail "icon $f is ${w}x${h}, not ${s}x${s}"
    done
    ;;
resize)
    # A window resized to a size looks like a fresh start at that size:
    # the same frame of a fixed clock, pixel for pixel.
    run() { "$exe" --data-dir "$work/data-$1" "${fixed[@]}" --trace "$work/$1.jsonl" "${@:2}" 2>/dev/null; }
    for to in 640x960 960x640 640x640; do
        w=${to%x*} h=${to#*x}
        run fresh --window "$to" --frames 200 --screenshot "199:$work/fresh.png"
        # Slowed down so the resize surely lands before the screenshot frame.
        run resized --window 320x480 --frames 200 --fps 20 --screenshot "199:$work/resized.png" &
        pid=$!
        wait_lines "$work/resized.jsonl" '"frame"' 1
        xdotool windowsize "$(window_id)" "$w" "$h"
        wait "$pid"
        grep -q '"frame":199' "$work/resized.jsonl" || fail "the resized run stopped early"
        cmp -s "$work/fresh.png" "$work/resized.png" ||
            fail "320x480 resized to $to does not look like a fresh start at $to"
    done
    ;;
minimise)
    openbox >/dev/null 2>&1 &
    sleep 1
    MOJITOSS_RUN_SECONDS=20 "$exe" --data-dir "$work/data" "${fixed[@]}" --trace "$work/t.jsonl" \
        --window 320x480 2>/dev/null &
    pid=$!
    wait_lines "$work/t.jsonl" '"frame"' 1
    id=$(window_id)
    xdotool windowminimize "$id"
    sleep 3
    xdotool windowactivate "$id" 2>/dev/null || xdotool windowmap "$id"
    sleep 0.5
    # SIGTERM: a background job of a script ignores SIGINT.
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    hidden=$(grep -m1 '"text":"window hidden' "$work/t.jsonl" || true)
    shown=$(grep -m1 '"text":"window shown' "$work/t.jsonl" || true)
    [ -n "$hidden" ] && [ -n "$shown" ] || fail "the game never waited while minimised"
    frame_of() { sed -E 's/^\{"frame":([0-9]+).*/\1/' <<<"$1"; }
    [ "$(frame_of "$hidden")" = "$(frame_of "$shown")" ] || fail "frames advanced while minimised"
    grep -q '"event":"listener".*"paused":true' "$work/t.jsonl" || fail "the sound did not pause"
    grep -q '"event":"listener".*"paused":false' "$work/t.jsonl" || fail "the sound did not resume"
    ;;
redraw)
    # With the menu open nothing moves and no frame is drawn; a resize and a
    # return from the minimised state each draw the next frame.
    openbox >/dev/null 2>&1 &
    sleep 1
    echo "30 tap 320 584" >"$work/menu.txt"
    MOJITOSS_RUN_SECONDS=30 "$exe" --data-dir "$work/data" "${fixed[@]}" --trace "$work/t.jsonl" --trace-draws \
        --window 320x480 --script "$work/menu.txt" 2>/dev/null &
    pid=$!
    # Frame lines; a frame left as it was carries "drawn":false.
    frames() { grep -c '^{"frame":[0-9]*,"t"' "$work/t.jsonl" || true; }
    undrawn() { grep -c '"drawn":false' "$work/t.jsonl" || true; }
    drawn() { echo $(($(frames) - $(undrawn))); }
    wait_drawn() {
        for _ in $(seq 600); do
            [ "$(drawn)" -ge "$1" ] && return 0
            sleep 0.1
        done
        fail "never $1 frames drawn"
    }
    wait_lines "$work/t.jsonl" '"drawn":false' 20
    id=$(window_id)
    before=$(drawn)
    xdotool windowsize "$id" 400 600
    wait_drawn $((before + 1))
    rested=$(undrawn)
    wait_lines "$work/t.jsonl" '"drawn":false' $((rested + 20))
    xdotool windowminimize "$id"
    sleep 1
    xdotool windowactivate "$id" 2>/dev/null || xdotool windowmap "$id"
    wait_lines "$work/t.jsonl" '"text":"window shown' 1
    wait_lines "$work/t.jsonl" '^{"frame":[0-9]*,"t"' $(($(frames) + 5))
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    grep -q '"text":"window hidden' "$work/t.jsonl" || fail "the window was never hidden"
    # Read straight from the file: a pipe cut short by the first match would
    # fail the script with nothing said.
    after_shown=$(awk '/"text":"window shown/ { back = 1; next }
        back && /^\{"frame":[0-9]+,"t"/ { print; exit }' "$work/t.jsonl")
    [ -n "$after_shown" ] || fail "no frame after the window came back"
    grep -q '"drawn":false' <<<"$after_shown" && fail "the first frame back was not drawn: $after_shown"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "ok $case_name"
