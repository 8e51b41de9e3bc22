#!/usr/bin/env bash
# Starts or stops every server the tests and the local stack run on loopback:
# each scripts/service-<name>.sh owns one server (start | stop | status).
# Run folders live under $DESK_RUN_DIR (default /tmp/desk-run).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
cmd="${1:?usage: services.sh start|stop}"
shift || true
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$HERE"/service-*.sh; do
    [[ -e "$f" ]] || continue
    n="$(basename "$f" .sh)"; names+=("${n#service-}")
  done
fi
rc=0
for n in "${names[@]}"; do
  bash "$HERE/service-$n.sh" "$cmd" || rc=$?
done
exit $rc
