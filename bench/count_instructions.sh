#!/bin/sh
# Instructions per agent update of both editions at 32,767 agents,
# restriction 1, isolation off and on, counted by callgrind (repeatable
# whatever else the machine runs).
#   bench/count_instructions.sh BUILD_DIR [STEPS [WARM_UP_STEPS]]
# With a warm-up of 0 the outbreak has barely begun: the dearest steps.
# BUILD_DIR is a build with the benchmarks (its bench target builds the
# step_instructions_* programs counted here).
set -eu
dir=${1:?build directory}
steps=${2:-20}
warm_up=${3:-20}
for tool in valgrind callgrind_annotate; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "count_instructions.sh: $tool is not installed (it comes with valgrind)" >&2
        exit 2
    fi
done
for edition in straight randomwalk; do
    if [ ! -x "$dir/bench/step_instructions_$edition" ]; then
        echo "count_instructions.sh: no $dir/bench/step_instructions_$edition;" \
            "build it with: cmake --build $dir --target step_instructions_$edition" >&2
        exit 2
    fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-10s %10s %9s %14s\n' edition population isolation instr/update
for edition in straight randomwalk; do
    for isolation in 0 1; do
        # valgrind's own messages go to the log; shown when the run fails.
        if ! line=$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg" \
            "$dir/bench/step_instructions_$edition" 32767 "$isolation" "$steps" "$warm_up" 2>"$out/log"); then
            cat "$out/log" >&2
            exit 1
        fi
        updates=${line##*updates=}
        total=$(callgrind_annotate "$out/cg" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
        # The pipe above hides callgrind_annotate's failure, and an outbreak
        # may end before any update: a figure only from two counts.
        for count in "$total" "$updates"; do
            case $count in
            '' | *[!0-9]* | 0)
                echo "count_instructions.sh: no figure for $edition, isolation $isolation:" \
                    "instructions '$total', updates '$updates'" >&2
                exit 1
                ;;
            esac
        done
        awk -v e="$edition" -v i="$isolation" -v t="$total" -v u="$updates" \
            'BEGIN { printf "%-10s %10d %9s %14.1f\n", e, 32767, (i == 1 ? "on" : "off"), t / u }'
    done
done
