#!/usr/bin/env bash
# Runs the desk against the local stack, for the demo store 7: installs what
# is missing (scripts/setup.sh), builds, starts MariaDB, RabbitMQ, CUPS and
# the stand-in of the ordering service with fresh demo data, and opens the
# desk in its working folder. Needs a display (X11 or Wayland).
#
# While it runs, place a new demo order from another terminal with
#   bash scripts/stack-novo-pedido.sh
# and stop the stack afterwards with
#   bash scripts/stack-stop.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
RUN="${DESK_RUN_DIR:-/tmp/desk-run}"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<'MSG'
run-desk: there is no display (DISPLAY is empty), and the desk is a window.
Run it on a desktop session, or under a virtual X server:
    xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/run-desk.sh
(xvfb-run is in the package xvfb, which "bash scripts/setup.sh" installs; the
window is then invisible, and scripts/screenshot.sh takes a picture of it).
MSG
  exit 2
fi

bash "$ROOT/scripts/setup.sh"

configure_build "$BUILD"
cmake --build "$BUILD" -j"$(nproc)" --target desk desk-servico

bash "$ROOT/scripts/stack-start.sh"

cat <<MSG

The desk opens for store 7 "Pizzaria Bella Napoli" (user bellanapoli).
  - order 1004 is new: the alarm sounds; double-click it, then "Aprovar"
  - a new order:       bash scripts/stack-novo-pedido.sh
  - receipts land in:  $RUN/cups/out/Recibo1.pdf
  - stop the stack:    bash scripts/stack-stop.sh
MSG

cd "$RUN/stack/desk"
export CUPS_SERVER="$RUN/cups/cups.sock"
exec "$BUILD/desk"
