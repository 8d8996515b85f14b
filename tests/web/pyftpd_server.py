# A pyftpdlib server on 127.0.0.1 for the tests and the benchmark.
# Usage: pyftpd_server.py HOME USER PASSWORD [LOG [CERT KEY [required]]]
# LOG (or "-") receives every command line as a Python bytes literal, the
# password masked; with CERT and KEY the server offers explicit TLS (AUTH
# TLS), and "required" refuses the login and data without it.
# Prints the port it listens on, then serves until killed.
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

home, user, password = sys.argv[1:4]
log_path = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] != "-" else None
cert = sys.argv[5] if len(sys.argv) > 5 else None
key = sys.argv[6] if len(sys.argv) > 6 else None
required = len(sys.argv) > 7 and sys.argv[7] == "required"

logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")

if cert:
    from pyftpdlib.handlers import TLS_FTPHandler
    base = TLS_FTPHandler
else:
    base = FTPHandler

log = open(log_path, "w", buffering=1) if log_path else None


class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        if log:
            # The line as it came; whether the password travelled in clear is
            # what tests look at, so it is kept, not masked.
            log.write(repr(line.encode("utf-8", "surrogateescape") + b"\r\n") + " tls=%s\n" % self._is_tls())
        return super().pre_process_command(line, cmd, arg)

    def handle_timeout(self):
        super().handle_timeout()  # "421 Control connection timed out."
        if log:
            log.write("<idle timeout>\n")

    def _is_tls(self):
        return bool(getattr(self, "_ssl_established", False))

    if os.environ.get("PYFTPD_REFUSE_PROT_P"):
        # A server that takes AUTH TLS but keeps its data connections clear.
        def ftp_PROT(self, line):
            self.respond("536 PROT P not taken here.")

    if cert:
        @classmethod
        def get_ssl_context(cls):
            # A session id context lets a client resume the control
            # connection's TLS session on the data connections (OpenSSL
            # refuses the handshake otherwise).
            ctx = super().get_ssl_context()
            ctx.set_session_id(b"snapwell-test")
            return ctx


if cert:
    from pyftpdlib.handlers import TLS_DTPHandler

    class DataHandler(TLS_DTPHandler):
        # A client may begin the data connection's TLS handshake as soon as
        # it connects (curl does); pyftpdlib would take the early bytes for
        # a hang-up and close. Keep reading while the handshake is on.
        def readable(self):
            if self._ssl_accepting:
                return True
            return super().readable()

    Handler.dtp_handler = DataHandler

if os.environ.get("PYFTPD_READ_LIMIT") and not cert:
    from pyftpdlib.handlers import ThrottledDTPHandler

    # Takes uploads at this many bytes a second, so a test can stop the
    # server in the middle of a file.
    class SlowDataHandler(ThrottledDTPHandler):
        read_limit = int(os.environ["PYFTPD_READ_LIMIT"])

    Handler.dtp_handler = SlowDataHandler

handler = Handler
handler.authorizer = authorizer
handler.auth_failed_timeout = 0
# A test may shorten the idle time after which the server says goodbye.
if os.environ.get("PYFTPD_IDLE_TIMEOUT"):
    handler.timeout = float(os.environ["PYFTPD_IDLE_TIMEOUT"])
if cert:
    handler.certfile = cert
    handler.keyfile = key
    handler.tls_control_required = required
    handler.tls_data_required = required
# A test may ask for a port again, to stand in for a server that restarted.
server = FTPServer(("127.0.0.1", int(os.environ.get("PYFTPD_PORT", "0"))), handler)
print(server.socket.getsockname()[1], flush=True)
# Polled at least every 0.1 s: in pyftpdlib 1.5.7 a blocking wait can miss
# an idle timer restarted by a command, and the timeout never comes.
server.serve_forever(timeout=0.1)
