#!/usr/bin/env bash
# Runs every libFuzzer target (the veltra_fuzz_target lines of fuzz/CMakeLists.txt) for SECONDS
# seconds each, FUZZ_JOBS at a time (default: the cores), under ASan + UBSan, from the committed
# corpus:
#   scripts/fuzz_all.sh [SECONDS]        (30 by default)
# A crash or a broken invariant fails the run: the input is written to build-fuzz/crashes/ and the
# end of the target's log is printed. What the fuzzers find on the way goes to a temporary folder,
# so the repository's corpus stays as committed. CI runs this on every submission.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
BUILD_DIR=${BUILD_DIR:-build-fuzz}
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
scripts/deps.sh fuzz
CXX=clang++ cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"

mapfile -t TARGETS < <(grep -oP '^veltra_fuzz_target\(\K[a-z_]+' fuzz/CMakeLists.txt)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$BUILD_DIR/crashes" "$BUILD_DIR/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

run_one() {
  local target=$1
  mkdir -p "$WORK/$target"
  # -timeout: one input taking 10 s counts as a hang.
  if "$BUILD_DIR/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$BUILD_DIR/crashes/$target-" "$WORK/$target" "fuzz/corpus/$target" \
      >"$BUILD_DIR/logs/$target.log" 2>&1; then
    echo "[fuzz] $target: $(grep -oP 'stat::number_of_executed_units: \K[0-9]+' "$BUILD_DIR/logs/$target.log") inputs, no fault"
  else
    echo "[fuzz] $target: FAULT (log: $BUILD_DIR/logs/$target.log)"
    grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$BUILD_DIR/logs/$target.log" | head -20
    return 1
  fi
}
export -f run_one
export BUILD_DIR SECONDS_EACH WORK

start=$SECONDS
status=0
printf '%s\n' "${TARGETS[@]}" | xargs -P "$FUZZ_JOBS" -I{} bash -c 'run_one "$@"' _ {} || status=1
echo "[fuzz] ${#TARGETS[@]} targets, ${SECONDS_EACH} s each, ${FUZZ_JOBS} at a time: $((SECONDS - start)) s"
exit $status
