#!/usr/bin/env bash
# The package's main job: build every program, then run the reference solver on the problem's
# five-segment example and print its answers.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '5\r\n1 10\r\n2 12\r\n3 5\r\n3 4\r\n13 14\r\n' >"$work/segments.in"
(cd "$work" && "$OLDPWD/build/bin/solve_sweep_set")
echo "solve_sweep_set on the five-segment example:"
cat "$work/segments.out"
