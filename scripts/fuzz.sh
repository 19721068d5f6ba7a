#!/usr/bin/env bash
# Runs one libFuzzer target under ASan + UBSan for SECONDS seconds:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options, e.g. -runs=1000000]
# Targets: school_qr_payload json_records content_disposition file_names xlsx_text student_import
# payroll_formula money_amount quill_delta.
# The seed corpus fuzz/corpus/TARGET is read, new inputs go to build-fuzz/corpus/TARGET (the repo's stays
# small); a crashing input is written to build-fuzz/crashes/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
TARGET=$1
SECONDS_TO_RUN=$2
shift 2
scripts/deps.sh fuzz
BUILD_DIR=${BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
CXX=clang++ cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "$TARGET"
mkdir -p "$BUILD_DIR/corpus/$TARGET" "$BUILD_DIR/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# -timeout: one input taking 10 s counts as a hang.
exec "$BUILD_DIR/$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$BUILD_DIR/crashes/$TARGET-" "$@" "$BUILD_DIR/corpus/$TARGET" "fuzz/corpus/$TARGET"
