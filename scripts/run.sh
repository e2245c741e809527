#!/usr/bin/env bash
# Installs what is missing, builds, and starts Ignova on the built-in demo source.
# Ignova keeps its settings, logs and default folders beside its executable, so it runs from a program
# folder of its own (build/program) rather than from build/bin; acquilon-tuner, which edits the
# "Setup6.ini" beside its own executable, is put there too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
PROGRAM_DIR="$(scripts/program_folder.sh)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Ignova under a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$PROGRAM_DIR/ignova" "$@"
fi
exec "$PROGRAM_DIR/ignova" "$@"
