#!/usr/bin/env bash
# A longer fuzzing run than the bounded one of tools/check.sh:
#   tools/fuzz.sh [SECONDS] [TARGET]
# builds the fuzzers with clang into build-fuzz, then runs every target of
# fuzz/ (or only TARGET, e.g. table_reader) side by side for SECONDS each
# (default 600) over its seeds, its regressions and the corpus it has grown
# so far in build-fuzz/fuzz-corpus/TARGET. Each run's log is
# build-fuzz/fuzz-TARGET.log; an input that fails is written to
# build-fuzz/fuzz-found/TARGET/. Once its fault is mended, copy that input
# into fuzz/regressions/TARGET/: every test run replays it from then on.
set -uo pipefail
cd "$(dirname "$0")/.."
secs=${1:-600}
only=${2:-}
case "$secs" in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS] [TARGET]" >&2; exit 2 ;; esac
tools/deps.sh || exit 1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  if [ -z "$only" ] || [ "$only" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "tools/fuzz.sh: no target $only (one of: $(basename -s .cpp fuzz/*.cpp | tr '\n' ' '))" >&2
  exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTAVO_FUZZ=ON -DTAVO_SANITIZE=ON -DTAVO_WERROR=ON >/dev/null || exit 1
cmake --build build-fuzz -j "$(nproc)" || exit 1

pids=()
for name in "${targets[@]}"; do
  corpus=build-fuzz/fuzz-corpus/$name found=build-fuzz/fuzz-found/$name
  mkdir -p "$corpus" "$found"
  dirs=("$corpus" "fuzz/seeds/$name")
  [ -d "fuzz/regressions/$name" ] && dirs+=("fuzz/regressions/$name")
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "fuzzing $name for $secs s (log build-fuzz/fuzz-$name.log)"
  build-fuzz/fuzz/fuzz_"$name" -max_total_time="$secs" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$found/" "${dict[@]}" "${dirs[@]}" >"build-fuzz/fuzz-$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then
    log=build-fuzz/fuzz-$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$name: ${runs:-?} inputs, ${rate:-?} a second, no failure"
  else
    status=1
    echo "$name: FAILED, input in build-fuzz/fuzz-found/$name/, see build-fuzz/fuzz-$name.log"
  fi
done
exit $status
