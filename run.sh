#!/bin/sh
# Builds SNAPWELL and starts it. "./run.sh --demo" starts it on a sample
# camera medium, local FTP and SMTP servers and a PDF printer.
set -eu
cd "$(dirname "$0")"
./tools/install-deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNAPWELL_BUILD_TESTS=OFF -DSNAPWELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
if [ "${1:-}" = "--demo" ]; then
    shift
    exec ./tools/demo.sh "$BUILD/snapwell" "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    echo "No display found: starting SNAPWELL on a virtual X display (xvfb-run)." >&2
    exec xvfb-run -a "$BUILD/snapwell" "$@"
fi
exec "$BUILD/snapwell" "$@"
