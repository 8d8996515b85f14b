#!/bin/sh
# A private CUPS server with a PDF printer, for the print tests, the print
# benchmark and the demo: cupsd runs from a folder of its own (its
# configuration, spool, logs and socket), so the machine's printing is left
# alone. Jobs printed on the queue arrive as PDF files in FOLDER/pdf.
#
#   tools/cups-pdf-queue.sh start FOLDER [QUEUE]   starts cupsd (and adds
#       QUEUE as with add-queue). Prints the value for CUPS_SERVER.
#       Exit 2: cupsd cannot run here (reason on stderr).
#   tools/cups-pdf-queue.sh add-queue FOLDER QUEUE  adds a PDF queue on US
#       Letter and makes it the default. Exit 3: it cannot be made here.
#   tools/cups-pdf-queue.sh stop FOLDER            stops that cupsd.
set -eu

cmd=${1:-}
dir=${2:-}
queue=${3:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|add-queue|stop FOLDER [QUEUE]" >&2; exit 64; }
dir=$(realpath -m "$dir")
# The PDF backend reads its settings only from /etc/cups, one file per
# queue named after the device address.
pdfconf="/etc/cups/cups-pdf-snapwell-$(basename "$dir").conf"

add_queue() {
    ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    if [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ]; then
        echo "the PDF printer is not installed (Debian package printer-driver-cups-pdf)" >&2
        exit 3
    fi
    if [ "$(id -u)" != 0 ]; then
        echo "the PDF printer's backend and its settings in /etc/cups need root" >&2
        exit 3
    fi
    cat > "$pdfconf" <<CONF
Out $dir/pdf
Spool $dir/pdf-spool
Log $dir/log
Grp root
CONF
    # pdftocairo keeps the text as text on its way through PostScript, so the
    # PDF that comes out can be read back like the one the program writes.
    lpadmin -h "$dir/cups.sock" -p "$1" -E -v "cups-pdf:/snapwell-$(basename "$dir")" -P "$ppd" \
        -o PageSize=Letter -o pdftops-renderer-default=pdftocairo 2>/dev/null
    lpadmin -h "$dir/cups.sock" -d "$1"
}

if [ "$cmd" = add-queue ]; then
    [ -n "$queue" ] || { echo "usage: $0 add-queue FOLDER QUEUE" >&2; exit 64; }
    add_queue "$queue"
    exit 0
fi

if [ "$cmd" = stop ]; then
    if [ -s "$dir/cupsd.pid" ]; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        rm -f "$dir/cupsd.pid"
    fi
    rm -f "$pdfconf"
    exit 0
fi
[ "$cmd" = start ] || { echo "usage: $0 start|add-queue|stop FOLDER [QUEUE]" >&2; exit 64; }

CUPSD=/usr/sbin/cupsd
if [ ! -x "$CUPSD" ] || ! command -v lpadmin >/dev/null 2>&1; then
    echo "cupsd or lpadmin is not installed (Debian packages cups, cups-client)" >&2
    exit 2
fi

mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf" "$dir/pdf-spool"
# Filters run as the lp user and must reach the spool.
chmod 755 "$dir"
sock="$dir/cups.sock"
cat > "$dir/cupsd.conf" <<CONF
Listen $sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
CONF

"$CUPSD" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
i=0
until [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
        echo "cupsd did not start; see $dir/log" >&2
        cat "$dir/log/cupsd.out" >&2 2>/dev/null || true
        "$0" stop "$dir"
        exit 2
    fi
    sleep 0.1
done

[ -z "$queue" ] || add_queue "$queue"
echo "$sock"
