#!/usr/bin/env bash
# Sets everything up and runs the whole test suite.
# With SANITIZE=1 it also runs the suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target for FUZZ_SECONDS (20)
# seconds, all at once (CI does). FUZZ=1 runs the fuzz targets alone.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# The suite sets its own configuration values: none of the caller's
# (KELVO_SIMSCRIPT, KELVO_DRIVERCLASSID, ...) reaches it.
while IFS= read -r name; do unset "$name"; done < <(compgen -e | grep '^KELVO_' || true)
export XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_DATA_HOME="$(mktemp -d)"

if [ "${FUZZ:-0}" = "1" ]; then
  exec "$ROOT/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"
fi

"$ROOT/scripts/build.sh" "$ROOT/build" -DKELVO_WERROR=ON
ctest --test-dir "$ROOT/build" --output-on-failure -j"$(nproc)"

if [ "${SANITIZE:-0}" = "1" ]; then
  export ASAN_OPTIONS=detect_leaks=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  BUILD_TYPE=Debug "$ROOT/scripts/build.sh" "$ROOT/build-asan" -DKELVO_WERROR=ON -DKELVO_SANITIZE=ON
  ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$(nproc)"
  # The fuzz build is also the clang build: all but the 32-bit add-in
  # variants compile with clang as with gcc.
  "$ROOT/scripts/fuzz.sh" "${FUZZ_SECONDS:-20}"
fi
