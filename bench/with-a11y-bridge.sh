#!/bin/sh
# Runs a command (a benchmark) as on a desktop with a screen reader: a
# private X server, session bus and accessibility bus, Qt's AT-SPI bridge
# on, and a listener registered for the events a screen reader hears.
#   bench/with-a11y-bridge.sh build/bench/bench/import_bench --benchmark_filter=LargeCard
# Needs xvfb, at-spi2-core, python3-dbus and python3-gi.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SNAPWELL_A11Y_INNER:-}" ]; then
    SNAPWELL_A11Y_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$here/with-a11y-bridge.sh" "$@"
fi
# The accessibility bus's socket goes to a folder of this run alone.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
i=0
until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "the accessibility bus did not start" >&2; exit 1; }
    sleep 0.1
done
/usr/bin/python3 "$here/../tools/a11y-listener.py" &
listener=$!
sleep 1
rc=0
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || rc=$?
kill "$listener"
wait "$listener" || true
kill "$launcher"
wait "$launcher" 2>/dev/null || true
rm -rf "$XDG_RUNTIME_DIR"
exit $rc
