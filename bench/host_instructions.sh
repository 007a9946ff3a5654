#!/bin/bash
# Host instructions per 8085 instruction of G, counted by callgrind (repeatable on a busy machine):
# the difference between a run of 3N and a run of N instructions of the benchmarks' mixed loop on
# the scripted console, divided by 2N.
#   bench/host_instructions.sh ZAM_BINARY [KEYS_BEFORE_G] [N]
# for example  bench/host_instructions.sh build-bench/zam 'DIS ON<Enter>' 100000
set -e
zam=$1
before=${2:-}
n=${3:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
program='E 100H<Enter>31 00 F0 21 00 20 0E 00 7E 81 77 23 E5 D1 AB CD 20 01 0D C2 08 01 C3 03 01<Enter><Enter>E 120H<Enter>C6 03 07 12 C9<Enter><Enter>'
count() {
  printf '%s%sG 100H<Enter><Poll %d>xQ<Enter>J<Enter>' "$program" "$before" "$1" > "$dir/script"
  valgrind --tool=callgrind --callgrind-out-file="$dir/out" "$zam" --script "$dir/script" > /dev/null 2> "$dir/err"
  grep Collected "$dir/err" | awk '{print $4}' | tr -d ,
}
small=$(count "$n")
large=$(count $((3 * n)))
echo "scale=2; ($large - $small) / (2 * $n)" | bc
