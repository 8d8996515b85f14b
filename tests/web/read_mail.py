#!/usr/bin/python3
"""Reads delivered mails (one file each) with Python's email package in strict
mode (from files, or one from standard input) and prints one JSON object a mail: the header fields a reader sees, the
text, the envelope the server wrote down, and every defect found. A mail the
strict parser cannot read gives "error" instead."""

import email
import email.policy
import json
import sys


def read(raw):
    out = {"defects": []}
    try:
        msg = email.message_from_bytes(raw, policy=email.policy.strict)
        for part in msg.walk():
            out["defects"] += [repr(d) for d in part.defects]
            # Header values are parsed when read: read them all.
            for name, value in part.items():
                out["defects"] += ["%s: %r" % (name, d) for d in getattr(value, "defects", ())]
        for name in ("From", "To", "Subject", "Date", "Message-ID", "MIME-Version", "Content-Type",
                     "Content-Transfer-Encoding", "Return-Path"):
            values = msg.get_all(name) or []
            out[name] = [str(v) for v in values]
        out["Delivered-To"] = [str(v) for v in msg.get_all("Delivered-To") or []]
        out["Received"] = [str(v) for v in msg.get_all("Received") or []]
        date = msg["Date"]
        out["date_epoch"] = date.datetime.timestamp() if date is not None and date.datetime else None
        out["charset"] = msg.get_content_charset()
        out["text"] = msg.get_content() if not msg.is_multipart() else None
        out["long_lines"] = [len(line) for line in raw.split(b"\n") if len(line.rstrip(b"\r")) > 998]
    except Exception as e:  # the strict policy raises on the first defect
        out["error"] = "%s: %s" % (type(e).__name__, e)
    return out


def main():
    if len(sys.argv) == 1:  # one mail on standard input
        print(json.dumps(read(sys.stdin.buffer.read())))
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            print(json.dumps(read(f.read())))


if __name__ == "__main__":
    main()
