"""A mail server for the tests: aiosmtpd on 127.0.0.1 and a free port.

Prints the port on its first line, then appends every message it accepts
to OUT as one JSON line (sender, recipients, data as Latin-1 text).
Usage: smtp_sink.py OUT
"""
import asyncio
import json
import sys

from aiosmtpd.smtp import SMTP


class Sink:
    def __init__(self, out):
        self.out = out

    async def handle_DATA(self, server, session, envelope):
        record = {
            "helo": session.host_name,
            "from": envelope.mail_from,
            "to": list(envelope.rcpt_tos),
            "data": envelope.original_content.decode("latin-1"),
        }
        with open(self.out, "a", encoding="utf-8") as f:
            f.write(json.dumps(record) + "\n")
        return "250 Message accepted for delivery"


async def main(out):
    loop = asyncio.get_running_loop()
    handler = Sink(out)
    server = await loop.create_server(lambda: SMTP(handler, hostname="sink.test"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
