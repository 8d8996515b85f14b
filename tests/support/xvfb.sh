# Starts a private Xvfb for a test script (POSIX sh, sourced).
#   start_xvfb <work dir> <WxHxD>   sets DISPLAY (exported) and XVFB_PID
#
# Xvfb's own -displayfd picks the lowest free number, and it takes a number
# even when it could bind only some of its sockets. On a machine that shares
# the network namespace with another X server (a container beside the host's
# desktop), that means :0 with the abstract socket held by the other server;
# clients connect there first and are turned away. So the number is chosen
# here, away from the low ones, skipping any whose lock file or socket, in
# the file system or the abstract namespace, already exists; and the display
# counts as started only once a client has really talked to it (and the
# server does not reset when that client leaves).
start_xvfb() {
    _xw=$1
    _screen=$2
    _n=$(( ($$ % 700) + 120 ))
    _tries=0
    while [ $_tries -lt 40 ]; do
        _tries=$((_tries + 1))
        _n=$((_n + 1))
        [ $_n -lt 900 ] || _n=120
        [ -e "/tmp/.X$_n-lock" ] && continue
        [ -e "/tmp/.X11-unix/X$_n" ] && continue
        grep -q "/tmp/.X11-unix/X$_n\$" /proc/net/unix 2>/dev/null && continue
        Xvfb ":$_n" -screen 0 "$_screen" -nolisten tcp -noreset >"$_xw/xvfb.log" 2>&1 &
        XVFB_PID=$!
        _i=0
        while [ $_i -lt 400 ]; do
            _i=$((_i + 1))
            if ! kill -0 "$XVFB_PID" 2>/dev/null; then
                break
            fi
            # The server answering must be ours: its lock file names it.
            if xprop -display ":$_n" -root >/dev/null 2>&1 \
                && [ "$(tr -d ' \n' <"/tmp/.X$_n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
                DISPLAY=":$_n"
                export DISPLAY
                return 0
            fi
            sleep 0.05
        done
        # Not up after 20 s, or it ended because another server took the
        # number between the check and the start: try the next number.
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    echo "Xvfb did not start:" >&2
    cat "$_xw/xvfb.log" >&2
    return 1
}
