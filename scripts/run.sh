#!/usr/bin/env bash
# Builds the optimised libraries and runs the host: it loads the four component
# servers, creates every class they serve and unloads them again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/qrvhost --lib-dir build/release/lib "$@"
