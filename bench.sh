#!/usr/bin/env bash
# Builds the benchmarks (bench/) in build/ and runs them on the offscreen
# platform; not part of the tests. Arguments go to each benchmark, e.g.
#   ./bench.sh --benchmark_filter=Caret
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages "${TARVEL_TEST_PACKAGES[@]}"
tarvel_build
cmake --build "$TARVEL_BUILD" --target benchmarks
export QT_QPA_PLATFORM=offscreen
for bench in "$TARVEL_BUILD"/bench/*_bench; do
    "$bench" "$@"
done
