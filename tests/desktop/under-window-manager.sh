#!/bin/sh
# Runs a test binary on a private X display that openbox manages, as a
# desktop runs the program: the window manager activates each new window
# and moves the keyboard focus into it after the opening call returned,
# which the offscreen platform never does.
#   under-window-manager.sh <test binary> [test arguments...]
set -eu
for tool in Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (tools/install-deps.sh --tests)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
wm=""
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM

. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$work" 1280x1024x24
xvfb=$XVFB_PID

# openbox with its stock settings and a private home.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# The window manager owns the screen once it has set its check window.
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1))
    [ $i -le 200 ] || { echo "openbox did not take the screen:" >&2; cat "$work/wm.log" >&2; exit 1; }
    kill -0 "$wm" 2>/dev/null || { echo "openbox ended:" >&2; cat "$work/wm.log" >&2; exit 1; }
    sleep 0.05
done

LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
QT_QPA_PLATFORM=xcb "$@"
