#!/usr/bin/env bash
# Installs every Debian package the desk, its tests and its local stack need.
# Safe to run again: apt-get skips what is already there.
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

# The package scripts may start system-wide servers; ours run on loopback with
# their own data folders, so the system ones are stopped to free the ports
# (the broker's own script also frees port 5672 if it is still held).
if command -v service >/dev/null 2>&1; then
  for svc in rabbitmq-server mariadb cups; do
    service "$svc" status >/dev/null 2>&1 && service "$svc" stop >/dev/null 2>&1 || true
  done
fi
