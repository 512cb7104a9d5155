#!/usr/bin/env python3
# A remote backup service for the tests, written from the protocol alone
# (it shares no code with the program): an HTTP server that serves
# /demo/BackUpS/adr.txt, and a framed TCP server that logs a client in,
# takes its request file as a stream, answers the commands and sends the
# reply file back as a stream. It checks the bytes the client puts on the
# wire and writes what it saw to <storage>/wire.log (one JSON object a line).
#
# Frames: int32 length (8 + payload), int32 packet id, payload; little-endian.
# Request and reply files: lines ending CR LF, "#ATTACH name : size" lines,
# "/END", then the attached bytes.
#
# Usage: backup_server.py STORAGE. Prints "PORTS <tcp> <http>" once both
# listen (ports chosen free by the system). Per connection it reads
# STORAGE/fault (a mode and its argument, see FAULTS) and STORAGE/accounts.json
# ({"e-mail": {"password": ..., "code": "123456", "due": true}}). A user name
# "script:<name>[:<argument>]" runs one of SCRIPTS instead of the service, for the socket
# component's tests.
import datetime
import http.server
import json
import os
import socket
import socketserver
import struct
import sys
import threading
import time

import dbf

STORAGE = sys.argv[1]
LOCK = threading.Lock()
CHUNK = 65535
CLIENT_IDS = {1, 2, 4, 5, 9, 10, 11, 19, 20}
COMMANDS = {"/INFO", "/CHECKCOD", "/EMAIL_PASS", "/SET_PASS", "/PUT_FILE", "/GET_STOC", "/DEL", "/GET_FILE"}
FAULTS = {
    "none": "the service as it should be",
    "bytewise": "every byte in a write of its own",
    "coalesce": "frames gathered and written several at once",
    "nopong": "pings never answered, and the request neither",
    "drop": "the connection closed inside the reply",
    "reset": "the connection reset once the request is offered",
    "deny": "the request stream refused",
    "toolong": "a frame of 50 MB announced instead of the reply",
    "badattach": "a reply with damaged attachments (argument: the damage)",
    "slowread": "reading paused after every chunk of the request (argument: seconds)",
    "nomore": "never asks for more of the request",
    "noanswer": "takes the request and never answers",
    "silent": "never asks for the login",
    "refuse": "refuses every login",
}


def log(**entry):
    with LOCK:
        with open(os.path.join(STORAGE, "wire.log"), "a") as f:
            f.write(json.dumps(entry) + "\n")


def violation(what):
    log(event="violation", what=what)


