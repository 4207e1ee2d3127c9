#!/usr/bin/env bash
# Builds everything and starts the game from the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh" "$@"
if [ -x "$build/zorvan" ]; then
  cd "$build"
  exec ./zorvan
fi
echo "error: $build/zorvan was not built" >&2
exit 1
