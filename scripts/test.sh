#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
#   scripts/test.sh              the Release build in build/
#   scripts/test.sh --sanitize   the tests built with AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#                                (no benchmarks); SANITIZE_TESTS, a CTest regex, limits the suites built and run
# Further arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  shift
fi
scripts/deps.sh
JOBS=${JOBS:-$(nproc)}
if [ "$SANITIZE" -eq 0 ]; then
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$BUILD_DIR" -j "$JOBS"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
  exit 0
fi

BUILD_DIR=${BUILD_DIR:-build-asan}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRA_SANITIZE=ON -DVELTRA_BUILD_BENCHMARKS=OFF
if [ -n "${SANITIZE_TESTS:-}" ]; then
  # Only the chosen suites (the app and its host are not needed by any test).
  mapfile -t targets < <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_tests\): .*/\1/p' |
    grep -E "$SANITIZE_TESTS" | sort -u)
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
  set -- -R "$SANITIZE_TESTS" "$@"
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
SUPP="$PWD/scripts/sanitizers"
# Instrumented code runs several times slower: the tests' waits stretch to match.
export VELTRA_TEST_TIMEOUT_SCALE=${VELTRA_TEST_TIMEOUT_SCALE:-4}
# The killed-flush suite kills two hundred child processes in the plain build; instrumented, forty
# kills at random moments keep its point within the run's time.
export VELTRA_KILLED_FLUSH_RUNS=${VELTRA_KILLED_FLUSH_RUNS:-40}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$SUPP/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
