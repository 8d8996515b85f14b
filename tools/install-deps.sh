#!/bin/sh
# Installs, with apt-get, every Debian package that building, running and
# testing SNAPWELL needs; packages already installed are skipped.
set -eu

# Building and running (also the demo's local servers).
PACKAGES="cmake ninja-build g++ pkg-config
qt6-base-dev qt6-qpa-plugins libqt6svg6
libcurl4-openssl-dev libsodium-dev
python3 python3-pyftpdlib python3-openssl python3-aiosmtpd openssl
fonts-liberation2 fontconfig xvfb xauth"
# Reading HEIF/HEIC/AVIF pictures and the previews inside camera RAW files.
PACKAGES="$PACKAGES libheif-dev libraw-dev"
# The digests of the import's read-back (XXH3).
PACKAGES="$PACKAGES libxxhash-dev"
# Testing, benchmarks and fuzzing: ./tools/install-deps.sh --tests
if [ "${1:-}" = "--tests" ]; then
    PACKAGES="$PACKAGES googletest libgtest-dev libgmock-dev libbenchmark-dev
poppler-utils curl clang libclang-rt-dev chromium
cups printer-driver-cups-pdf
dpkg-dev binutils desktop-file-utils appstream x11-utils
at-spi2-core python3-dbus python3-gi"
    # The system's HEIF encoder, which makes the probe's HEIC and AVIF test files.
    PACKAGES="$PACKAGES libheif-examples"
    # The window manager the window hand-off tests run under a second time.
    PACKAGES="$PACKAGES openbox"
    # The real mail server the mail tests send to (started by the test as root on a free port).
    PACKAGES="$PACKAGES opensmtpd"
    # The submission ports (STARTTLS or TLS, and a login) in front of it: Dovecot's submission service.
    PACKAGES="$PACKAGES dovecot-core dovecot-submissiond"
    # localedef's sources: the slide-show test builds de_DE.UTF-8 when missing.
    PACKAGES="$PACKAGES locales"
    # The FTP client's test against a real server with its stock TLS settings.
    PACKAGES="$PACKAGES vsftpd"
    # exiftool: the location tests read what reached the server with it.
    PACKAGES="$PACKAGES libimage-exiftool-perl"
    # The SFTP tests' real server (sshd with a private host key and config, started by the test).
    PACKAGES="$PACKAGES openssh-server"
    # The disk that lies to the import's read-back test (a FUSE file system in Python).
    PACKAGES="$PACKAGES python3-fusepy"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "SNAPWELL needs these Debian packages. Please run, as root:" >&2
    echo "  apt-get install -y$missing" >&2
    exit 1
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends $missing; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends $missing
fi
