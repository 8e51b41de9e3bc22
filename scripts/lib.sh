# Shell helpers the service scripts share; sourced, not run.

# True while the process named in the pid file <pidfile> runs.
pid_running() { [[ -f "$1" ]] && kill -0 "$(cat "$1")" 2>/dev/null; }

pid_gone() { ! kill -0 "$1" 2>/dev/null; }

# pid_ours <pidfile> <command> [mark]: true while the pid file names a running
# process of ours: the program <command>, with <mark> (its own folder or port)
# in its command line. A stale file may name a process that reused the id,
# which is never ours to stop.
pid_ours() {
  local pid
  pid_running "$1" || return 1
  pid="$(cat "$1")"
  [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == "$2" ]] || return 1
  [[ -z "${3:-}" ]] || tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$3"
}

# True while the pid file <pidfile> names a running stand-in of the local
# stack.
servico_running() { pid_ours "$1" desk-servico; }

# wait_until <tries> <pause> <command...>: runs the command until it succeeds,
# <pause> seconds apart, <tries> times and once more at the end; its status
# is that of the last run.
wait_until() {
  local tries="$1" pause="$2"
  shift 2
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep "$pause"
  done
  "$@"
}

# stop_pidfile <pidfile> <pause> <command> [mark]: asks our process named in
# the pid file (see pid_ours) to end, waits up to 100 pauses for it, kills it
# if it is still there, and removes the pid file. A file that names anything
# else is only removed.
stop_pidfile() {
  local pidf="$1" pause="$2" pid
  if pid_ours "$pidf" "$3" "${4:-}"; then
    pid="$(cat "$pidf")"
    kill "$pid" 2>/dev/null || true
    wait_until 100 "$pause" pid_gone "$pid" || true
    if pid_ours "$pidf" "$3" "${4:-}"; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$pidf"
}

# configure_build <build folder> [cmake options...]: configures the tree in
# that folder, with Ninja when it is installed (a configured folder keeps its
# own generator).
configure_build() {
  local build="$1" gen=()
  shift
  if command -v ninja >/dev/null 2>&1 && [[ ! -f "$build/CMakeCache.txt" ]]; then gen=(-G Ninja); fi
  cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# start_own_services: starts every loopback server of scripts/services.sh and
# notes those that were not running before; stop_own_services stops those
# alone, so a run leaves up what it found up (the local stack, another shell's
# servers of the same run folder). Call stop_own_services from an EXIT trap set
# before start_own_services.
OWN_SERVICES=()
start_own_services() {
  local here f n
  here="$(dirname "${BASH_SOURCE[0]}")"
  for f in "$here"/service-*.sh; do
    n="$(basename "$f" .sh)"
    n="${n#service-}"
    bash "$f" status >/dev/null 2>&1 || OWN_SERVICES+=("$n")
  done
  bash "$here/services.sh" start
}
stop_own_services() {
  ((${#OWN_SERVICES[@]})) || return 0
  bash "$(dirname "${BASH_SOURCE[0]}")/services.sh" stop "${OWN_SERVICES[@]}"
}
