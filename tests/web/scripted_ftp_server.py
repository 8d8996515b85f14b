# A scripted FTP server on 127.0.0.1 that answers with a fixed name listing
# and writes every command line it receives, as Python bytes literals, to a log.
# Usage: scripted_ftp_server.py LISTING_FILE LOG_FILE [MODE...]
# Modes: "nopassive" refuses EPSV and PASV (a router in the way); "stall"
# takes a stored file and then never answers; "hangup" says goodbye (421)
# after the first stored file (once renamed into place) and closes the
# connection at the next command,
# once; "drop" closes it there without a word, once; "crash" resets both
# connections in the middle of the first stored file; "gone" does the same
# and ends the server; "abort" takes the first stored file and answers 426,
# "refuse" answers 451;
# "norenameover" refuses the first RNTO (a server that renames only onto a
# free name).
# Prints the port it listens on, then serves connections one after another.
import socket
import struct
import sys

listing = open(sys.argv[1], "rb").read()
log = open(sys.argv[2], "w", buffering=1)
modes = set(sys.argv[3:])

srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", 0))
srv.listen(1)
print(srv.getsockname()[1], flush=True)


def data_connection(arg):
    if arg.startswith(b"|"):  # EPRT |1|addr|port|
        parts = arg.split(b"|")
        return (parts[2].decode(), int(parts[3]))
    nums = [int(x) for x in arg.split(b",")]  # PORT h1,h2,h3,h4,p1,p2
    return (".".join(str(n) for n in nums[:4]), nums[4] * 256 + nums[5])


while True:
    conn, _ = srv.accept()
    f = conn.makefile("rb")
    conn.sendall(b"220 scripted\r\n")
    target = None
    while True:
        line = f.readline()
        if not line:
            break
        log.write(repr(line) + "\n")
        cmd, _, arg = line.rstrip(b"\r\n").partition(b" ")
        cmd = cmd.upper()
        if cmd == b"USER":
            conn.sendall(b"331 password please\r\n")
        elif cmd == b"PASS":
            conn.sendall(b"230 logged in\r\n")
        elif cmd == b"PWD":
            conn.sendall(b'257 "/" is the current directory\r\n')
        elif cmd == b"TYPE":
            conn.sendall(b"200 type set\r\n")
        elif cmd in (b"EPRT", b"PORT"):
            target = data_connection(arg)
            conn.sendall(b"200 port ok\r\n")
        elif cmd in (b"EPSV", b"PASV") and "nopassive" in modes:
            conn.sendall(b"500 no passive here\r\n")
        elif cmd in (b"EPSV", b"PASV"):
            target = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            target.bind(("127.0.0.1", 0))
            target.listen(1)
            port = target.getsockname()[1]
            if cmd == b"EPSV":
                conn.sendall(b"229 passive (|||%d|)\r\n" % port)
            else:
                conn.sendall(b"227 passive (127,0,0,1,%d,%d)\r\n" % (port // 256, port % 256))
        elif cmd == b"NLST":
            # Connect first, then announce (as common servers do).
            if isinstance(target, socket.socket):
                d, _ = target.accept()
                target.close()
            else:
                d = socket.create_connection(target)
            conn.sendall(b"150 here it comes\r\n")
            d.sendall(listing)
            d.close()
            conn.sendall(b"226 done\r\n")
        elif cmd == b"STOR":
            if isinstance(target, socket.socket):
                d, _ = target.accept()
                target.close()
            else:
                d = socket.create_connection(target)
            conn.sendall(b"150 go ahead\r\n")
            if "crash" in modes or "gone" in modes:
                # Gone in the middle of the file: both connections reset.
                modes.discard("crash")
                d.recv(65536)
                for s in (d, conn):
                    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    s.close()
                if "gone" in modes:
                    sys.exit(0)
                break
            while d.recv(65536):
                pass
            d.close()
            if "abort" in modes:
                modes.discard("abort")
                conn.sendall(b"426 Failure reading network stream.\r\n")
            elif "refuse" in modes:
                modes.discard("refuse")
                conn.sendall(b"451 Local error in processing.\r\n")
            elif "stall" not in modes:
                conn.sendall(b"226 stored\r\n")
        elif cmd == b"DELE":
            conn.sendall(b"250 deleted\r\n")
        elif cmd == b"RNFR":
            conn.sendall(b"350 name to rename to?\r\n")
        elif cmd == b"RNTO" and "norenameover" in modes:
            modes.discard("norenameover")
            conn.sendall(b"553 that name is taken\r\n")
        elif cmd == b"RNTO":
            conn.sendall(b"250 renamed\r\n")
            # A stored file is in place once renamed.
            if "hangup" in modes:
                # The goodbye crosses the client's next command, which
                # goes unanswered.
                modes.discard("hangup")
                conn.sendall(b"421 Idle too long, goodbye\r\n")
                log.write(repr(f.readline()) + "\n")
                break
            if "drop" in modes:
                modes.discard("drop")
                break
        elif cmd == b"QUIT":
            conn.sendall(b"221 bye\r\n")
            break
        else:
            conn.sendall(b"550 not here\r\n")
    f.close()  # the file object holds the socket open too
    conn.close()
