#!/usr/bin/env bash
# Builds the game program and its resources (no test programs) and starts
# it from the build folder. JOBS limits the build jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build BUILD_TARGET=game "$root/scripts/build.sh" "$@"
if [ -x "$build/zorvan" ]; then
  cd "$build"
  exec ./zorvan
fi
echo "error: $build/zorvan was not built" >&2
exit 1
