#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything (the
# benchmarks too, so that they keep compiling) and runs every test through
# ctest on the offscreen platform. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages "${TARVEL_TEST_PACKAGES[@]}"
if [ -d "$TARVEL_ROOT/.git" ] || git -C "$TARVEL_ROOT" rev-parse >/dev/null 2>&1; then
    tarvel_check_format
fi
TARVEL_TESTING=ON tarvel_build
cmake --build "$TARVEL_BUILD" --parallel "$(nproc)" --target benchmarks
cd "$TARVEL_BUILD"
log="$TARVEL_BUILD/Testing/test-output.log"
mkdir -p "$(dirname "$log")"
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --output-log "$log" --parallel "$(nproc)" "$@" || status=$?
# What did not run: GoogleTest cases ctest marks skipped, and Qt Test functions
# that skipped inside a window test.
skipped=$(grep -c '(Skipped)' "$log" || true)
qskipped=$(grep -c '^SKIP   : ' "$log" || true)
echo "Skipped: $skipped tests, and $qskipped functions of window tests (see $log)."
exit "$status"
