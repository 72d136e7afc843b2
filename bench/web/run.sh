#!/usr/bin/env bash
# Builds the browser version and runs one of the benchmarks here against it
# in headless Chromium (page_timing.mjs unless another is named).
#   bench/web/run.sh [SCRIPT.mjs [ARGS...]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
script="page_timing.mjs"
if [[ "${1:-}" == *.mjs ]]; then
  script="$1"
  shift
fi
exec "$here/../../tests/web/run.sh" "$here/$script" "$@"
