#!/usr/bin/env bash
# A private CUPS server for the printing tests, with its own configuration,
# spool and logs under $DESK_RUN_DIR/cups. It listens on a local socket
# ($DESK_RUN_DIR/cups/cups.sock) and on 127.0.0.1:$DESK_CUPS_PORT, and has two
# receipt queues, Recibo1 and Recibo2, whose device is a PDF file in
# $DESK_RUN_DIR/cups/out. Clients reach it with CUPS_SERVER set to the socket.
# start | stop | status
set -euo pipefail
source "$(dirname "$0")/lib.sh"
RUN="${DESK_RUN_DIR:-/tmp/desk-run}/cups"
PORT="${DESK_CUPS_PORT:-6631}"
SOCK="$RUN/cups.sock"
PIDF="$RUN/cupsd.pid"
CONF="$RUN/conf"
OUT="$RUN/out"
QUEUES=(Recibo1 Recibo2)

running() { pid_ours "$PIDF" cupsd "$CONF/cupsd.conf "; }
admin() { CUPS_SERVER="$SOCK" "$@"; }
ready() { admin lpstat -r 2>/dev/null | grep -q "scheduler is running"; }

# The PDF driver of cups-filters, without the PJL job header that would
# otherwise wrap the PDF written to the file device.
ppd_pdf() {
  local src
  src="$(find /usr/share/ppd /usr/share/cups -name 'Generic-PDF_Printer-PDF.ppd*' 2>/dev/null | head -1)"
  if [[ -z "$src" ]]; then
    echo "cups: Generic-PDF_Printer-PDF.ppd não encontrado (pacote cups-filters)" >&2
    return 1
  fi
  local cat=cat
  [[ "$src" == *.gz ]] && cat=zcat
  "$cat" "$src" | sed -e '/^\*JCLBegin/d' -e '/^\*JCLToPDFInterpreter/d' -e '/^\*JCLEnd/d' \
    -e 's/^\*JCLOpenUI/*OpenUI/' -e 's/^\*JCLCloseUI/*CloseUI/' -e 's/JCLSetup/AnySetup/' \
    >"$CONF/recibo-pdf.ppd"
}

write_conf() {
  # Every start is a fresh server: no jobs or printed files from a former run.
  rm -rf "$RUN/spool" "$OUT"
  mkdir -p "$CONF" "$RUN/spool/tmp" "$RUN/cache" "$RUN/state" "$RUN/log" "$OUT"
  chmod 0777 "$OUT"
  cat >"$CONF/cups-files.conf" <<EOF
ServerRoot $CONF
RequestRoot $RUN/spool
TempDir $RUN/spool/tmp
CacheDir $RUN/cache
StateDir $RUN/state
AccessLog $RUN/log/access_log
ErrorLog $RUN/log/error_log
PageLog $RUN/log/page_log
FileDevice Yes
SystemGroup root lpadmin
User lp
Group lp
EOF
  cat >"$CONF/cupsd.conf" <<EOF
LogLevel warn
Listen $SOCK
Listen 127.0.0.1:$PORT
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
}

start() {
  if running; then echo "cups: já em execução ($SOCK, 127.0.0.1:$PORT)"; return 0; fi
  write_conf
  ppd_pdf
  rm -f "$SOCK"
  cupsd -f -c "$CONF/cupsd.conf" -s "$CONF/cups-files.conf" >"$RUN/log/cupsd.out" 2>&1 &
  echo $! >"$PIDF"
  if ! wait_until 100 0.05 ready; then
    echo "cups: não iniciou; veja $RUN/log" >&2
    tail -20 "$RUN/log/error_log" "$RUN/log/cupsd.out" >&2 2>/dev/null || true
    stop
    return 1
  fi
  for q in "${QUEUES[@]}"; do
    # lpadmin warns that PPD drivers are deprecated; only a failure matters.
    if ! msg="$(admin lpadmin -p "$q" -E -v "file://$OUT/$q.pdf" -P "$CONF/recibo-pdf.ppd" 2>&1)"; then
      echo "$msg" >&2
      stop
      return 1
    fi
  done
  admin lpadmin -d "${QUEUES[0]}"
  echo "cups: pronto (CUPS_SERVER=$SOCK ou 127.0.0.1:$PORT; filas ${QUEUES[*]})"
}

stop() {
  stop_pidfile "$PIDF" 0.05 cupsd "$CONF/cupsd.conf "
  rm -f "$SOCK"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) running && echo "cups: em execução ($SOCK)" || { echo "cups: parado"; exit 1; } ;;
  *) echo "uso: $0 start|stop|status" >&2; exit 2 ;;
esac
