#!/bin/sh
# Instructions per agent update of both editions at 32,767 agents,
# restriction 1, isolation off and on, counted by callgrind (repeatable
# whatever else the machine runs).
#   bench/count_instructions.sh BUILD_DIR [STEPS [WARM_UP_STEPS]]
# With a warm-up of 0 the outbreak has barely begun: the dearest steps.
set -eu
dir=${1:?build directory}
steps=${2:-20}
warm_up=${3:-20}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-10s %10s %9s %14s\n' edition population isolation instr/update
for edition in straight randomwalk; do
    for isolation in 0 1; do
        line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" \
            "$dir/bench/step_instructions_$edition" 32767 "$isolation" "$steps" "$warm_up" 2>"$out/log")
        updates=${line##*updates=}
        total=$(callgrind_annotate "$out/cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
        awk -v e="$edition" -v i="$isolation" -v t="$total" -v u="$updates" \
            'BEGIN { printf "%-10s %10d %9s %14.1f\n", e, 32767, (i == 1 ? "on" : "off"), t / u }'
    done
done
