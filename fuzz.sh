#!/usr/bin/env bash
# Builds the player's fuzz target with clang (-fsanitize=fuzzer,address,undefined)
# in build-fuzz/ and runs it; not part of the tests. Seeds: the shared real quests
# and the small quests of the player's rule tests.
#   ./fuzz.sh            # ten minutes
#   ./fuzz.sh 3600       # an hour
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
seconds="${1:-600}"
tarvel_install_packages clang libclang-rt-14-dev

build="$TARVEL_ROOT/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$TARVEL_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DTARVEL_FUZZ=ON -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
        >/dev/null
fi
cmake --build "$build" --target fuzz_player

corpus="$build/corpus"
mkdir -p "$corpus" "$build/crashes"
shared="$TARVEL_ROOT/../shared/quests"
if [ -d "$shared" ]; then
    cp -n "$shared"/*.qst "$corpus"/ 2>/dev/null || true
fi
# Every "-- quest" block of the rule tests becomes one seed file.
awk -v dir="$corpus" '
    /^== /            { name = substr($0, 4) }
    /^-- quest$/      { file = dir "/rule_" name ".qst"; printf "" > file; inside = 1; next }
    /^-- transcript$/ { inside = 0; close(file) }
    inside            { print >> file }
' "$TARVEL_ROOT/tests/player/urq_rules.txt"

cd "$build/crashes"
"$build/fuzz/fuzz_player" "$corpus" \
    -dict="$TARVEL_ROOT/fuzz/urq.dict" -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1
