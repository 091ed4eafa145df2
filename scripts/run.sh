#!/usr/bin/env bash
# Sets everything up and starts the test program on the simulated driver:
# on the user's display, or on a virtual one (Xvfb) where there is none.
# "run.sh zorvane" starts the fiscalisation wizard instead. Any other
# arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="$ROOT/build/testprog/TornikTst"
if [ "${1:-}" = "zorvane" ]; then
  PROGRAM="$ROOT/build/wizard/Zorvane"
  shift
fi
NAME="$(basename "$PROGRAM")"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" "$ROOT/build"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROGRAM" "$@"
fi
echo "No display: $NAME runs on a virtual screen (xvfb-run); stop it with Ctrl+C."
exec xvfb-run -a -s "-screen 0 1280x900x24" "$PROGRAM" "$@"
