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
#
# The policy only keeps them from starting now: the postinst scripts still
# enable them, and the next boot would start them. So the services (systemd
# units and SysV init scripts) of every package the install brought, the
# dependencies such as erlang-base's epmd included, are disabled right after
# it; those of the packages that were installed before keep their state.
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

# The packages installed now, one a line, as dpkg names them.
installed_packages() {
  dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' 2>/dev/null |
    awk '$1 == "installed" { print $2 }' | LC_ALL=C sort -u
}

# disable_services <package...>: disables, for the next boots, the services
# that these packages carry: their systemd services and the sockets and paths
# that start them, and their SysV init scripts in the multi-user runlevels.
# update-rc.d toggles the runlevel links of a script (and, where systemd is,
# its unit of the same name); systemctl removes the links of the units, their
# Also= and Alias= included, with or without a running systemd. Timers and
# the boot-time scripts of runlevel S (log rotation, sysctl settings) keep
# the machine in order and serve no one, and are left as installed. Only the
# packages' own services are named, never a service by a name of ours.
disable_services() {
  local f name units=() scripts=()
  while IFS= read -r f; do
    name="${f##*/}"
    case "${f%/*}" in
      /lib/systemd/system | /usr/lib/systemd/system)
        case "$name" in *.service | *.socket | *.path) units+=("$name") ;; esac
        ;;
      /etc/init.d) scripts+=("$name") ;;
    esac
  done < <(dpkg-query -L "$@" 2>/dev/null || true)
  for name in "${scripts[@]}"; do
    # A script without links in these runlevels is no service to disable.
    update-rc.d "$name" disable 2 3 4 5 >/dev/null 2>&1 &&
      echo "setup: disabled the init script $name"
  done
  if ((${#units[@]})) && command -v systemctl >/dev/null 2>&1; then
    echo "setup: disabling ${units[*]}"
    # The init scripts were disabled above; systemctl's own hand-over to
    # update-rc.d would only do it again.
    SYSTEMCTL_SKIP_SYSV=1 systemctl --quiet disable "${units[@]}" ||
      echo "setup: some of ${units[*]} may still start at boot" >&2
  fi
}

# What was installed before apt-get ran, and whether its services are still
# to be disabled.
BEFORE_INSTALL=
PENDING_DISABLE=

# after_install: disables the services of the packages that were not
# installed before, once, whether apt-get ended well, failed half-way or was
# interrupted, and removes our policy.
after_install() {
  local new
  if [[ -n "$PENDING_DISABLE" ]]; then
    PENDING_DISABLE=
    new="$(LC_ALL=C comm -13 <(printf '%s\n' "$BEFORE_INSTALL") <(installed_packages))"
    # shellcheck disable=SC2086 # package names hold no blanks
    if [[ -n "$new" ]]; then disable_services $new; fi
  fi
  remove_policy
}

# install_without_starting <package...>: apt-get install under our policy,
# which is removed however apt-get ends, an interruption included. It is
# created only where there is none (set -C: the create fails on a file that
# appeared meanwhile). The services of what it installed are then disabled.
install_without_starting() {
  local status=0
  BEFORE_INSTALL="$(installed_packages)"
  PENDING_DISABLE=1
  trap after_install EXIT
  trap 'exit 130' INT TERM HUP
  if [[ -e "$POLICY_RC_D" || -L "$POLICY_RC_D" ]]; then
    echo "setup: $POLICY_RC_D is already there and decides which services start"
  elif (set -C; printf '%s' "$POLICY_TEXT" >"$POLICY_RC_D"); then
    chmod 755 "$POLICY_RC_D"
  else
    echo "setup: $POLICY_RC_D not written; the new packages may start their services" >&2
  fi
  apt-get install -y --no-install-recommends "$@" || status=$?
  after_install
  return "$status"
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
