#!/usr/bin/env bash
# Installs every Debian package the desk, its tests and its local stack need.
# Safe to run again: apt-get skips what is already there, and no service is
# ever stopped.
#
# The packages it installs do not start their services: on a Debian machine
# the postinst scripts of rabbitmq-server, mariadb-server, cups and erlang's
# epmd would otherwise start the system's own servers (RabbitMQ and epmd on
# every interface, MariaDB on 3306), which nothing here uses: the tests and
# the local stack run servers of their own (scripts/service-*.sh). A
# policy-rc.d that refuses every action stands for the time of the install;
# invoke-rc.d and systemd's deb-systemd-invoke both ask it. A policy-rc.d that
# was there before is left in place and decides alone; the services that were
# there before keep running as they were.
set -euo pipefail

# The policy file that invoke-rc.d and deb-systemd-invoke consult; the tests
# point it elsewhere.
POLICY_RC_D="${DESK_POLICY_RC_D:-/usr/sbin/policy-rc.d}"
POLICY_TEXT='#!/bin/sh
# Written by scripts/setup.sh of the order desk for the time of its apt-get
# install and removed by it afterwards: the services of the packages it
# installs are not started (101: action forbidden by policy).
exit 101
'

# Ours only while it holds our text: a file put there by anyone else is theirs.
policy_ours() { [[ -f "$POLICY_RC_D" ]] && [[ "$(cat "$POLICY_RC_D")"$'\n' == "$POLICY_TEXT" ]]; }

remove_policy() {
  if policy_ours; then rm -f "$POLICY_RC_D"; fi
}

# install_without_starting <package...>: apt-get install under our policy,
# which is removed however apt-get ends, an interruption included. It is
# created only where there is none (set -C: the create fails on a file that
# appeared meanwhile).
install_without_starting() {
  if [[ -e "$POLICY_RC_D" || -L "$POLICY_RC_D" ]]; then
    echo "setup: $POLICY_RC_D is already there and decides which services start"
  elif (set -C; printf '%s' "$POLICY_TEXT" >"$POLICY_RC_D"); then
    trap remove_policy EXIT
    trap 'exit 130' INT TERM HUP
    chmod 755 "$POLICY_RC_D"
  else
    echo "setup: $POLICY_RC_D not written; the new packages may start their services" >&2
  fi
  apt-get install -y --no-install-recommends "$@"
  remove_policy
}

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qtmultimedia5-dev
  # private Qt GUI headers: tests queue input as the window system does
  qtbase5-private-dev
  libqt5multimedia5-plugins libqt5sql5-mysql librabbitmq-dev zlib1g-dev
  # sound back-end for the alarm (offscreen tests use a fake sink)
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  # servers the tests and the local stack run on loopback
  rabbitmq-server amqp-tools mariadb-server mariadb-client
  cups cups-client cups-bsd cups-filters
  # test and asset tools
  xvfb xauth poppler-utils openssl sox lame imagemagick valgrind
  # heap profiler for memory growth (tests/bench/bench_soak.cpp --envolver)
  heaptrack
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  install_without_starting "${missing[@]}"
fi

# Servers that were there before (the system's CUPS, MariaDB and RabbitMQ)
# are left as they are: the project's own servers run beside them on ports,
# sockets and folders of their own (scripts/service-*.sh), and a store's
# computer keeps printing.
