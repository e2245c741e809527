#!/usr/bin/env bash
# Puts the built executables into the program folder (build/program): `ignova` and `acquilon-tuner`
# side by side. Each keeps its settings beside its executable, so the tuner started from there edits the
# "Setup6.ini" that this Ignova reads. Prints the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${IGNOVA_BUILD_DIR:-build}"
PROGRAM_DIR="$BUILD_DIR/program"
mkdir -p "$PROGRAM_DIR"
for executable in ignova acquilon-tuner; do
  cp -f "$BUILD_DIR/bin/$executable" "$PROGRAM_DIR/$executable"
done
echo "$PROGRAM_DIR"
