#!/usr/bin/env bash
# A RabbitMQ node on loopback for the tests and the local stack.
#   service-rabbitmq.sh start | stop | status | filas | ctl <rabbitmqctl arguments>
# Data, logs, the Erlang cookie and crash dumps live under $DESK_RUN_DIR/rabbitmq,
# so the node never touches the system's own broker files. Start is idempotent.
#
# The defaults match tests/support/testenv.h. A second node (the reconnect
# test stops and starts one without disturbing the shared broker) is chosen by
#   DESK_RABBITMQ_NAME=<name> DESK_AMQP_PORT=<port>
# and keeps its data under $DESK_RUN_DIR/rabbitmq-<name>.
#
# Each node has ports of its own beside its AMQP port <port>: its Erlang
# distribution on DESK_AMQP_DIST_PORT (default <port> + 20000), its own
# epmd (the Erlang port mapper) on DESK_AMQP_EPMD_PORT (default <port> +
# 11000), which this script starts with the node and stops with it, and the
# range of eleven ports from DESK_AMQP_CTL_PORT (default <port> + 30000) on
# which each rabbitmqctl run against it listens for the node's answers. epmd runs
# in a session of its own, as the node does: closing the terminal that started
# them, or cancelling the job, ends neither. The system's broker (5672) and
# epmd (4369) are never used, and nothing this script did not start is ever
# stopped.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

cmd="${1:?usage: service-rabbitmq.sh start|stop|status|filas|ctl}"

RUN="${DESK_RUN_DIR:-/tmp/desk-run}"
NAME="${DESK_RABBITMQ_NAME:-desk}"
PORT="${DESK_AMQP_PORT:-5673}"
VHOST="${DESK_AMQP_VHOST:-desk}"
AMQP_USER="${DESK_AMQP_USER:-desk}"
AMQP_PASS="${DESK_AMQP_PASSWORD:-desk}"

if [[ "$NAME" == desk ]]; then DATA="$RUN/rabbitmq"; else DATA="$RUN/rabbitmq-$NAME"; fi
NODE="$NAME@localhost"
BIN=/usr/lib/rabbitmq/bin
[[ -x "$BIN/rabbitmq-server" ]] || BIN="$(dirname "$(command -v rabbitmq-server)")"
EPMD_PORT="${DESK_AMQP_EPMD_PORT:-$((PORT + 11000))}"
EPMD_PIDF="$DATA/epmd.pid"

# Everything the node and the CLI read comes from here, never from
# /etc/rabbitmq or /var/lib/rabbitmq. The node runs as the calling user.
export HOME="$DATA/home"
export RABBITMQ_NODENAME="$NODE"
export RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
export RABBITMQ_NODE_PORT="$PORT"
export RABBITMQ_DIST_PORT="${DESK_AMQP_DIST_PORT:-$((PORT + 20000))}"
# Left to RabbitMQ, every CLI listens on 35672-35682, whichever node it asks:
# the CLIs of every checkout on the machine would share those eleven ports.
export RABBITMQ_CTL_DIST_PORT_MIN="${DESK_AMQP_CTL_PORT:-$((PORT + 30000))}"
export RABBITMQ_CTL_DIST_PORT_MAX="$((RABBITMQ_CTL_DIST_PORT_MIN + 10))"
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
export ERL_EPMD_PORT="$EPMD_PORT"
# Only this script starts the node's epmd. Any Erlang program started with
# this environment would otherwise start one of its own (epmd -daemon) when
# none answers, one that nobody stops: the CLI, and the node itself, which
# looks for its epmd every minute and, finding it gone, starts a new one
# through a helper erl and registers again.
export ERL_FLAGS="${ERL_FLAGS:-} -start_epmd false"
# A crashing node leaves its dump with its logs, never in the folder the
# script was run from.
export ERL_CRASH_DUMP="$RABBITMQ_LOG_BASE/erl_crash.dump"

# The CLI writes its cookie into $HOME and the node its logs: both folders
# exist before any Erlang program runs (a CLI without its home folder
# crashes, dumping 900 KB of crash report).
mkdir -p "$HOME" "$RABBITMQ_LOG_BASE" "$RABBITMQ_PLUGINS_EXPAND_DIR"

log() { echo "rabbitmq[$NAME]: $*"; }

if ((RABBITMQ_CTL_DIST_PORT_MAX > 65535)); then
  log "no ports $RABBITMQ_CTL_DIST_PORT_MIN-$RABBITMQ_CTL_DIST_PORT_MAX for rabbitmqctl; choose them with DESK_AMQP_CTL_PORT"
  exit 1
fi

