#!/usr/bin/env bash
# The whole test run, as CI runs it: installs what is missing, builds with
# warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every unit and end-to-end test through CTest, runs the suites of the
# threaded layers once more under ThreadSanitizer, then builds the fuzzers
# with clang and gives each a bounded run over its seed corpus.
set -uo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh || exit 1
jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LANG=C.UTF-8 LC_ALL=C.UTF-8

passed=0 failed=0 skipped=0
count() {  # add up one ctest log's closing line and its list of skipped tests
  local line; line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then return; fi
  local total fail skip
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  fail=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  # ctest counts a skipped test among the passed ones and lists it apart.
  skip=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$1")
  passed=$((passed + total - fail - skip)); failed=$((failed + fail)); skipped=$((skipped + skip))
}
skips() {  # one line for each skipped test of a build: its name and why
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^\[ RUN      \] / { name = $4 }
       /: Skipped$/ { getline why; print "skipped: " name ": " why }' "$log"
}

status=0
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTAVO_SANITIZE=ON -DTAVO_WERROR=ON || exit 1
cmake --build build-check -j "$jobs" || exit 1
ctest --test-dir build-check -j "$jobs" --output-on-failure --timeout 600 2>&1 | tee build-check/ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build-check/ctest.log
skips build-check

# The layers that run worker threads (the block reader, the selection built
# behind the screen, the passes and windows that use them) have their tests
# run once more under ThreadSanitizer, in a build of just those suites, and
# so has the screen layer's test of the character tables that the
# printouts' workers share.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DTAVO_TSAN=ON -DTAVO_WERROR=ON -DTAVO_BENCH=OFF || exit 1
cmake --build build-tsan -j "$jobs" --target tavo_data_tests tavo_docs_tests tavo_app_tests \
      tavo_screen_tests || exit 1
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600 \
        -L '^(data|docs|app)$' -E '^data_samples_current$' 2>&1 | tee build-tsan/ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
# Listed now: the next run's log takes the place of this one's.
skips build-tsan
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --test-dir build-tsan --output-on-failure --timeout 600 \
        -R '^UStr[.]KindsAndStandInsOnManyThreadsAtOnce$' 2>&1 | tee build-tsan/ctest-screen.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build-tsan/ctest.log
count build-tsan/ctest-screen.log
skips build-tsan

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTAVO_FUZZ=ON -DTAVO_SANITIZE=ON -DTAVO_WERROR=ON || exit 1
cmake --build build-fuzz -j "$jobs" || exit 1
ctest --test-dir build-fuzz -j "$jobs" --output-on-failure -L fuzz 2>&1 | tee build-fuzz/ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build-fuzz/ctest.log
skips build-fuzz

echo "all: $passed passed, $failed failed, $skipped skipped"
exit $status
