#!/bin/sh
# Makes a private certificate authority and one server certificate signed by
# it, for the local TLS servers of the tests and the demo.
# Usage: make_ca.sh DIR [SUBJECT_ALT_NAMES]
#   SUBJECT_ALT_NAMES defaults to "IP:127.0.0.1,DNS:localhost".
# Writes DIR/ca.pem, DIR/ca.key, DIR/server.pem, DIR/server.key.
set -eu
dir=$1
san=${2:-IP:127.0.0.1,DNS:localhost}
mkdir -p "$dir"
cd "$dir"
umask 077
curve="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1"
openssl req -x509 $curve -nodes -keyout ca.key -out ca.pem -days 30 \
    -subj "/CN=SNAPWELL local test authority" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req $curve -nodes -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
cat > server.ext <<EXT
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=$san
EXT
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial \
    -out server.pem -days 30 -extfile server.ext 2>/dev/null
rm -f server.csr server.ext ca.srl
chmod 644 ca.pem server.pem
