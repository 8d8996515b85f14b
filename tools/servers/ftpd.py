#!/usr/bin/python3
"""A local FTP server for the demo: one login, one home folder, 127.0.0.1 only.

Usage: ftpd.py --root DIR --user NAME --password PW [--port N] [--port-file FILE]
               [--cert PEM --key PEM]
Writes the port it listens on to --port-file (useful with --port 0). With
--cert and --key it speaks explicit TLS (AUTH TLS) and takes no login and no
data connection without it.
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def tls_handler(cert, key):
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class DataHandler(TLS_DTPHandler):
        # Clients such as curl start the data connection's TLS handshake as
        # soon as they connect; pyftpdlib would take that for a hang-up.
        def readable(self):
            if self._ssl_accepting:
                return True
            return super().readable()

    class Handler(TLS_FTPHandler):
        dtp_handler = DataHandler
        certfile = cert
        keyfile = key
        tls_control_required = True
        tls_data_required = True

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()

    os.makedirs(args.root, exist_ok=True)
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = tls_handler(args.cert, args.key) if args.cert else FTPHandler
    handler.authorizer = authorizer
    handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", args.port), handler)
    port = server.socket.getsockname()[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.replace(tmp, args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
