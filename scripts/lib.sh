# Shell helpers the service scripts share; sourced, not run.

# True while the process named in the pid file <pidfile> runs.
pid_running() { [[ -f "$1" ]] && kill -0 "$(cat "$1")" 2>/dev/null; }

pid_gone() { ! kill -0 "$1" 2>/dev/null; }

# True while the pid file <pidfile> names a running stand-in of the local
# stack (a stale file may name a process that reused the id).
servico_running() { pid_running "$1" && [[ "$(cat "/proc/$(cat "$1")/comm" 2>/dev/null)" == desk-servico ]]; }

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

# stop_pidfile <pidfile> <pause>: asks the process to end, waits up to 100
# pauses for it, kills it if it is still there, and removes the pid file.
stop_pidfile() {
  local pidf="$1" pause="$2" pid
  if pid_running "$pidf"; then
    pid="$(cat "$pidf")"
    kill "$pid" 2>/dev/null || true
    wait_until 100 "$pause" pid_gone "$pid" || true
    kill -9 "$pid" 2>/dev/null || true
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
