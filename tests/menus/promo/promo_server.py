#!/usr/bin/env python3
"""A promotion server for the tests, on 127.0.0.1 and a free port, answering in one of its modes.

    promo_server.py [--mode MODE]                      serve until stdin closes
    promo_server.py [--mode MODE] [--expect-requests N] --run -- COMMAND...

Besides the promotion's three paths, /echo?step=1 sets a cookie and redirects to /echo?step=2,
which answers with the request's headers, so a test can see what the client sends.

The first line on stdout is the server's address (http://127.0.0.1:PORT). Served alone, it
stops when its stdin closes (so it never outlives the test that started it) and then prints
"requests N". With --run it runs COMMAND with "--promo-server ADDRESS" added, stops, and exits
with COMMAND's status, or 1 when --expect-requests was given and another number of requests came.
Only the standard library: python3 is all a fresh Debian machine needs.
"""
import argparse
import http.server
import math
import os
import subprocess
import sys
import threading
import struct
import zlib

STATUS = "/brisq-ads/api/getAdStatus"
LINK = "/brisq-ads/api/getAdPs"
PICTURE = "/brisq-ads/api/getAdImg"

OTHER_APP = "https://play.google.com/store/apps/details?id=com.other.game"
THIS_APP = "https://play.google.com/store/apps/details?id=com.seed.derrick"


def png(width, height, rows):
    """A PNG of 8-bit RGB rows (each a bytes of width * 3)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


_picture = None


def picture():
    """Another app's banner: a sky, a sun, two hills and a kite, in the game's own colours."""
    global _picture
    if _picture is None:
        w, h = 480, 270
        ink = (43, 37, 65)
        rows = []
        for y in range(h):
            t = y / h
            sky = (int(127 + 90 * t), int(211 + 35 * t), 255)
            row = bytearray()
            for x in range(w):
                back = 175 + 28 * math.sin(x * 0.016 + 0.6)
                front = 215 + 20 * math.sin(x * 0.021 + 2.4)
                dx, dy = x - 395, y - 62
                sun = dx * dx + dy * dy
                kx, ky = x - 150, y - 80
                kite = abs(kx) * 1.3 + abs(ky) < 26
                if y > front + 4:
                    c = (55, 150, 44)
                elif y > front:
                    c = ink
                elif y > back + 4:
                    c = (92, 196, 60)
                elif y > back:
                    c = ink
                elif sun < 34 * 34:
                    c = (255, 204, 46)
                elif sun < 39 * 39:
                    c = ink
                elif kite:
                    c = (242, 73, 60) if abs(kx) * 1.3 + abs(ky) < 21 else ink
                elif 100 < y < back and abs(x - 150 - (y - 100) * 0.35 - 5 * math.sin(y * 0.09)) < 1.6:
                    c = ink  # the kite's string
                else:
                    c = sky
                row += bytes(c)
            rows.append(bytes(row))
        _picture = png(w, h, rows)
    return _picture


def huge_picture():
    """A PNG whose header claims 100000 x 100000 pixels, with a little data behind it."""
    header = struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\x00" * 4096))
            + chunk(b"IEND", b""))


# What each mode answers: for each path a status, a body, or a special behaviour.
def answers(mode):
    good = {STATUS: (200, b"true"), LINK: (200, OTHER_APP.encode()), PICTURE: (200, "picture")}
    text = {
        "good": {},
        "status-True": {STATUS: (200, b"True")},
        "status-true-newline": {STATUS: (200, b"true\n")},
        "status-false": {STATUS: (200, b"false")},
        "long-status": {STATUS: (200, b"true" + b" " * 5000)},
        "own-link": {LINK: (200, THIS_APP.encode())},
        "own-link-variant": {LINK: (200, b"https://play.google.com/store/apps/details?hl=en&id=com%2Eseed.derrick")},
        "link-javascript": {LINK: (200, b"javascript:alert(1)")},
        "link-file": {LINK: (200, b"file:///etc/passwd")},
        "huge-picture": {PICTURE: (200, "huge")},
        "garbage-picture": {PICTURE: (200, bytes((i * 7919 + 13) % 251 for i in range(3000)))},
    }
    every = {
        "not-found": (404, b"no such thing"),
        "server-error": (500, b"it broke"),
        "silent": "silent",
        "trickle": "trickle",
        "endless": "endless",
        "redirect-loop": "redirect-loop",
        "redirect-file": "redirect-file",
    }
    if mode in every:
        return {path: every[mode] for path in (STATUS, LINK, PICTURE)}
    if mode not in text:
        raise SystemExit(f"promo_server: no mode '{mode}'; modes: {', '.join(sorted(set(text) | set(every)))}")
    return {**good, **text[mode]}


def make_handler(table, stopping, counter):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            sys.stderr.write("promo_server: " + (format % args) + "\n")

        def do_GET(self):
            with counter["lock"]:
                counter["n"] += 1
            path, _, query = self.path.partition("?")
            if path == "/echo":  # in every mode: what the client sent, after a cookie and a redirect
                if query == "step=1":
                    return self.send(302, b"", {"Location": "/echo?step=2", "Set-Cookie": "kid=1; Path=/"})
                return self.send(200, str(self.headers).encode())
            what = table.get(path) if query == "id=7" else None
            if what is None:
                return self.send(404, b"")
            if what == "silent":
                stopping.wait()
                return
            if what == "trickle":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                while not stopping.is_set():
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    stopping.wait(1.0)
                return
            if what == "endless":
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                block = b"x" * 65536
                while not stopping.is_set():
                    self.wfile.write(block)
                return
            if what == "redirect-loop":
                return self.send(302, b"", {"Location": self.path})
            if what == "redirect-file":
                return self.send(302, b"", {"Location": "file:///etc/passwd"})
            status, body = what
            if body == "picture":
                body = picture()
            elif body == "huge":
                body = huge_picture()
            self.send(status, body)

        def send(self, status, body, headers=None):
            self.send_response(status)
            for k, v in (headers or {}).items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def handle_one_request(self):
            try:
                super().handle_one_request()
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="good")
    parser.add_argument("--expect-requests", type=int)
    argv = sys.argv[1:]
    run = None
    if "--run" in argv:
        at = argv.index("--run")
        argv, run = argv[:at], argv[at + 1:]
        if run[:1] == ["--"]:
            run = run[1:]
    args = parser.parse_args(argv)
    table = answers(args.mode)
    if "picture" in [v[1] for v in table.values() if isinstance(v, tuple)]:
        picture()  # made before the first request, so its cost never counts as a slow server
    stopping = threading.Event()
    counter = {"n": 0, "lock": threading.Lock()}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(table, stopping, counter))
    server.daemon_threads = True
    address = f"http://127.0.0.1:{server.server_address[1]}"
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
    print(address, flush=True)

    status = 0
    if run is not None:
        command = run
        env = dict(os.environ, NO_PROXY="127.0.0.1", no_proxy="127.0.0.1")
        status = subprocess.call(command + ["--promo-server", address], env=env)
    else:
        sys.stdin.read()  # until the test closes it, or ends
    stopping.set()
    server.shutdown()
    served = counter["n"]
    print(f"requests {served}", flush=True)
    if args.expect_requests is not None and served != args.expect_requests:
        sys.stderr.write(f"promo_server: {served} requests came, not {args.expect_requests}\n")
        status = status or 1
    sys.exit(status)


if __name__ == "__main__":
    main()
