#!/usr/bin/python3
"""A local SMTP server for the demo: writes every message it receives to a folder.

Usage: smtpd.py --maildir DIR [--port N] [--port-file FILE]
Each message becomes DIR/NNNN.eml, with the envelope in DIR/NNNN.envelope.
"""
import argparse
import os
import socket
import threading

from aiosmtpd.controller import Controller


class Store:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        base = os.path.join(self.maildir, "%04d" % n)
        with open(base + ".envelope", "w") as f:
            f.write("MAIL FROM: %s\n" % envelope.mail_from)
            for rcpt in envelope.rcpt_tos:
                f.write("RCPT TO: %s\n" % rcpt)
        data = envelope.original_content or envelope.content
        if isinstance(data, str):
            data = data.encode("utf-8", "surrogateescape")
        with open(base + ".eml", "wb") as f:
            f.write(data)
        return "250 Message accepted for delivery"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--maildir", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    args = ap.parse_args()
    os.makedirs(args.maildir, exist_ok=True)
    port = args.port or free_port()
    controller = Controller(Store(args.maildir), hostname="127.0.0.1", port=port)
    controller.start()
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.replace(tmp, args.port_file)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
