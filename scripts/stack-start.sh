#!/usr/bin/env bash
# Starts the local stack the desk runs against: MariaDB, RabbitMQ and CUPS on
# loopback (scripts/service-*.sh), the demo database, the stand-in of the
# ordering service (desk-servico) and, for the demo store, a working folder
# per program with its config.conf (in that program's layout) and desk.ini.
# Run again to start over with fresh demo data.
#
# Folders: $DESK_RUN_DIR (default /tmp/desk-run)/stack holds servico.ini,
# servico.log and the working folders "desk", "db" (desk-db) and "r210324"
# (desk-r210324); receipts land as PDF files in $DESK_RUN_DIR/cups/out. The
# programs come from $BUILD_DIR (default <repo>/build).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"
RUN="${DESK_RUN_DIR:-/tmp/desk-run}"
STACK="$RUN/stack"
PORT="${DESK_SERVICO_PORT:-8080}"
SERVICO="$BUILD/desk-servico"

# The demo store of sql/demo.sql and the API key of this stack.
LOJA_USUARIO=bellanapoli
LOJA_SENHA=pizza123
CHAVE_API="${DESK_DEMO_API_KEY:-demo-loja-7}"

if [[ ! -x "$SERVICO" ]]; then
  echo "stack: $SERVICO not found; build first (cmake --build $BUILD)" >&2
  exit 1
fi

bash "$ROOT/scripts/services.sh" start mariadb rabbitmq cups

# The stand-in takes the REST credentials the desk sends from the shipped
# desk.ini, so both sides agree. The stand-in itself reads them there, as the
# desk reads the file (blanks around "=", quotes, escapes), and gives each in
# the form servico.ini reads back as the same text.
ini_valor() { "$SERVICO" --desk-ini "$ROOT/desk.ini" --valor-desk-ini "$1"; }
REST_USER="$(ini_valor rest/user)"
REST_PASS="$(ini_valor rest/password)"

mkdir -p "$STACK"
bash "$ROOT/scripts/stack-stop.sh" servico

cat >"$STACK/servico.ini" <<INI
; Written by scripts/stack-start.sh for the local stack.
[http]
endereco=127.0.0.1
porta=$PORT
base=/prj

[acesso]
usuario=$REST_USER
senha=$REST_PASS
chaveApi=$CHAVE_API

[banco]
host=127.0.0.1
porta=${DESK_DB_PORT:-3307}
nome=desk_demo
usuario=${DESK_DB_USER:-desk}
senha=${DESK_DB_PASSWORD:-desk}

[broker]
host=127.0.0.1
porta=${DESK_AMQP_PORT:-5673}
vhost=${DESK_AMQP_VHOST:-desk}
usuario=${DESK_AMQP_USER:-desk}
senha=${DESK_AMQP_PASSWORD:-desk}

[web]
atrasoAviso=8000
INI

"$SERVICO" --config "$STACK/servico.ini" --preparar-banco

nohup "$SERVICO" --config "$STACK/servico.ini" >"$STACK/servico.log" 2>&1 &
echo $! >"$STACK/servico.pid"
servico_pronto() { grep -q "desk-servico: pronto" "$STACK/servico.log" 2>/dev/null; }
# Ready, or gone (no use waiting then).
servico_pronto_ou_fora() { servico_pronto || ! pid_running "$STACK/servico.pid"; }
wait_until 100 0.1 servico_pronto_ou_fora || true
if ! servico_pronto; then
  echo "stack: desk-servico did not start; see $STACK/servico.log" >&2
  tail -20 "$STACK/servico.log" >&2 || true
  exit 1
fi

# Each program reads config.conf, desk.ini, images/ and sound/ from its
# working folder.
for PROGRAMA in desk db r210324; do
  PASTA="$STACK/$PROGRAMA"
  rm -rf "$PASTA"
  "$SERVICO" --config "$STACK/servico.ini" --gravar-config "$PASTA" --programa "$PROGRAMA" \
    --usuario "$LOJA_USUARIO" --senha "$LOJA_SENHA" --impressoras "Recibo1:"
  cp -r "$ROOT/images" "$ROOT/sound" "$PASTA/"
done

echo "stack: ready"
echo "  service:  http://127.0.0.1:$PORT/prj (log: $STACK/servico.log)"
echo "  programs: working folders $STACK/{desk,db,r210324} (store 7, user $LOJA_USUARIO, password $LOJA_SENHA)"
echo "  receipts: $RUN/cups/out/Recibo1.pdf"
