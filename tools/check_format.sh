#!/usr/bin/env bash
# Every C++ file of the tree must be as the committed .clang-format lays it out. Prints each place
# that differs (FILE:LINE:COLUMN) and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc')
else
  mapfile -t files < <(find . -path './build*' -prune -o -path ./.git -prune -o \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print | sed 's|^\./||' | sort)
fi
existing=()
for file in "${files[@]}"; do [ -f "$file" ] && existing+=("$file"); done
if [ "${#existing[@]}" -eq 0 ]; then exit 0; fi
if ! clang-format --dry-run -Werror "${existing[@]}"; then
  echo "check_format: the files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
