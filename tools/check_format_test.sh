#!/usr/bin/env bash
# The format check's version gate, with stand-ins for clang-format on a PATH of their own: only
# version 14 checks the layout; any other version, or none, skips with the reason (exit 77), and
# with ZAM_FORMAT_REQUIRED=1 fails instead. The stand-ins fail every real check, so a check that
# runs with the wrong version shows.
set -uo pipefail
cd "$(dirname "$0")/.."
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A PATH with the few tools the check needs, and the stand-ins given as NAME=VERSION:RESULT.
make_path() {
  local bin="$scratch/bin$1"
  shift
  mkdir -p "$bin"
  for tool in bash env git sed head find sort dirname; do ln -sf "$(command -v "$tool")" "$bin/$tool"; done
  for spec in "$@"; do
    local name="${spec%%=*}" rest="${spec#*=}"
    printf '#!/bin/sh\nif [ "$1" = --version ]; then echo "Debian clang-format version %s.0.1"; exit 0; fi\nexit %s\n' \
      "${rest%%:*}" "${rest#*:}" >"$bin/$name"
    chmod +x "$bin/$name"
  done
  echo "$bin"
}

expect() {
  local what="$1" status="$2" message="$3" path="$4" required="$5"
  local err
  err="$(PATH="$path" ZAM_FORMAT_REQUIRED="$required" tools/check_format.sh 2>&1 >/dev/null)"
  local got=$?
  if [ "$got" != "$status" ] || [[ "$err" != *"$message"* ]]; then
    echo "FAIL: $what: exit $got (expected $status), said: $err"
    failures=$((failures + 1))
  fi
}

newer="$(make_path 1 clang-format=19:1)"
expect "a newer clang-format only" 77 "skipped: the layout is checked with clang-format 14" "$newer" 0
expect "a newer clang-format only, in CI" 1 "found clang-format 19" "$newer" 1
expect "no clang-format at all" 77 "found none" "$(make_path 2)" 0
expect "clang-format-14 beside a newer clang-format" 0 "" "$(make_path 3 clang-format=19:1 clang-format-14=14:0)" 1
expect "clang-format that is version 14" 0 "" "$(make_path 4 clang-format=14:0)" 1
expect "clang-format 14 that finds a difference" 1 "differ from .clang-format" "$(make_path 5 clang-format=14:1)" 1

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "check_format_test: all cases passed"
