#!/bin/sh
# check_recode.sh CXX ROOT ORIGINAL RECODED STAMP: compiles ORIGINAL with
# -fexec-charset=CP932 and RECODED without it, both with g++ to assembly,
# and fails unless the two are the same but for the file name. Then every
# literal of the recoded file holds the bytes the main build gives it.
set -e
cxx=$1 root=$2 original=$3 recoded=$4 stamp=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cxx" -std=c++20 -I"$root" -fexec-charset=CP932 -S -o "$work/original.s" "$original"
"$cxx" -std=c++20 -I"$root" -S -o "$work/recoded.s" "$recoded"
grep -v '^[[:space:]]*\.file' "$work/original.s" > "$work/a"
grep -v '^[[:space:]]*\.file' "$work/recoded.s" > "$work/b"
if ! cmp -s "$work/a" "$work/b"; then
  echo "check_recode: $recoded does not compile to the bytes of $original with CP932" >&2
  diff "$work/a" "$work/b" | head -20 >&2
  exit 1
fi
touch "$stamp"
