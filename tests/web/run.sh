#!/usr/bin/env bash
# Builds the browser version (scripts/build-web), installs the pinned
# puppeteer-core beside the build, and runs one browser test against it.
#   run.sh TEST.mjs
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bash "$root/scripts/build-web"
node_dir="$root/build-wasm/web-tests"
mkdir -p "$node_dir"
# npm ci reinstalls only when the lock file changed since the last install.
if ! cmp -s "$here/package-lock.json" "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$here"/*.mjs "$here"/*.txt "$node_dir/"
cd "$node_dir"
test="$1"
shift
# A script from elsewhere (a benchmark) runs beside the tests' modules.
if [[ "$test" == */* ]]; then
  cp "$test" "$node_dir/"
  test="$(basename "$test")"
fi
node "$test" "$root/build-web" "$@"
