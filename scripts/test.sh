#!/usr/bin/env bash
# Sets everything up, builds, starts the servers the tests use on loopback,
# runs every test with CTest and stops again the servers it started.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
BUILD="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh"

configure_build "$BUILD"
cmake --build "$BUILD" -j"$(nproc)"

# Only the servers this run starts are stopped at its end.
trap stop_own_services EXIT
start_own_services

cd "$BUILD"
ctest --output-on-failure --no-tests=error -j"${CTEST_JOBS:-4}" "$@"
