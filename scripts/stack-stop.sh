#!/usr/bin/env bash
# Stops the local stack: the stand-in of the ordering service and, unless
# only "servico" is asked for, the loopback servers it runs on.
#   stack-stop.sh [servico]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
STACK="${DESK_RUN_DIR:-/tmp/desk-run}/stack"

source "$ROOT/scripts/lib.sh"

stop_pidfile "$STACK/servico.pid" 0.1 desk-servico "$STACK/servico.ini "

if [[ "${1:-}" != servico ]]; then
  bash "$ROOT/scripts/services.sh" stop mariadb rabbitmq cups
fi
