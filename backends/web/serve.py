#!/usr/bin/env python3
"""Serves the built web site the way a production server should.

    serve.py SITE [--port N] [--bind ADDRESS]

HTTP/1.1 with keep-alive, several requests at a time. A file is sent as its precompressed copy
(NAME.br, NAME.gz, written by the build) when the browser accepts that encoding, with
Content-Encoding and Vary. Files whose names carry a content digest (name.0123456789abcdef.ext) are
cached for a year as immutable; everything else (the page, the service worker, the manifest) is
revalidated on every use with its ETag. Every answer carries the site's Content-Security-Policy and
nosniff. Only GET and HEAD are served, and only files inside SITE.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

# What the page needs and nothing more: its own scripts, the module compiled from them, its own styles,
# fonts, icons and service worker, and fetches to itself.
CONTENT_SECURITY_POLICY = (
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'; "
    "font-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
REVALIDATE = "no-cache"
IMMUTABLE = "public, max-age=31536000, immutable"

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}
# The encodings the build writes, best first, with the suffix of their copies.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
HASHED_NAME = re.compile(r"\.[0-9a-f]{16}\.[A-Za-z0-9]+$")


def accepted_encodings(header):
    """The content codings the Accept-Encoding header allows (q above zero)."""
    accepted = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        if not coding:
            continue
        quality = 1.0
        for field in fields[1:]:
            name, _, value = field.strip().partition("=")
            if name.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if quality > 0:
            accepted.add(coding)
    return accepted


def cache_control(path):
    return IMMUTABLE if HASHED_NAME.search(os.path.basename(path)) else REVALIDATE


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def version_string(self):
        return "SeptetSite"
    site = "."
    quiet = False

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def common_headers(self):
        self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")

    def refuse(self, status, text):
        body = (text + "\n").encode("utf-8")
        self.send_response(status)
        self.common_headers()
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def resolve(self):
        """The file a request names, or None when it names nothing inside the site."""
        raw = urllib.parse.urlsplit(self.path).path
        name = urllib.parse.unquote(raw)
        if "\0" in name or "\\" in name:
            return None
        parts = [p for p in name.split("/") if p not in ("", ".")]
        if any(p == ".." or p.startswith(".") for p in parts):
            return None
        candidate = os.path.join(self.site, *parts)
        if os.path.isdir(candidate):
            if raw and not raw.endswith("/"):
                return ("redirect", raw + "/")
            candidate = os.path.join(candidate, "index.html")
        real = os.path.realpath(candidate)
        if os.path.commonpath([real, self.site]) != self.site or not os.path.isfile(real):
            return None
        return ("file", real)

    def answer(self, send_body):
        found = self.resolve()
        if found is None:
            self.refuse(404, "Not found")
            return
        if found[0] == "redirect":
            self.send_response(301)
            self.common_headers()
            self.send_header("Location", found[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = found[1]
        _, extension = os.path.splitext(path)
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        variant, encoding = path, None
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                variant, encoding = path + suffix, coding
                break
        has_variants = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        try:
            with open(variant, "rb") as f:
                stat = os.fstat(f.fileno())
                etag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, "-" + encoding if encoding else "")
                not_modified = etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
                self.send_response(304 if not_modified else 200)
                self.common_headers()
                self.send_header("Content-Type", TYPES.get(extension.lower(), "application/octet-stream"))
                self.send_header("Cache-Control", cache_control(path))
                self.send_header("ETag", etag)
                self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
                if has_variants:
                    self.send_header("Vary", "Accept-Encoding")
                if encoding:
                    self.send_header("Content-Encoding", encoding)
                if not_modified:
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_header("Content-Length", str(stat.st_size))
                self.end_headers()
                if send_body:
                    while True:
                        chunk = f.read(64 * 1024)
                        if not chunk:
                            break
                        self.wfile.write(chunk)
        except OSError:
            self.refuse(404, "Not found")

    def do_POST(self):
        self.refuse(405, "Method not allowed")

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST


def main():
    parser = argparse.ArgumentParser(description="Serves the built web site.")
    parser.add_argument("site", help="the site folder (build/web/site)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on (default: loopback only)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    site = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        print("serve.py: no index.html in %s: build the site first" % site, file=sys.stderr)
        return 2
    SiteHandler.site = site
    SiteHandler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer((args.bind, args.port), SiteHandler)
    server.daemon_threads = True
    host, port = server.server_address[:2]
    print("serving %s on http://%s:%d/" % (site, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
