#!/usr/bin/env bash
# Sets everything up, builds, starts the servers the tests use on loopback,
# runs every test with CTest and stops the servers again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh"

configure_build "$BUILD"
cmake --build "$BUILD" -j"$(nproc)"

bash "$ROOT/scripts/services.sh" start
trap 'bash "$ROOT/scripts/services.sh" stop' EXIT

cd "$BUILD"
ctest --output-on-failure --no-tests=error -j"${CTEST_JOBS:-4}" "$@"
