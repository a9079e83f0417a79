#!/usr/bin/env bash
# Every benchmark row: a program of the package against its floor (built from bench/floors), as
# whole processes in alternating runs. Each line shows the median ratio of CPU times with its
# range over the pairs, both absolute medians and both peak memory sizes. Release build.
#   bash bench/run.sh [pairs]     (default 11 pairs, never fewer)
# Ratios from one run compare with each other; absolute times depend on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-11}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bin=$PWD/build/bin
bench=$PWD/build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ratio() { "$bench/ratio" --pairs "$pairs" "$@"; }

# The largest tests, their reference answers, a five-segment test and the integer files.
mkdir "$work/tests" "$work/out"
(cd "$work/tests" && "$bin/generator" 28 0 0 1 2>/dev/null)
for test in 28 31; do
    (cd "$work" && cp "tests/$test" segments.in && "$bin/solve_sweep_set" && mv segments.out "$test.ans")
done
printf '5\r\n1 10\r\n2 12\r\n3 5\r\n3 4\r\n13 14\r\n' > "$work/small"
printf '0\n0\n2\n3\n0\n' > "$work/small.ans"
for count in 100000 1000000 10000000; do "$bench/make_numbers" "$count" > "$work/numbers.$count"; done
"$bench/make_colliding" 100000 > "$work/colliding"

echo "program against its floor                     ratio (min, max)           program / floor CPU    peak program / floor"
for test in 28 31; do
    ratio --stdin "$work/tests/$test" "validator < $test" "$bin/validator" :: "$bench/validate_floor"
    ratio --stdin "$work/tests/$test" "strict reads alone < $test" "$bench/strict_reads" :: \
        "$bench/strict_floor"
done
# The validator on itself: 100000 segments that share one slot of a fixed hash, against the
# generated test of as many segments.
ratio --stdin "$work/colliding" --floor-stdin "$work/tests/28" "validator < colliding, against itself < 28" \
    "$bin/validator" :: "$bin/validator"
for count in 100000 1000000 10000000; do
    ratio "lenient readInt, $count numbers" "$bench/read_ints" "$work/numbers.$count" :: \
        "$bench/read_ints_floor" "$work/numbers.$count"
done
for test in 28 31; do
    ratio --dir "$work" "checker on $test, right answer" "$bin/checker" "tests/$test" "$test.ans" \
        "$test.ans" :: "$bench/checker_floor" "tests/$test" "$test.ans" "$test.ans"
done
# The floor here is the validator on the same five segments: what a library program costs.
ratio --dir "$work" --stdin "$work/small" "checker on 5 segments (against validator)" \
    "$bin/checker" small small.ans small.ans :: "$bin/validator"
ratio --dir "$work/out" "generator 28 0 0 1" "$bin/generator" 28 0 0 1 :: "$bench/copy_files" \
    "$work/tests" 28 29 30 31 32 33 34 35
# The package build as a whole (each pair two builds: a few minutes), its floor computed from the
# build's own report; and the start of one empty sandboxed run.
"$bench/build_wall" --pairs "$pairs" "$bin"
