#!/usr/bin/env bash
# Takes the README's picture of the desk's main window with the demo orders:
# starts the local stack, runs the desk under a virtual X server, waits for
# the log-in and the first list, and saves the window as PNG.
#   screenshot.sh [output.png]      (default docs/desk.png)
# Builds in $BUILD_DIR (default <repo>/build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
RUN="${DESK_RUN_DIR:-/tmp/desk-run}"
OUT="$(realpath -m "${1:-$ROOT/docs/desk.png}")"
# The log-in comes 300 ms after start, the list with the first supervisor
# tick 5 s later; a few seconds more let the window settle.
ESPERA="${DESK_SCREENSHOT_WAIT:-9}"

[[ -f "$BUILD/CMakeCache.txt" ]] || configure_build "$BUILD"
cmake --build "$BUILD" --target desk desk-servico
bash "$ROOT/scripts/stack-start.sh"
mkdir -p "$(dirname "$OUT")"

cd "$RUN/stack/desk"
export CUPS_SERVER="$RUN/cups/cups.sock"
export QT_GSTREAMER_PLAYBIN_AUDIOSINK=fakesink
export DESK_BIN="$BUILD/desk" DESK_OUT="$OUT" DESK_WAIT="$ESPERA"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$DESK_BIN" >desk.log 2>&1 &
  pid=$!
  sleep "$DESK_WAIT"
  # The main window is the one titled "MainWindow" (no window manager here,
  # so the picture holds the window without a frame).
  import -window MainWindow "$DESK_OUT"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
# The loopback servers stay up for whoever else uses them; the stand-in goes.
bash "$ROOT/scripts/stack-stop.sh" servico
echo "screenshot: $OUT"
