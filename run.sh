#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor; arguments are passed on
# (a quest file to open).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages
tarvel_build
exec "$TARVEL_BUILD/src/tarvel" "$@"
