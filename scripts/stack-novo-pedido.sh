#!/usr/bin/env bash
# A customer places a new order at a store of the running local stack
# (default: the demo store 7); every desk of the store hears "pedido_novo".
#   stack-novo-pedido.sh [loja]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
STACK="${DESK_RUN_DIR:-/tmp/desk-run}/stack"
if [[ ! -f "$STACK/servico.ini" ]]; then
  echo "stack-novo-pedido: the local stack is not up; run scripts/run-desk.sh or scripts/stack-start.sh" >&2
  exit 1
fi
exec "$BUILD/desk-servico" --config "$STACK/servico.ini" --novo-pedido "${1:-7}"
