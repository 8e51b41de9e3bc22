#!/usr/bin/env bash
# Every test built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (build-asan) and run by CTest against the test servers,
# as scripts/test.sh runs the ordinary build. Any memory error or undefined
# behaviour ends the program that met it with a report, so its test fails.
# Leaks are scripts/leakcheck.sh's business: Qt, GStreamer and fontconfig keep
# memory for the whole process, which LeakSanitizer would report at every exit.
#
#   scripts/sanitize.sh [ctest arguments...]
#
# Slower than the ordinary run (several minutes to build, twice as long to
# test), so CI does not run it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${SANITIZE_BUILD_DIR:-$ROOT/build-asan}"

bash "$ROOT/scripts/setup.sh"

configure_build "$BUILD" -DDESK_SANITIZE=ON -DDESK_SANITIZE_UB=ON
cmake --build "$BUILD" -j"$(nproc)"

# Only the servers this run starts are stopped at its end.
trap stop_own_services EXIT
start_own_services

export ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

cd "$BUILD"
ctest --output-on-failure --no-tests=error -j"${CTEST_JOBS:-4}" "$@"
