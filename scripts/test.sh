#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Tests that need a display
# run under Xvfb, started here when no DISPLAY is set. JOBS limits the build
# jobs and the tests run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
BUILD_DIR=$build "$root/scripts/build.sh" "$@"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  [ -n "${DISPLAY:-}" ] || { echo "could not start Xvfb" >&2; exit 1; }
fi
export SDL_AUDIODRIVER=dummy
export SDL_VIDEODRIVER=x11
export LIBGL_ALWAYS_SOFTWARE=1

cd "$build"
# Xvfb drops connections when many clients open at once, so the display tests
# run a few at a time after the rest.
status=0
# ZORVAN_CTEST_EXCLUDE: a regular expression of tests to leave out.
exclude=()
[ -n "${ZORVAN_CTEST_EXCLUDE:-}" ] && exclude=(-E "$ZORVAN_CTEST_EXCLUDE")
ctest --output-on-failure -j "${JOBS:-$(nproc)}" -LE display "${exclude[@]}" || status=$?
ctest --output-on-failure -j 3 -L display "${exclude[@]}" || status=$?
exit $status
