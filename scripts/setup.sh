#!/usr/bin/env bash
# Installs every Debian package the desk, its tests and its local stack need.
# Safe to run again: apt-get skips what is already there, and no service is
# ever stopped.
set -euo pipefail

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
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Servers the packages may have started (the system's CUPS, MariaDB and
# RabbitMQ) are left as they are: the project's own servers run beside them on
# ports, sockets and folders of their own (scripts/service-*.sh), and a store's
# computer keeps printing.
