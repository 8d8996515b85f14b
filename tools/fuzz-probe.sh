#!/bin/sh
# Builds the picture probe's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer), writes a seed corpus made by our fixture
# generator, and fuzzes for the given number of seconds (default 60) at low
# priority. Not part of ./test.sh.
#   tools/fuzz-probe.sh [SECONDS] [more libFuzzer options]
# The corpus grows in build/fuzz/corpus; crashes land in build/fuzz/.
set -eu
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}
[ $# -gt 0 ] && shift
OUT=${SNAPWELL_FUZZ_DIR:-build/fuzz}
CXX=${CLANGXX:-/usr/bin/clang++}
mkdir -p "$OUT/corpus" "$OUT/seeds"
COMMON="-std=c++20 -g -O1 -Isrc -Itests/print"
$CXX $COMMON -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    tests/fuzz/ProbeFuzz.cpp src/print/ImageInfo.cpp src/common/ErrorNumbers.cpp \
    -o "$OUT/probe_fuzz"
$CXX $COMMON tests/fuzz/MakeProbeSeeds.cpp tests/print/ImageFixtures.cpp -o "$OUT/make_probe_seeds"
"$OUT/make_probe_seeds" "$OUT/seeds"
cd "$OUT"
exec nice -n 19 ./probe_fuzz -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=1024 \
    -max_len=20000 -print_final_stats=1 "$@" corpus seeds
