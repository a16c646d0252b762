#!/usr/bin/env bash
# Installs what is missing for building and running, builds what it starts
# (the editor, tarvel-cli and the example templates; no tests), and starts the
# editor; arguments are passed on (a quest file to open).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
tarvel_install_packages
TARVEL_TESTING=OFF tarvel_build tarvel tarvel-cli tarvel_templates
exec "$TARVEL_BUILD/src/tarvel" "$@"
