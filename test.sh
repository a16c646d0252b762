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
mkdir -p Testing
status=0
# With pipefail, the pipe fails as ctest does.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@" | tee Testing/ctest-summary.log || status=$?
# What did not run: GoogleTest cases ctest marks skipped, and Qt Test functions
# that skipped inside a window test (ctest keeps every test's output in
# LastTest.log).
skipped=$(grep -c '(Skipped)' Testing/ctest-summary.log || true)
qskipped=$(grep -c '^SKIP   : ' Testing/Temporary/LastTest.log || true)
echo "Skipped: $skipped tests, and $qskipped functions of window tests."
exit "$status"
