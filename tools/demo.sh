#!/usr/bin/env bash
# The terminal's demo: builds DorvTerm and the demo board, then runs tools/demo-run.sh,
# which prepares the demo directory (keeping what the user changed there), starts the
# board on 127.0.0.1 and runs dorvterm in this terminal. Call the board with
# ATDT555-1234 and Enter; leave with Alt-X.
#   --fresh             starts over with the demo's own settings
#   DORV_DEMO_DIR=DIR   where the demo's files go (default: build/demo)
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target dorvterm dorvcfg dorvscom dorv_demobbs dorv_democonfig dorvzdb >/dev/null

exec bash tools/demo-run.sh "$@"
