#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) into build-run and starts
# it on the sample tables, or with the options and files given. The program
# runs in the caller's directory, so names are taken as the caller meant them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-run"
# Build messages go to standard error: --print writes its printout to
# standard output.
"$root/tools/deps.sh" run >&2
if [ ! -f "$out/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S "$root" -B "$out" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF >&2
fi
cmake --build "$out" --target tavo >&2
if [ $# -gt 0 ]; then exec "$out/tavo" "$@"; fi
# No names of the caller's to keep: the samples open from the repository's
# root, so that their window titles stay short.
cd "$root"
exec "$out/tavo" samples/*.dbf
