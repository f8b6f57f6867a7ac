#!/usr/bin/env python3
"""A local HTTPS server for tests of the update check.

usage: local_https_server.py CERT KEY TABLE LOG LIFETIME_SECONDS

Listens on 127.0.0.1 on a free port and prints the port as its first line. Answers
GET /versioncheck?productname=NAME from TABLE, a JSON object that maps product names
to {"status": int, "type": str, "body": str, "pad": int, "hang": bool}: the body, then
"pad" bytes of filler; with "hang" it reads the request and never answers. Every
request's product name is appended to LOG before the answer. Exits by itself after
LIFETIME_SECONDS.
"""
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

CERT, KEY, TABLE_PATH, LOG, LIFETIME = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5])
with open(TABLE_PATH, encoding="utf-8") as f:
    TABLE = json.load(f)
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        query = urllib.parse.urlsplit(self.path).query
        name = query.split("productname=", 1)[1] if "productname=" in query else ""
        with LOG_LOCK, open(LOG, "a", encoding="utf-8") as log:
            log.write(name + "\n")
        entry = TABLE.get(name, {"status": 404, "body": "no such product"})
        if entry.get("hang"):
            time.sleep(LIFETIME)
            return
        body = entry.get("body", "").encode("utf-8")
        pad = int(entry.get("pad", 0))
        try:
            self.send_response(int(entry.get("status", 200)))
            self.send_header("Content-Type", entry.get("type", "text/plain"))
            self.send_header("Content-Length", str(len(body) + pad))
            self.end_headers()
            self.wfile.write(body)
            chunk = b"0" * 65536
            while pad > 0:
                n = min(pad, len(chunk))
                self.wfile.write(chunk[:n])
                pad -= n
        except OSError:
            pass  # the client stopped reading


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # failed handshakes are part of the tests


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server = Server(("127.0.0.1", 0), Handler)
# The handshake happens in the request's own thread, at its first read.
server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
sys.stdout.write("%d\n" % server.server_address[1])
sys.stdout.flush()
threading.Thread(target=server.serve_forever, daemon=True).start()
time.sleep(LIFETIME)
os._exit(0)
