#!/bin/sh
# Instructions per frame of the three ways of drawing the watch scene, counted by callgrind (stable on a
# noisy machine, unlike times). Usage: bench/engine/callgrind.sh [BENCH_BINARY] [FRAMES]
# The binary defaults to build/bench/engine/rovix_bench_render.
set -eu
BIN=${1:-build/bench/engine/rovix_bench_render}
FRAMES=${2:-10}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

for variant in engine scaling prescaled; do
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$OUT/$variant.out" \
        "$BIN" --callgrind="$variant" --frames="$FRAMES" >/dev/null 2>"$OUT/$variant.log"
    # The "totals:" line of the output holds the instructions of the instrumented part.
    total=$(sed -n "s/^totals: \([0-9]*\).*/\1/p" "$OUT/$variant.out")
    eval "ir_$variant=$((total / FRAMES))"
done

echo "instructions per frame (callgrind, $FRAMES frames):"
echo "  engine                    $ir_engine"
echo "  plain, scaling every draw $ir_scaling"
echo "  plain, prescaled          $ir_prescaled"
awk -v e="$ir_engine" -v s="$ir_scaling" -v p="$ir_prescaled" \
    'BEGIN { printf "engine / prescaled = %.2f (goal <= 1.15); scaling every draw / engine = %.2f\n", e / p, s / e }'
