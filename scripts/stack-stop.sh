#!/usr/bin/env bash
# Stops the local stack: the stand-in of the ordering service and, unless
# only "servico" is asked for, the loopback servers it runs on.
#   stack-stop.sh [servico]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
STACK="${DESK_RUN_DIR:-/tmp/desk-run}/stack"

PIDF="$STACK/servico.pid"
if [[ -f "$PIDF" ]]; then
  pid="$(cat "$PIDF")"
  # Only our program: a stale file may name a process that reused the id.
  if [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == desk-servico ]]; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$PIDF"
fi

if [[ "${1:-}" != servico ]]; then
  bash "$ROOT/scripts/services.sh" stop mariadb rabbitmq cups
fi
