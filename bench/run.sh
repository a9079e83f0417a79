#!/usr/bin/env bash
# Times the steps a setter waits for, on the largest tests (100000 segments): generating group 3,
# validating, the reference solver and the checker. Best of five runs each, release build.
# Machines are noisy: compare figures of one run with each other, not across machines.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
bin=$PWD/build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

best() {  # best wall time in seconds of five runs of the command
    local best_ms=
    for _ in 1 2 3 4 5; do
        local start end ms
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    done
    printf '%6d ms' "$best_ms"
}

printf '%-40s %s\n' "generator 28 0 0 1 (8 x 100000 segments)" "$(best "$bin/generator" 28 0 0 1)"
for test in 28 31; do
    cp "$test" segments.in
    "$bin/solve_sweep_set" && cp segments.out answer
    printf '%-40s %s\n' "validator < $test" "$(best sh -c "'$bin/validator' < $test")"
    printf '%-40s %s\n' "solve_sweep_set on $test" "$(best "$bin/solve_sweep_set")"
    printf '%-40s %s\n' "checker on $test (reference answers)" "$(best "$bin/checker" "$test" segments.out answer)"
done