# The CLI's own crashes are of no use to anyone: no dump at all.
ctl() { ERL_CRASH_DUMP=/dev/null ERL_CRASH_DUMP_SECONDS=0 "$BIN/rabbitmqctl" -n "$NODE" "$@"; }

# The node's epmd answers. Asked of epmd itself: the CLI would start an epmd
# of its own when none answers, one that nobody would stop.
epmd_up() { epmd -names >/dev/null 2>&1; }
epmd_unused() { ! epmd -names 2>/dev/null | grep -q '^name '; }

running() { epmd_up && ctl ping >/dev/null 2>&1; }

# The node this script started, named by its pid file and known by its home
# folder in its command line. It stays ours when its epmd is gone, though no
# CLI can reach it by name then.
node_ours() { pid_ours "$RABBITMQ_PID_FILE" beam.smp "-home $HOME "; }

port_busy() { ss -Hltn "sport = :$1" 2>/dev/null | grep -q .; }

start_epmd() {
  epmd_up && return 0
  if port_busy "$EPMD_PORT"; then
    log "port $EPMD_PORT (this node's epmd) is taken by another program"
    return 1
  fi
  # In a session of its own: as a child of this script it stayed in the
  # caller's process group, and the hang-up of a closed terminal (or the
  # signal of a cancelled job) killed it under its node. The script's
  # background child is never a group leader, so setsid runs epmd in this
  # very process (no fork) and $! is epmd's pid.
  setsid epmd -port "$EPMD_PORT" -address 127.0.0.1 </dev/null >"$RABBITMQ_LOG_BASE/epmd.log" 2>&1 &
  echo $! >"$EPMD_PIDF"
  if ! wait_until 50 0.1 epmd_up; then
    log "epmd did not start on 127.0.0.1:$EPMD_PORT; see $RABBITMQ_LOG_BASE/epmd.log"
    return 1
  fi
}

# Only the epmd this script started, and only once no node is registered
# with it any longer.
stop_epmd() {
  if ! pid_ours "$EPMD_PIDF" epmd "-port $EPMD_PORT "; then
    rm -f "$EPMD_PIDF"
    return 0
  fi
  if wait_until 20 0.1 epmd_unused; then
    stop_pidfile "$EPMD_PIDF" 0.05 epmd "-port $EPMD_PORT "
  else
    log "epmd on 127.0.0.1:$EPMD_PORT still has nodes registered; left running"
  fi
}

prepare() {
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

start() {
  if running; then
    log "already running"
    return 0
  fi
  # Our node that lost its epmd can never be reached again: a fresh one
  # takes its place.
  if node_ours; then
    stop_orphan
  fi
  # Whatever holds the ports is someone else's: reported, never stopped.
  local p
  for p in "$PORT" "$RABBITMQ_DIST_PORT"; do
    if port_busy "$p"; then
      log "port $p is taken by another program; choose other ports with DESK_AMQP_PORT"
      return 1
    fi
  done
  start_epmd
  prepare
  log "starting $NODE on 127.0.0.1:$PORT"
  "$BIN/rabbitmq-server" -detached
  # await_startup fails at once until the node has registered with epmd.
  local deadline=$((SECONDS + 90))
  until ctl await_startup --timeout 30 >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      log "did not start; see $RABBITMQ_LOG_BASE"
      stop
      return 1
    fi
    sleep 0.5
  done
  log "ready"
}

# Our node that no CLI reaches (its epmd is gone): asked to end by its pid,
# as the system asks at shutdown (SIGTERM makes the node stop cleanly).
stop_orphan() {
  log "stopping $NODE (pid $(cat "$RABBITMQ_PID_FILE")), which lost its epmd"
  stop_pidfile "$RABBITMQ_PID_FILE" 0.2 beam.smp "-home $HOME "
}

stop() {
  if running; then
    log "stopping $NODE"
    ctl shutdown >/dev/null 2>&1 || true
  fi
  if node_ours; then
    stop_orphan
  fi
  stop_epmd
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  status)
    if running; then
      log "running on 127.0.0.1:$PORT"
    elif node_ours; then
      log "running without its epmd (127.0.0.1:$EPMD_PORT), out of reach; stop it with: service-rabbitmq.sh stop"
      exit 1
    else
      log "stopped"
      exit 1
    fi ;;
  # The queues of the vhost, one a line: name, tab, number of consumers.
  filas)
    running || { log "stopped"; exit 1; }
    ctl list_queues -p "$VHOST" --quiet --no-table-headers name consumers ;;
  # rabbitmqctl against this node, for the tests that act as its operator.
  ctl)
    shift
    running || { log "stopped"; exit 1; }
    ctl "$@" ;;
  *) echo "usage: service-rabbitmq.sh start|stop|status|filas|ctl" >&2; exit 2 ;;
esac
