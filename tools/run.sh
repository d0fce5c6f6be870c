#!/usr/bin/env bash
# Builds TAVO and starts it on the sample tables (or on the files given).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh --run-only
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavo
if [ $# -gt 0 ]; then exec build/tavo "$@"; fi
exec build/tavo samples/*.dbf
