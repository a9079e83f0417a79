#!/usr/bin/env bash
# The package's test command: a release build with its tests, then the same tests built with the
# address, leak and undefined-behaviour sanitizers. Any failure or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# The layout of .clang-format, checked first: a file written otherwise fails the run.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' '*.c'
else
  find . -path ./build -prune -o -path ./build-asan -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
fi | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure

# The main job once, on the release build: every test valid, every solver judged and scored as
# problem/manifest.txt expects, every package check passed, and one seed of stress tests.
build/bin/package_build --out build/package --stress 1

# Two problem folders of their own, built from their sources the same way: the road network of
# examples/, and the folder package_build --new writes for a setter to start from.
build/bin/package_build examples/road_network --out build/package-road --stress 1
new_problem=$(mktemp -d)
trap 'rm -rf "$new_problem"' EXIT
build/bin/package_build --new "$new_problem/first"
build/bin/package_build "$new_problem/first" --out build/package-new
