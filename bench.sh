#!/usr/bin/env bash
# Builds the benchmarks (bench/) in build/ and runs them on the offscreen
# platform; not part of the tests. Arguments go to each benchmark, e.g.
#   ./bench.sh --benchmark_filter=Caret
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages
tarvel_build
benches=(editor_buffer_bench status_line_bench panels_bench analysis_bench layout_bench texttools_bench insert_bench)
cmake --build "$TARVEL_BUILD" --target "${benches[@]}"
export QT_QPA_PLATFORM=offscreen
for bench in "${benches[@]}"; do
    "$TARVEL_BUILD/bench/$bench" "$@"
done
