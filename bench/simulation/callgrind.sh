#!/bin/sh
# Instructions of one frame of a run at 200 km/h with cars on the road, counted by callgrind (stable on a
# noisy machine, unlike times). Usage: bench/simulation/callgrind.sh [BENCH_BINARY] [FRAMES]
# The binary defaults to build/bench/simulation/rovix_bench_run.
set -eu
BIN=${1:-build/bench/simulation/rovix_bench_run}
FRAMES=${2:-600}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$OUT/run.out" \
    "$BIN" --callgrind --frames="$FRAMES" >"$OUT/run.txt" 2>"$OUT/run.log"
# The "totals:" line of the output holds the instructions of the instrumented part.
total=$(sed -n "s/^totals: \([0-9]*\).*/\1/p" "$OUT/run.out")
cat "$OUT/run.txt"
echo "instructions per frame (callgrind, $FRAMES frames of a run at 200 km/h): $((total / FRAMES))"
