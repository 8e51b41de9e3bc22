#!/usr/bin/env bash
# Stops the local stack: the stand-in of the ordering service and, unless
# only "servico" is asked for, the loopback servers it runs on.
#   stack-stop.sh [servico]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
STACK="${DESK_RUN_DIR:-/tmp/desk-run}/stack"

source "$ROOT/scripts/lib.sh"

PIDF="$STACK/servico.pid"
if servico_running "$PIDF"; then
  stop_pidfile "$PIDF" 0.1
fi
rm -f "$PIDF"

if [[ "${1:-}" != servico ]]; then
  bash "$ROOT/scripts/services.sh" stop mariadb rabbitmq cups
fi
