#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest on the
# offscreen platform. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages
tarvel_build
cd "$TARVEL_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
