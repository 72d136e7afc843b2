#!/usr/bin/env bash
# Builds the game of an older commit beside this one, for a before/after run:
#
#   bench/draw/build_commit.sh COMMIT DIR
#   bench/draw/run.py --game before=DIR/build/mojitoss --game after=build/mojitoss
#
# DIR becomes a detached git worktree of COMMIT (made if missing), built whole
# (the content too: a game without it starts faster than any player's) with
# the same generator and launcher as a normal build. Remove it afterwards with
# `git worktree remove DIR`.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 COMMIT DIR" >&2
  exit 2
fi
commit=$1 dir=$2
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(git -C "$here" rev-parse --show-toplevel)"
if [ ! -e "$dir/.git" ]; then
  git -C "$repo" worktree add --detach "$dir" "$commit"
else
  echo "$dir exists: building what it holds ($(git -C "$dir" rev-parse --short HEAD))" >&2
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$dir" -B "$dir/build" -G Ninja "${launcher[@]}" >/dev/null
cmake --build "$dir/build"
echo "built: $dir/build/mojitoss" >&2
