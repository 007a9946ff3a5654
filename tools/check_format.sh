#!/usr/bin/env bash
# Every C++ file of the tree must be as the committed .clang-format lays it out. Prints each place
# that differs (FILE:LINE:COLUMN) and exits 1 when there is one.
#
# The layout is the one clang-format 14 gives: other versions read the same .clang-format a little
# differently in places (a newer one may move a brace), so the rule is checked with version 14
# only, as clang-format-14 or as a clang-format that is version 14. Without it the check says why
# and exits 77, which the test run counts as skipped; with ZAM_FORMAT_REQUIRED=1 (CI) that is a
# failure instead.
set -euo pipefail
cd "$(dirname "$0")/.."
pinned=14

major_version() {
  "$1" --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9]*\).*/\1/p' | head -n 1
}

formatter=""
found=""
for candidate in "clang-format-$pinned" clang-format; do
  command -v "$candidate" >/dev/null 2>&1 || continue
  version="$(major_version "$candidate")"
  found="${found:+$found, }$candidate ${version:-of unknown version}"
  if [ "$version" = "$pinned" ]; then
    formatter="$candidate"
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "check_format: skipped: the layout is checked with clang-format $pinned (Debian package" \
    "clang-format-$pinned), found ${found:-none}" >&2
  if [ "${ZAM_FORMAT_REQUIRED:-0}" = 1 ]; then exit 1; fi
  exit 77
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
if ! "$formatter" --dry-run -Werror "${existing[@]}"; then
  echo "check_format: the files above differ from .clang-format; run $formatter -i on them" >&2
  exit 1
fi
