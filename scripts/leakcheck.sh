#!/usr/bin/env bash
# Leak check of the desk's fast loop: runs tests/bench/bench_ticks (a logged-in
# main window, receiver up, a heartbeat handed to the publisher every tick,
# the supervisor every 17th tick) for a few ticks and for many, and compares
# what the leak checker finds at exit. Memory that Qt, GStreamer or fontconfig
# keep for the whole process is the same in both runs; memory that grows with
# the number of ticks is a leak of the loop.
#
#   scripts/leakcheck.sh [lsan|valgrind] [ticks]     (lsan, 1000 by default)
#
# lsan builds bench_ticks with AddressSanitizer/LeakSanitizer in its own
# folder (build-leak); valgrind uses an ordinary build (build-leak-vg) and
# takes much longer. Starts the test broker if it is not running.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MODE="${1:-lsan}"
TICKS="${2:-1000}"
source "$ROOT/scripts/lib.sh"
FEW=10
SLACK=1024   # bytes; allocation noise of libraries between two runs

case "$MODE" in
  lsan) BUILD="${LEAK_BUILD_DIR:-$ROOT/build-leak}"; SAN=ON ;;
  valgrind) BUILD="${LEAK_BUILD_DIR:-$ROOT/build-leak-vg}"; SAN=OFF ;;
  *) echo "usage: $0 [lsan|valgrind] [ticks]" >&2; exit 2 ;;
esac

configure_build "$BUILD" -DDESK_SANITIZE="$SAN" >/dev/null
cmake --build "$BUILD" --target bench_ticks -j"$(nproc)" >/dev/null

bash "$ROOT/scripts/services.sh" start rabbitmq >/dev/null

export QT_QPA_PLATFORM=offscreen QT_GSTREAMER_PLAYBIN_AUDIOSINK=fakesink LC_ALL=C.UTF-8
LOGS="$(mktemp -d)"
trap 'rm -rf "$LOGS"' EXIT

# Prints the leaked bytes of one run.
run() {
  local n="$1" log="$LOGS/$1.log"
  if [[ "$MODE" == lsan ]]; then
    ASAN_OPTIONS=detect_leaks=1:exitcode=0 LSAN_OPTIONS=exitcode=0 \
      "$BUILD/tests/bench_ticks" "$n" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
    grep -Eo 'SUMMARY: AddressSanitizer: [0-9]+ byte' "$log" | grep -Eo '[0-9]+' || echo 0
  else
    valgrind --leak-check=full --show-leak-kinds=definite,indirect --num-callers=30 \
      "$BUILD/tests/bench_ticks" "$n" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
    local d i
    d="$(grep -Eo 'definitely lost: [0-9,]+' "$log" | grep -Eo '[0-9,]+' | tr -d , || echo 0)"
    i="$(grep -Eo 'indirectly lost: [0-9,]+' "$log" | grep -Eo '[0-9,]+' | tr -d , || echo 0)"
    echo $(( ${d:-0} + ${i:-0} ))
  fi
}

few="$(run "$FEW")"
many="$(run "$TICKS")"
grep -h 'ticks em' "$LOGS/$FEW.log" "$LOGS/$TICKS.log" || true
echo "leakcheck ($MODE): $FEW ticks -> $few bytes lost at exit; $TICKS ticks -> $many bytes"
if (( many > few + SLACK )); then
  echo "leakcheck: memory lost grows with the ticks; report of the long run:"
  sed -n '/ERROR: LeakSanitizer\|definitely lost in/,$p' "$LOGS/$TICKS.log" | head -120
  exit 1
fi
echo "leakcheck: no leak that grows with the fast loop"
