#!/bin/sh
# Pictures of the program's main windows for the README, taken under Xvfb:
# docs/screenshots/{main,import,preview,organizer,print,transfer,upload,
# maintenance,options,connection,about}.png. Builds the screenshot program in an
# existing build folder if needed (or in build/tools).
#
# Usage: tools/screenshots.sh [OUTPUT_FOLDER]
set -eu
TOP=$(cd "$(dirname "$0")/.." && pwd)
OUT="${1:-$TOP/docs/screenshots}"
TARGET=snapwell-screenshots
BUILD="${SNAPWELL_BUILD_DIR:-}"
if [ -z "$BUILD" ]; then
    for d in "$TOP/build" "$TOP"/build/*; do
        if [ -f "$d/CMakeCache.txt" ]; then
            BUILD=$d
            break
        fi
    done
fi
if [ -z "$BUILD" ]; then
    BUILD="$TOP/build/tools"
    cmake -S "$TOP" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSNAPWELL_BUILD_TESTS=OFF -DSNAPWELL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" --target "$TARGET" >/dev/null
mkdir -p "$OUT"
# A screen of a common size at 96 dots per inch, so the windows look as on a desktop.
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$BUILD/$TARGET" "$OUT"
