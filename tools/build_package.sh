#!/usr/bin/env bash
# The package's main job: build every program (release), then build the package into ./package
# (tests, reference answers, report.json), judge every submission and compare with problem/manifest.txt.
# Prints the table; the exit status is non-zero when anything differs from the manifest or the
# package cannot be built. Options are passed on to package_build (see --help), e.g. --jobs 2.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" >/dev/null
exec build/bin/package_build --out package "$@"