def read_json(name, default):
    try:
        with open(os.path.join(STORAGE, name)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


def write_json(name, value):
    with open(os.path.join(STORAGE, name), "w") as f:
        json.dump(value, f)


def now_days():
    """Days since 30.12.1899 with the time as a fraction (STORAGE/clock may fix it)."""
    text = ""
    try:
        with open(os.path.join(STORAGE, "clock")) as f:
            text = f.read().strip()
    except OSError:
        pass
    moment = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S") if text else datetime.datetime.now()
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


class Closed(Exception):
    pass


class Conn:
    def __init__(self, sock):
        self.sock = sock
        self.buf = b""
        self.out = b""
        try:
            with open(os.path.join(STORAGE, "fault")) as f:
                words = f.read().split(None, 1)
        except OSError:
            words = []
        self.mode = words[0] if words else "none"
        self.arg = words[1].strip() if len(words) > 1 else ""
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock.settimeout(60)

    # Writing, as the fault mode wants it.
    def write(self, data):
        if self.mode == "coalesce":
            self.out += data
            return
        if self.mode == "bytewise":
            for i in range(len(data)):
                self.sock.sendall(data[i:i + 1])
                time.sleep(0.002)
            return
        self.sock.sendall(data)

    def flush(self):
        if self.out:
            data, self.out = self.out, b""
            self.sock.sendall(data)

    def send(self, pid, payload=b"", length=None):
        if length is None:
            length = 8 + len(payload)
        self.write(struct.pack("<ii", length, pid) + payload)

    def take(self):
        if len(self.buf) < 8:
            return None
        length, pid = struct.unpack("<ii", self.buf[:8])
        if length < 8:
            violation("frame length %d" % length)
        size = max(length - 8, 0)
        if len(self.buf) < 8 + size:
            return None
        payload = self.buf[8:8 + size]
        self.buf = self.buf[8 + size:]
        if pid not in CLIENT_IDS:
            violation("packet id %d from the client" % pid)
        log(dir="in", id=pid, len=length, size=len(payload))
        return pid, payload

    def recv_frame(self, answer_pings=True):
        while True:
            frame = self.take()
            if frame:
                if frame[0] == 9 and answer_pings:
                    if self.mode != "nopong":
                        self.send(10)
                        self.flush()
                    continue
                return frame
            self.flush()
            data = self.sock.recv(262144)
            if not data:
                raise Closed()
            self.buf += data

    def expect(self, pid):
        got, payload = self.recv_frame()
        if got != pid:
            violation("expected packet %d, got %d" % (pid, got))
            raise Closed()
        return payload

    def reset(self):
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.sock.close()

    # Streams.
    def receive_stream(self):
        """Takes an offered stream; returns (DataInfo, bytes)."""
        payload = self.expect(2)
        size = struct.unpack("<i", payload[:4])[0]
        info = payload[4:].decode("cp1250")
        if self.mode == "deny":
            self.send(4)
            self.flush()
            return info, None
        if self.mode == "reset":
            self.reset()
            raise Closed()
        self.send(5)
        data = bytearray()
        chunks = 0
        while len(data) < size:
            got, chunk = self.recv_frame()
            if got != 19:
                violation("packet %d inside a stream" % got)
                raise Closed()
            if len(chunk) > CHUNK or not chunk:
                violation("chunk of %d bytes" % len(chunk))
            data += chunk
            chunks += 1
            if self.mode == "slowread":
                time.sleep(float(self.arg or "1"))
            if len(data) < size and self.mode != "nomore":
                self.send(1)
        if len(data) != size:
            violation("stream of %d bytes announced as %d" % (len(data), size))
        log(event="stream", size=size, chunks=chunks, info=info)
        self.send(20)
        self.flush()
        return info, bytes(data)

    def send_stream(self, data, info):
        self.send(2, struct.pack("<i", len(data)) + info.encode("cp1250"))
        got, _ = self.recv_frame()
        if got == 4:
            log(event="denied")
            return False
        if got != 5:
            violation("answer %d to a stream offer" % got)
            return False
        pos = 0
        while pos < len(data):
            frame = struct.pack("<ii", 8 + len(data[pos:pos + CHUNK]), 19) + data[pos:pos + CHUNK]
            if self.mode == "drop":
                self.write(frame[:len(frame) // 2])
                self.flush()
                self.sock.close()
                raise Closed()
            self.write(frame)
            pos += CHUNK
            if pos < len(data):
                got, _ = self.recv_frame()
                if got != 1:
                    violation("packet %d while sending a stream" % got)
                    return False
        got, _ = self.recv_frame()
        if got != 20:
            violation("packet %d instead of the stream's receipt" % got)
        return True


def read_text(payload, pos):
    kind = payload[pos]
    if kind == 6:
        n = payload[pos + 1]
        start = pos + 2
    elif kind in (12, 20):
        n = struct.unpack("<i", payload[pos + 1:pos + 5])[0]
        start = pos + 5
    else:
        raise ValueError("string kind %d" % kind)
    body = payload[start:start + n]
    if len(body) != n:
        raise ValueError("short string")
    if kind == 20:
        text = body.decode("utf-8")
        if all(ord(c) < 128 for c in text):
            violation("an ASCII text sent as UTF-8")
    else:
        text = body.decode("latin-1")
        if any(ord(c) > 127 for c in text):
            violation("a non-ASCII text sent as bytes")
        if (kind == 6) != (n < 256):
            violation("string kind %d for %d characters" % (kind, n))
    return text, start + n


def parse_command_file(data):
    """(lines before /END, [(name, bytes)]) of a request, checking its form."""
    end = data.find(b"/END\r\n")
    if end < 0:
        violation("request without /END")
        return [], []
    head = data[:end]
    if head and not head.endswith(b"\r\n"):
        violation("request line without CR LF")
    lines = head.decode("cp1250").split("\r\n")[:-1] if head else []
    for line in lines:
        if "\r" in line or "\n" in line:
            violation("a line break inside a line")
    names = []
    commands = []
    for line in lines:
        if line.startswith("#ATTACH "):
            name, _, size = line[8:].rpartition(" : ")
            names.append((name, int(size)))
        else:
            key = line.split(" ", 1)[0]
            if key not in COMMANDS:
                violation("unknown command line %r" % line)
            commands.append(line)
    rest = data[end + 6:]
    if sum(s for _, s in names) != len(rest):
        violation("attached sizes %d, bytes after /END %d" % (sum(s for _, s in names), len(rest)))
    files, pos = [], 0
    for name, size in names:
        files.append((name, rest[pos:pos + size]))
        pos += size
    return commands, files


def command_file(lines, files):
    head = "".join(l + "\r\n" for l in lines)
    head += "".join("#ATTACH %s : %d\r\n" % (n, len(b)) for n, b in files)
    return head.encode("cp1250") + b"/END\r\n" + b"".join(b for _, b in files)


def damaged_reply(kind):
    good = b"0123456789"
    if kind == "negative":
        return b"/PASS OK\r\n#ATTACH a.txt : -5\r\n#ATTACH b.txt : 15\r\n/END\r\n" + good
    if kind == "oversize":
        return b"/PASS OK\r\n#ATTACH a.txt : 400\r\n/END\r\n" + good
    if kind == "folder":
        return command_file(["/PASS OK"], [("../../Iesit.txt", good), ("..\\..\\Iesit2.txt", good)])
    if kind in ("dotdot", "dot", "empty", "nul"):
        name = {"dotdot": "..", "dot": ".", "empty": "", "nul": "a\0b"}[kind]
        return b"/PASS OK\r\n#ATTACH " + name.encode() + b" : 10\r\n/END\r\n" + good
    return command_file(["/PASS OK"], [])


class Service:
    """The commands of one request, on the account of the login."""

    def __init__(self, email, password):
        self.email = email
        self.password = password

    def run(self, commands, files):
        accounts = read_json("accounts.json", {})
        account = accounts.get(self.email)
        reply, attach = [], []
        if account is None:
            # A new account: its confirmation code is sent by e-mail.
            account = {"password": self.password, "code": "123456", "due": True}
            accounts[self.email] = account
        keys = [c.split(" ", 1)[0] for c in commands]
        if keys == ["/EMAIL_PASS"]:
            reply.append("/MSG_DLG Parola a fost trimisa pe adresa de e-mail.")
            write_json("accounts.json", accounts)
            return reply, attach
        if account["password"] != self.password:
            return ["/PASS NO"], []
        reply.append("/PASS OK")
        for line in commands:
            key, _, arg = line.partition(" ")
            if key == "/CHECKCOD":
                if arg == account["code"]:
                    account["due"] = False
            elif key == "/INFO":
                reply.append("/CODCONF " + ("NO" if account["due"] else "OK"))
            elif key == "/SET_PASS":
                account["password"] = arg
                reply.append("/MSG_DLG Parola a fost schimbata.")
            elif key == "/PUT_FILE":
                srv = [b for n, b in files if n == "Srv"]
                if len(srv) != 1:
                    violation("PUT_FILE without its Srv attachment")
                    continue
                copies = read_json("copies.json", [])
                ident = max([c["id"] for c in copies] + [0]) + 1
                with open(os.path.join(STORAGE, "copy%d.bin" % ident), "wb") as f:
                    f.write(srv[0])
                copies.append({"id": ident, "email": self.email, "when": now_days(), "obs": arg})
                write_json("copies.json", copies)
                reply.append("/MSG_DLG Salvarea a fost primita.")
            elif key == "/GET_STOC":
                attach.append(("Stoc.dbf", self.stoc()))
            elif key == "/DEL":
                copies = read_json("copies.json", [])
                kept = [c for c in copies if not (str(c["id"]) == arg and c["email"] == self.email)]
                write_json("copies.json", kept)
                if len(kept) == len(copies):
                    reply.append("/MSG_DLG Salvarea nu exista!")
            elif key == "/GET_FILE":
                for c in read_json("copies.json", []):
                    if str(c["id"]) == arg and c["email"] == self.email:
                        with open(os.path.join(STORAGE, "copy%d.bin" % c["id"]), "rb") as f:
                            attach.append((arg, f.read()))
        accounts[self.email] = account
        write_json("accounts.json", accounts)
        return reply, attach

    def stoc(self):
        path = os.path.join(STORAGE, "Stoc%d.dbf" % threading.get_ident())
        table = dbf.Table(path, "IDSTOC N(10,0); DATAORA N(18,8); OBS C(120)", dbf_type="db3",
                          codepage="cp1250")
        table.open(dbf.READ_WRITE)
        for c in read_json("copies.json", []):
            if c["email"] == self.email:
                table.append((c["id"], c["when"], c["obs"]))
        table.close()
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data


def serve_request(conn, service):
    info, request = conn.receive_stream()
    if info != '"trimit"':
        violation("request DataInfo %r" % info)
    if request is None:
        conn.recv_frame()  # waits for the client to go
        return
    with LOCK:
        n = len([f for f in os.listdir(STORAGE) if f.startswith("request")])
        with open(os.path.join(STORAGE, "request%d.cmd" % n), "wb") as f:
            f.write(request)
    commands, files = parse_command_file(request)
    log(event="request", commands=commands, files=[[n, len(b)] for n, b in files])
    if conn.mode in ("noanswer", "nopong"):
        while True:
            conn.recv_frame()
    if conn.mode == "toolong":
        conn.send(19, b"x" * 1000, length=50_000_000)
        conn.flush()
        conn.recv_frame()
        return
    if conn.mode == "badattach":
        reply = damaged_reply(conn.arg)
    else:
        lines, attach = service.run(commands, files)
        reply = command_file(lines, attach)
    conn.send_stream(reply, '"raspuns"')


def login(conn):
    conn.send(12)
    payload = conn.expect(11)
    log(event="login", raw=payload.hex())
    user, pos = read_text(payload, 0)
    room, pos = read_text(payload, pos)
    if pos != len(payload):
        violation("bytes after the login's strings")
    log(event="login", user=user, room=room)
    return user, room


class FramedHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = Conn(self.request)
        try:
            if conn.mode == "silent":
                while True:
                    conn.recv_frame()
            user, room = login(conn)
            if user.startswith("script:"):
                name, _, conn.arg = user[7:].partition(":")
                SCRIPTS[name](conn)
                return
            if conn.mode == "refuse" or not user.startswith("096") or len(room) != 140:
                conn.send(17)
                conn.flush()
                return
            conn.send(18)
            service = Service(user[3:], room[:40].rstrip(" "))
            log(event="account", email=user[3:], password=room[:40].rstrip(" "), place=room[40:].strip())
            serve_request(conn, service)
        except (Closed, OSError, ValueError) as e:
            log(event="closed", why=type(e).__name__)
        finally:
            try:
                conn.flush()
                self.request.close()
            except OSError:
                pass


# Conversations for the socket component's tests (user name "script:<name>").
def s_two_in_one(c):
    c.sock.sendall(struct.pack("<ii", 9, 8) + b"A" + struct.pack("<ii", 10, 8) + b"BC")
    c.recv_frame()


def s_three_reads(c):
    frame = struct.pack("<ii", 8 + 6, 8) + b"abcdef"
    for part in (frame[:3], frame[3:10], frame[10:]):
        c.sock.sendall(part)
        time.sleep(0.2)
    c.recv_frame()


def s_split_header(c):
    frame = struct.pack("<ii", 8 + 2, 8) + b"hi"
    c.sock.sendall(frame[:5])
    time.sleep(0.3)
    c.sock.sendall(frame[5:] + struct.pack("<ii", 8 + 2, 8) + b"yo")
    c.recv_frame()


def s_short_frames(c):
    # Lengths 8, 0 and -5: frames without payload, each a ping to answer.
    for length in (8, 0, -5):
        c.send(9, length=length)
    c.send(8, b"gata")
    for _ in range(3):
        got, _ = c.recv_frame(answer_pings=False)
        log(event="answer", id=got)
    c.recv_frame()


def s_unknown(c):
    c.send(99, b"xyz")
    c.send(3)
    c.recv_frame()


def s_control(c):
    pid = int(c.arg)
    c.send(18)
    c.send(pid)
    c.recv_frame()


def s_events(c):
    c.send(18)
    for pid in (1, 4, 5, 6, 7, 20):
        c.send(pid)
    c.send(21, b"ANA\r\nION\r\n")
    c.send(22, b"MARIA")
    c.send(23, b"VASILE")
    c.send(24, b"date" + b"DAN" + struct.pack("<i", 3))
    c.send(8, b"gata")
    c.recv_frame()


def s_offer(c):
    c.send(2, struct.pack("<i", 5) + c.arg.encode("cp1250"))
    got, _ = c.recv_frame()
    log(event="answer", id=got)
    c.recv_frame()


def s_nopong(c):
    while True:
        c.recv_frame(answer_pings=False)


def s_reset(c):
    c.send(18)
    c.flush()
    time.sleep(0.2)
    c.reset()


def s_toolong(c):
    c.send(8, b"x" * 100, length=8 + 2_000_000)
    c.recv_frame()


def s_nested(c):
    c.send(8, b"unu")
    time.sleep(0.3)
    c.send(8, b"doi")
    c.send(8, b"trei")
    c.recv_frame()


def s_burst(c):
    c.send(8, b"unu")
    c.send(8, b"rau")
    c.send(8, b"trei")
    c.recv_frame()


def s_echo_stream(c):
    c.send(18)
    info, data = c.receive_stream()
    c.send_stream(data, info)
    c.recv_frame()


SCRIPTS = {
    "two_in_one": s_two_in_one, "three_reads": s_three_reads, "split_header": s_split_header,
    "short_frames": s_short_frames, "unknown": s_unknown, "control": s_control, "events": s_events,
    "offer": s_offer, "nopong": s_nopong, "reset": s_reset, "toolong": s_toolong,
    "nested": s_nested, "burst": s_burst, "echo_stream": s_echo_stream,
}


class AddressHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        log(event="http", path=self.path, agent=self.headers.get("User-Agent", ""))
        try:
            with open(os.path.join(STORAGE, "adr.txt"), "rb") as f:
                body = f.read()
        except OSError:
            body = b"127.0.0.1\r\n"
        if self.path != "/demo/BackUpS/adr.txt":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class ThreadingTCP(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    tcp = ThreadingTCP(("127.0.0.1", 0), FramedHandler)
    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AddressHandler)
    web.daemon_threads = True
    threading.Thread(target=web.serve_forever, daemon=True).start()
    print("PORTS %d %d" % (tcp.server_address[1], web.server_address[1]), flush=True)
    tcp.serve_forever()


if __name__ == "__main__":
    main()
