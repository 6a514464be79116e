#!/usr/bin/env python3
# Serves the browser page's site folder (and nothing else) on 127.0.0.1, the way a web host
# should: each file with its type and the Cache-Control it needs, and a precompressed copy
# (NAME.br, NAME.gz) where the browser takes one, the copy is as new as the file (a copy older
# than its file is of an earlier build: never sent) and smaller than it (a PNG, compressed
# already, is sent as it is).
#   serve_site.py FOLDER PORT
#
# Cache-Control: the page's files keep their names from one build to the next, so a browser
# must ask whether its copy is still current before using it ("no-cache": it keeps the copy
# and revalidates); the service worker's file above all, which decides when the game moves to
# a new build. The icons change rarely and may be kept for a day.
import http.server
import os
import sys

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
         '.wasm': 'application/wasm', '.png': 'image/png', '.dat': 'application/octet-stream',
         '.webmanifest': 'application/manifest+json'}
ENCODINGS = [('br', '.br'), ('gzip', '.gz')]


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes (those it gives a weight of 0 refused)."""
    taken = set()
    for part in header.split(','):
        coding, _, parameters = part.strip().partition(';')
        weight = parameters.strip()
        if weight.startswith('q='):
            try:
                if float(weight[2:]) <= 0:
                    continue
            except ValueError:
                continue
        if coding:
            taken.add(coding.strip().lower())
    return taken


def compressed_copy(path, accepted):
    """The file to send for `path` and its Content-Encoding (None: the file as it is): the first
    precompressed copy the browser takes that is at least as new as the file and smaller."""
    original = os.stat(path)
    for coding, suffix in ENCODINGS:
        if coding not in accepted:
            continue
        try:
            copy = os.stat(path + suffix)
        except OSError:
            continue
        if copy.st_mtime_ns >= original.st_mtime_ns and copy.st_size < original.st_size:
            return path + suffix, coding
    return path, None


def cache_control(name):
    if name.endswith('.png'):
        return 'public, max-age=86400'
    return 'no-cache'


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.endswith(('.br', '.gz')):
            self.send_error(404)
            return None
        sent, encoding = compressed_copy(path, accepted_encodings(self.headers.get('Accept-Encoding', '')))
        stat = os.stat(sent)
        modified = self.date_time_string(int(os.stat(path).st_mtime))
        if self.headers.get('If-Modified-Since') == modified:
            self.send_response(304)
            self.send_header('Cache-Control', cache_control(name))
            self.end_headers()
            return None
        body = open(sent, 'rb')
        self.send_response(200)
        self.send_header('Content-Type',
                         TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('Last-Modified', modified)
        self.send_header('Cache-Control', cache_control(name))
        self.end_headers()
        return body

    def list_directory(self, path):
        self.send_error(404)
        return None


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: serve_site.py FOLDER PORT')
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *args, **kwargs: SiteHandler(*args, directory=folder, **kwargs)
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        server.serve_forever()


if __name__ == '__main__':
    main()
