#!/usr/bin/env bash
# make web-test: builds the web page (make web) and runs its tests in headless Chromium. A piece
# that cannot be had (the emscripten package, a Chromium, the npm packages when the registry
# cannot be reached) skips the tests with the reason instead of failing them.
set -euo pipefail
cd "$(dirname "$0")/../.."

skip() {
  echo "web tests skipped: $1"
  exit 0
}

command -v em++ >/dev/null 2>&1 || skip "em++ is missing (Debian package emscripten)"
command -v node >/dev/null 2>&1 || skip "node is missing"
if [ -z "${ZAM_CHROMIUM:-}" ]; then
  for name in chromium-headless-shell chromium chromium-browser; do
    if command -v "$name" >/dev/null 2>&1; then
      ZAM_CHROMIUM=$(command -v "$name")
      break
    fi
  done
fi
[ -n "${ZAM_CHROMIUM:-}" ] || skip "no Chromium on PATH (Debian package chromium-headless-shell or chromium; or set ZAM_CHROMIUM)"
export ZAM_CHROMIUM
make --no-print-directory web/node_modules/.package-lock.json >/dev/null 2>&1 ||
  skip "the npm packages of web/package-lock.json could not be installed (is the npm registry reachable?)"

make --no-print-directory web
node --test web/test/*.test.mjs
