#!/bin/sh
# Starts SNAPWELL on a demo world: a sample camera medium as A:, a settings
# folder already filled in, a pictures folder, an FTP and an SMTP server on
# 127.0.0.1, and printing to a PDF file, or through a PDF printer of a
# private CUPS server when CUPS is installed and the demo runs as root
# (SNAPWELL_DEMO_PRINTER=pdf keeps the PDF file). Everything lives in one
# folder that is made afresh at each run; the servers stop when the program
# ends.
#
# Usage: tools/demo.sh PATH-TO-snapwell [program arguments]
set -eu
cd "$(dirname "$0")/.."
SNAPWELL=$(realpath "$1")
shift

DEMO="${SNAPWELL_DEMO_DIR:-$PWD/build/demo}"
PYTHON=/usr/bin/python3
FTP_USER=demo
FTP_PASSWORD=demo-pass
MAIL_USER=demo
MAIL_PASSWORD=demo-mail-pass

rm -rf "$DEMO"
mkdir -p "$DEMO/floppy" "$DEMO/Pictures/SNAPWELL" "$DEMO/windows" "$DEMO/ftp-site" "$DEMO/mail" \
         "$DEMO/config" "$DEMO/data" "$DEMO/home"

SNAPWELL_BUILD_DIR=$(dirname "$SNAPWELL") ./tools/make-sample-floppy "$DEMO/floppy" >/dev/null

FTP_PID=""
SMTP_PID=""
CUPS_DIR=""
cleanup() {
    [ -n "$FTP_PID" ] && kill "$FTP_PID" 2>/dev/null || true
    [ -n "$SMTP_PID" ] && kill "$SMTP_PID" 2>/dev/null || true
    [ -n "$CUPS_DIR" ] && ./tools/cups-pdf-queue.sh stop "$CUPS_DIR" || true
}
trap cleanup EXIT INT TERM

# The servers' certificates come from a private authority trusted only by
# this run: the FTP server wants TLS, the mail server STARTTLS, both a login.
./tools/servers/make_ca.sh "$DEMO/tls" >/dev/null
export SNAPWELL_CA_FILE="$DEMO/tls/ca.pem"
"$PYTHON" tools/servers/ftpd.py --root "$DEMO/ftp-site" --user "$FTP_USER" --password "$FTP_PASSWORD" \
    --cert "$DEMO/tls/server.pem" --key "$DEMO/tls/server.key" \
    --port-file "$DEMO/ftp.port" 2>"$DEMO/ftpd.log" &
FTP_PID=$!
# The mail server wants STARTTLS and a login, like a provider on port 587.
"$PYTHON" tools/servers/smtpd.py --maildir "$DEMO/mail" --port-file "$DEMO/smtp.port" \
    --cert "$DEMO/tls/server.pem" --key "$DEMO/tls/server.key" --user "$MAIL_USER" --password "$MAIL_PASSWORD" \
    2>"$DEMO/smtpd.log" &
SMTP_PID=$!

i=0
while [ ! -s "$DEMO/ftp.port" ] || [ ! -s "$DEMO/smtp.port" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
        echo "The demo servers did not start; see $DEMO/ftpd.log and $DEMO/smtpd.log" >&2
        exit 1
    fi
    sleep 0.1
done
FTP_PORT=$(cat "$DEMO/ftp.port")
SMTP_PORT=$(cat "$DEMO/smtp.port")

# D: is the demo folder, so the pictures folder reads D:\Pictures\SNAPWELL\.
export SNAPWELL_DRIVES="A=$DEMO/floppy;C=$HOME;D=$DEMO;Z=/"
PRINTED="$DEMO/printed.pdf"
export SNAPWELL_PRINTER="pdf:$PRINTED"
if [ "${SNAPWELL_DEMO_PRINTER:-cups}" = cups ] && [ -x /usr/sbin/cupsd ] && [ -x /usr/lib/cups/backend/cups-pdf ] \
   && [ "$(id -u)" = 0 ]; then
    if CUPS_SERVER=$(./tools/cups-pdf-queue.sh start "$DEMO/cups" SnapwellDemo 2>"$DEMO/cups.log"); then
        CUPS_DIR="$DEMO/cups"
        export CUPS_SERVER
        unset SNAPWELL_PRINTER
        PRINTED="$DEMO/cups/pdf/ (queue SnapwellDemo of the CUPS server at $CUPS_SERVER)"
    else
        echo "CUPS did not start (see $DEMO/cups.log): printing to a PDF file instead." >&2
    fi
fi
export WINDIR="$DEMO/windows"
export XDG_DATA_HOME="$DEMO/data"
# The demo's web site is the FTP server's folder, served by no one: the
# gallery's address only appears in the announcement.
printf '"1.964"\r\n"D:\\"\r\n"D:\\Pictures\\SNAPWELL\\"\r\n"Demo User"\r\n"demo@example.test"\r\n"127.0.0.1:%s"\r\n"127.0.0.1:%s"\r\n"%s"\r\n"%s"\r\n"http://127.0.0.1/demo/"\r\n' \
    "$SMTP_PORT" "$FTP_PORT" "$FTP_USER" "$FTP_PASSWORD" > "$WINDIR/snapwell.ini"
printf 'mail.user=%s\nmail.password=%s\nmail.security=starttls\n' "$MAIL_USER" "$MAIL_PASSWORD" \
    > "$WINDIR/connection.ini"

echo "SNAPWELL demo"
echo "  camera medium (A:):   $DEMO/floppy"
echo "  pictures folder:      $DEMO/Pictures/SNAPWELL  (D:\\Pictures\\SNAPWELL\\)"
echo "  FTP server:           127.0.0.1:$FTP_PORT (TLS required, login $FTP_USER / $FTP_PASSWORD)"
echo "  SMTP server:          127.0.0.1:$SMTP_PORT (STARTTLS, login $MAIL_USER / $MAIL_PASSWORD)"
echo "  printer:              $PRINTED"

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    echo "No display found: starting SNAPWELL on a virtual X display (xvfb-run)."
    xvfb-run -a "$SNAPWELL" "$@" || status=$?
else
    "$SNAPWELL" "$@" || status=$?
fi

cleanup
FTP_PID=""
SMTP_PID=""
CUPS_DIR=""
echo
echo "Demo finished. What arrived:"
echo "  uploaded files (FTP site): $DEMO/ftp-site"
echo "  received mail:             $DEMO/mail"
echo "  printed pages (PDF):       $PRINTED"
exit $status
