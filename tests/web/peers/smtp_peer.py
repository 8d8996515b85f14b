"""A mail server for the tests: aiosmtpd on 127.0.0.1 and a free port.

Modes: plain (offers neither TLS nor a login), starttls (requires STARTTLS
and a login), tls (TLS from the first byte, requires a login).
Prints the port on its first line. Every command line it receives goes to
LOG as JSON (verb, argument, whether TLS was on); every accepted message to
OUT (sender, recipients, data as Latin-1, tls, login).
Usage: smtp_peer.py --mode M --out OUT --log LOG [--cert C --key K --user U --password P]
"""
import argparse
import asyncio
import functools
import json
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def append(path, record):
    with open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")


class Peer(SMTP):
    log = None
    implicit = False

    def secure(self):
        return self.implicit or self._tls_protocol is not None

    def connection_made(self, transport):
        first = getattr(self, "_tls_protocol", None) is None and not hasattr(self, "_seen")
        super().connection_made(transport)
        if first:
            self._seen = True
            append(self.log, {"verb": "<connect>", "arg": "", "tls": self.secure()})


for _verb in ["HELO", "EHLO", "RSET", "MAIL", "RCPT", "DATA", "QUIT", "STARTTLS", "AUTH", "NOOP"]:
    _orig = getattr(SMTP, "smtp_" + _verb)

    async def _logged(self, arg, _orig=_orig, _verb=_verb):
        append(self.log, {"verb": _verb, "arg": arg, "tls": self.secure()})
        return await _orig(self, arg)

    setattr(Peer, "smtp_" + _verb, functools.update_wrapper(_logged, _orig))


class Store:
    def __init__(self, out):
        self.out = out

    async def handle_DATA(self, server, session, envelope):
        auth = getattr(session, "auth_data", None)
        login = auth.login.decode() if isinstance(auth, LoginPassword) else None
        append(self.out, {
            "from": envelope.mail_from,
            "to": list(envelope.rcpt_tos),
            "data": envelope.original_content.decode("latin-1"),
            "tls": server.secure(),
            "login": login,
        })
        return "250 Message accepted for delivery"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", choices=["plain", "starttls", "tls"], required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--user")
    ap.add_argument("--password")
    args = ap.parse_args()
    Peer.log = args.log

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    def factory():
        kw = {"hostname": "peer.test"}
        if args.mode == "starttls":
            kw.update(tls_context=context, require_starttls=True)
        if args.mode != "plain":
            # With TLS from the first byte aiosmtpd does not see its own
            # STARTTLS, so it must not ask for one before AUTH.
            kw.update(authenticator=authenticator, auth_required=True, auth_require_tls=args.mode == "starttls")
        peer = Peer(Store(args.out), **kw)
        peer.implicit = args.mode == "tls"
        return peer

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(factory, "127.0.0.1", 0,
                                          ssl=context if args.mode == "tls" else None)
        print(server.sockets[0].getsockname()[1], flush=True)
        await server.serve_forever()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
