#!/usr/bin/env bash
# A private MariaDB server on loopback for the tests and the local stack, with
# its data under $DESK_RUN_DIR/mariadb. start | stop | status
set -euo pipefail
source "$(dirname "$0")/lib.sh"
RUN="${DESK_RUN_DIR:-/tmp/desk-run}/mariadb"
PORT="${DESK_DB_PORT:-3307}"
SOCK="$RUN/mysqld.sock"
PIDF="$RUN/mysqld.pid"
DB_USER="${DESK_DB_USER:-desk}"
DB_PASS="${DESK_DB_PASSWORD:-desk}"

running() { pid_ours "$PIDF" mariadbd "--datadir=$RUN/data "; }
answers() { client -e "select 1" >/dev/null 2>&1; }
client() { mariadb --no-defaults --protocol=socket -S "$SOCK" -uroot "$@"; }

start() {
  if running; then echo "mariadb: já em execução (porta $PORT)"; return 0; fi
  mkdir -p "$RUN"
  if [[ ! -d "$RUN/data/mysql" ]]; then
    mariadb-install-db --no-defaults --auth-root-authentication-method=socket \
      --datadir="$RUN/data" --user=root >"$RUN/install.log" 2>&1
  fi
  mariadbd --no-defaults --user=root --datadir="$RUN/data" --bind-address=127.0.0.1 \
    --port="$PORT" --socket="$SOCK" --pid-file="$PIDF" --skip-name-resolve \
    --log-error="$RUN/error.log" --innodb-buffer-pool-size=64M --max-connections=500 >/dev/null 2>&1 &
  if ! wait_until 200 0.1 answers; then
    echo "mariadb: não iniciou; veja $RUN/error.log" >&2
    tail -20 "$RUN/error.log" >&2 || true
    return 1
  fi
  # The desk connects by TCP as 127.0.0.1; tools may come as localhost.
  client <<SQL
CREATE USER IF NOT EXISTS '$DB_USER'@'localhost' IDENTIFIED BY '$DB_PASS';
CREATE USER IF NOT EXISTS '$DB_USER'@'127.0.0.1' IDENTIFIED BY '$DB_PASS';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'localhost';
GRANT ALL PRIVILEGES ON *.* TO '$DB_USER'@'127.0.0.1';
FLUSH PRIVILEGES;
SQL
  echo "mariadb: pronto em 127.0.0.1:$PORT"
}

stop() { stop_pidfile "$PIDF" 0.1 mariadbd "--datadir=$RUN/data "; }

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) running && echo "mariadb: em execução" || { echo "mariadb: parado"; exit 1; } ;;
  *) echo "uso: $0 start|stop|status" >&2; exit 2 ;;
esac
