#!/usr/bin/env bash
# A RabbitMQ node on loopback for the tests and the local stack.
#   service-rabbitmq.sh start | stop | status | filas
# Data, logs and the Erlang cookie live under $DESK_RUN_DIR/rabbitmq, so the
# node never touches the system's own broker files. Start is idempotent.
#
# The defaults match tests/support/testenv.h. A second node (the reconnect
# test stops and starts one without disturbing the shared broker) is chosen by
#   DESK_RABBITMQ_NAME=<name> DESK_AMQP_PORT=<port>
# and keeps its data under $DESK_RUN_DIR/rabbitmq-<name>.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmd="${1:?usage: service-rabbitmq.sh start|stop|status|filas}"

RUN="${DESK_RUN_DIR:-/tmp/desk-run}"
NAME="${DESK_RABBITMQ_NAME:-desk}"
PORT="${DESK_AMQP_PORT:-5672}"
VHOST="${DESK_AMQP_VHOST:-desk}"
AMQP_USER="${DESK_AMQP_USER:-desk}"
AMQP_PASS="${DESK_AMQP_PASSWORD:-desk}"

if [[ "$NAME" == desk ]]; then DATA="$RUN/rabbitmq"; else DATA="$RUN/rabbitmq-$NAME"; fi
NODE="$NAME@localhost"
BIN=/usr/lib/rabbitmq/bin
[[ -x "$BIN/rabbitmq-server" ]] || BIN="$(dirname "$(command -v rabbitmq-server)")"

# Everything the node and the CLI read comes from here, never from
# /etc/rabbitmq or /var/lib/rabbitmq. The node runs as the calling user.
export HOME="$DATA/home"
export RABBITMQ_NODENAME="$NODE"
export RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
export RABBITMQ_NODE_PORT="$PORT"
export RABBITMQ_DIST_PORT="$((PORT + 20000))"
export RABBITMQ_MNESIA_BASE="$DATA/mnesia"
export RABBITMQ_LOG_BASE="$DATA/log"
export RABBITMQ_PID_FILE="$DATA/node.pid"
export RABBITMQ_CONF_ENV_FILE="$DATA/rabbitmq-env.conf"
export RABBITMQ_CONFIG_FILE="$DATA/rabbitmq.conf"
export RABBITMQ_ADVANCED_CONFIG_FILE="$DATA/advanced.config"
export RABBITMQ_ENABLED_PLUGINS_FILE="$DATA/enabled_plugins"
export RABBITMQ_PLUGINS_EXPAND_DIR="$DATA/plugins-expand"
export RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
export ERL_EPMD_ADDRESS=127.0.0.1

ctl() { "$BIN/rabbitmqctl" -n "$NODE" "$@"; }

running() { ctl ping >/dev/null 2>&1; }

port_busy() { ss -Hltn "sport = :$PORT" 2>/dev/null | grep -q .; }
port_free() { ! port_busy; }

log() { echo "rabbitmq[$NAME]: $*"; }

prepare() {
  mkdir -p "$HOME" "$RABBITMQ_LOG_BASE" "$RABBITMQ_PLUGINS_EXPAND_DIR"
  : > "$RABBITMQ_CONF_ENV_FILE"
  printf '[].\n' > "$RABBITMQ_ENABLED_PLUGINS_FILE"
  printf '[].\n' > "$RABBITMQ_ADVANCED_CONFIG_FILE"
  # No guest account and no default vhost: the tests log in as the desk user.
  cat > "$RABBITMQ_CONFIG_FILE" <<EOF
listeners.tcp.1 = 127.0.0.1:$PORT
default_vhost = $VHOST
default_user = $AMQP_USER
default_pass = $AMQP_PASS
default_permissions.configure = .*
default_permissions.read = .*
default_permissions.write = .*
loopback_users = none
EOF
  # A fresh database every start: on an empty database the broker itself
  # creates the vhost and the user above with all permissions on it, which
  # spares three slow rabbitmqctl calls, and nothing an earlier run left over
  # (queues, accounts) can leak into the tests.
  rm -rf "$RABBITMQ_MNESIA_BASE"
}

# The system's own broker (started by the package) would hold the port.
free_port() {
  port_busy || return 0
  if [[ "$PORT" == 5672 ]] && command -v service >/dev/null 2>&1; then
    log "port $PORT is taken, stopping the system broker"
    service rabbitmq-server stop >/dev/null 2>&1 || true
  fi
  wait_until 20 0.5 port_free && return 0
  log "port $PORT is still taken by another program"
  return 1
}

start() {
  if running; then
    log "already running"
    return 0
  fi
  free_port
  prepare
  log "starting $NODE on 127.0.0.1:$PORT"
  "$BIN/rabbitmq-server" -detached
  # await_startup fails at once until the node has registered with epmd.
  local deadline=$((SECONDS + 90))
  until ctl await_startup --timeout 30 >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      log "did not start; see $RABBITMQ_LOG_BASE"
      return 1
    fi
    sleep 0.5
  done
  log "ready"
}

stop() {
  if running; then
    log "stopping $NODE"
    ctl shutdown >/dev/null 2>&1 || true
  fi
  # Refuses while another node is still registered, which is what we want.
  epmd -kill >/dev/null 2>&1 || true
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  status)
    if running; then log "running on 127.0.0.1:$PORT"; else log "stopped"; exit 1; fi ;;
  # The queues of the vhost, one a line: name, tab, number of consumers.
  filas) ctl list_queues -p "$VHOST" --quiet --no-table-headers name consumers ;;
  *) echo "usage: service-rabbitmq.sh start|stop|status|filas" >&2; exit 2 ;;
esac
