#!/usr/bin/env bash
# Runs one of the three programs against the local stack, for the demo store
# 7: installs what is missing (scripts/setup.sh), builds, starts MariaDB,
# RabbitMQ, CUPS and the stand-in of the ordering service with fresh demo data
# (unless the stack is already up: then the program joins it), and opens the
# program in its working folder. Needs a display (X11 or Wayland).
#   run-desk.sh [desk|db|r210324]     (default desk; db is desk-db, the
#                                      database edition; r210324 is
#                                      desk-r210324, the release 210324)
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
STACK="$RUN/stack"

PROGRAMA="${1:-desk}"
case "$PROGRAMA" in
  desk) BIN=desk ;;
  db) BIN=desk-db ;;
  r210324) BIN=desk-r210324 ;;
  *) echo "usage: run-desk.sh [desk|db|r210324]" >&2; exit 2 ;;
esac

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
run-desk: there is no display (DISPLAY is empty), and the desk is a window.
Run it on a desktop session, or under a virtual X server:
    xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/run-desk.sh $PROGRAMA
(xvfb-run is in the package xvfb, which "bash scripts/setup.sh" installs; the
window is then invisible, and scripts/screenshot.sh takes a picture of it).
MSG
  exit 2
fi

bash "$ROOT/scripts/setup.sh"

configure_build "$BUILD"
cmake --build "$BUILD" -j"$(nproc)" --target "$BIN" desk-servico

# A stack that is up (its stand-in runs and the program's folder is there)
# is joined, so several programs of the store hear the same orders.
if servico_running "$STACK/servico.pid" && [[ -f "$STACK/$PROGRAMA/config.conf" ]]; then
  bash "$ROOT/scripts/services.sh" start mariadb rabbitmq cups
  echo "stack: already up; $BIN joins it (bash scripts/stack-stop.sh, then run again, starts over)"
else
  bash "$ROOT/scripts/stack-start.sh"
fi

cat <<MSG

$BIN opens for store 7 "Pizzaria Bella Napoli" (user bellanapoli), in $STACK/$PROGRAMA.
  - order 1004 is new: the alarm sounds; double-click it, then "Aprovar"
  - a new order:       bash scripts/stack-novo-pedido.sh
  - receipts land in:  $RUN/cups/out/Recibo1.pdf
  - stop the stack:    bash scripts/stack-stop.sh
MSG

cd "$STACK/$PROGRAMA"
export CUPS_SERVER="$RUN/cups/cups.sock"
exec "$BUILD/$BIN"
