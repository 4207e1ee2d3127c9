#!/usr/bin/env bash
# Fuzzes one reader by hand with libFuzzer:  scripts/fuzz.sh TARGET [SECONDS] [libFuzzer flags...]
# TARGET is a name from tests/fuzz/CMakeLists.txt (archive, tga, bmp, png, ...).
# Builds with clang into build-fuzz/ (or $BUILD_DIR). New inputs go to
# build-fuzz/corpus/TARGET, crashes to build-fuzz/artifacts/TARGET; a crash
# that is fixed is copied into tests/fuzz/corpus/TARGET/ as crash-<what>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [libFuzzer flags...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
build=${BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZORVAN_FUZZ=ON -DZORVAN_ASAN=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "fuzz_$target"
mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -artifact_prefix="$build/artifacts/$target/" "$@" \
  "$build/corpus/$target" "$root/tests/fuzz/corpus/$target"
