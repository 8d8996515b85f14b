#!/bin/sh
# Builds SNAPWELL with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite. Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")"
./tools/install-deps.sh --tests
# The logic library must build with the standard library alone (no Qt).
cmake -S . -B build/core-only -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNAPWELL_CORE_ONLY=ON -DSNAPWELL_BUILD_TESTS=OFF >/dev/null
cmake --build build/core-only -j "$(nproc)" --target snapwell_core

BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSNAPWELL_SANITIZE=ON -DSNAPWELL_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
