#!/usr/bin/env bash
# Measures start-up of any program that exits after its first presented
# frame when MOJITOSS_EXIT_AFTER_FIRST_FRAME=1 is set (the game does, and so
# do the two programs built here).
#
#   bench/startup/measure.sh [--build DIR] [--runs N] [--timeout S] -- <command> [args...]
#   bench/startup/measure.sh --build build            # the bare GL programs and the renderer
#   bench/startup/measure.sh --seconds 10 -- build/mojitoss --autoplay   # memory over 10 s of play
#
# Without a display it uses SDL's offscreen driver (EGL, no X).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../../build"
opts=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --runs|--timeout|--seconds) opts+=("$1" "$2"); shift 2 ;;
    *) echo "measure.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
runner="$(find "$build" -name startup_measure -type f -perm -u+x 2>/dev/null | head -n 1)"
if [ -z "$runner" ]; then
  echo "measure.sh: no startup_measure under $build; build the target startup_measure first" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
fi
if [ $# -gt 0 ]; then
  shift
  exec "$runner" "${opts[@]}" -- "$@"
fi
bindir="$(dirname "$runner")"
"$runner" "${opts[@]}" -- "$bindir/startup_bare_gl"
"$runner" "${opts[@]}" -- "$bindir/startup_one_picture"
"$runner" "${opts[@]}" -- "$bindir/startup_renderer"
