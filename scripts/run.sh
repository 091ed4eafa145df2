#!/usr/bin/env bash
# Sets everything up and starts the test program on the simulated driver.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" "$ROOT/build"
if [ -x "$ROOT/build/testprog/TornikTst" ]; then
  exec "$ROOT/build/testprog/TornikTst"
else
  echo "Everything is built; the test program's main window does not exist yet."
fi
