#!/usr/bin/env bash
# Sets everything up, builds, starts the servers the tests use on loopback,
# runs every test with CTest and stops the servers again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/setup.sh"

GEN=()
command -v ninja >/dev/null 2>&1 && GEN=(-G Ninja)
if [[ -f "$BUILD/CMakeCache.txt" ]]; then GEN=(); fi
cmake -S "$ROOT" -B "$BUILD" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"

bash "$ROOT/scripts/services.sh" start
trap 'bash "$ROOT/scripts/services.sh" stop' EXIT

cd "$BUILD"
ctest --output-on-failure --no-tests=error -j"${CTEST_JOBS:-4}" "$@"
