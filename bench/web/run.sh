#!/usr/bin/env bash
# Builds the browser version and prints its timings in headless Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exec "$here/../../tests/web/run.sh" "$here/page_timing.mjs"
