#!/usr/bin/env python3
"""tools/web/serve_site.py as a browser meets it: a file and its precompressed copies in a site
folder, asked for with and without Accept-Encoding. A copy older than its file (left by an
earlier build) is never sent; neither is a copy no smaller than its file (a PNG); a fresh,
smaller copy is sent with its Content-Encoding, br before gzip as the browser takes them; the
body is always the file's bytes once decoded.

Usage: serve_site_test.py SOURCE_DIR
"""
import gzip
import http.client
import importlib
import os
import pathlib
import sys
import tempfile
import threading
import http.server


def load_server(source):
    sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
    sys.path.insert(0, str(pathlib.Path(source) / 'tools' / 'web'))
    return importlib.import_module('serve_site')


def write(path, data, mtime):
    path.write_bytes(data)
    os.utime(path, ns=(mtime, mtime))


def main():
    site_module = load_server(sys.argv[1])
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        site = pathlib.Path(folder)
        then, now = 1_700_000_000 * 10**9, 1_700_000_100 * 10**9
        script = b'console.log("this build");\n' * 40
        # game.js changed after its copies were made: both are an earlier build's.
        write(site / 'game.js', script, now)
        write(site / 'game.js.br', gzip.compress(b'console.log("an earlier build");\n' * 40), then)
        write(site / 'game.js.gz', gzip.compress(b'console.log("an earlier build");\n' * 40), then)
        # page.css with fresh copies: the gzip one sent (this test has no brotli to make one).
        style = b'body { color: #cfcfcf; }\n' * 50
        write(site / 'page.css', style, then)
        write(site / 'page.css.gz', gzip.compress(style), now)
        # A PNG squeezed again only grows.
        picture = os.urandom(3000)
        write(site / 'icon.png', picture, then)
        write(site / 'icon.png.gz', gzip.compress(picture), now)

        class QuietHandler(site_module.SiteHandler):
            def log_message(self, *args):
                pass

        handler = lambda *args, **kwargs: QuietHandler(*args, directory=str(site), **kwargs)
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            cases = [
                ('game.js', 'gzip, deflate, br', None, script),
                ('game.js', '', None, script),
                ('page.css', 'gzip, deflate, br', 'gzip', style),
                ('page.css', 'br, gzip;q=0', None, style),
                ('page.css', '', None, style),
                ('icon.png', 'gzip, deflate, br', None, picture),
            ]
            for name, accepts, wanted_encoding, wanted_body in cases:
                connection = http.client.HTTPConnection('127.0.0.1', server.server_address[1])
                headers = {'Accept-Encoding': accepts} if accepts else {}
                connection.request('GET', '/' + name, headers=headers)
                response = connection.getresponse()
                body = response.read()
                encoding = response.getheader('Content-Encoding')
                what = f'{name} asked for with Accept-Encoding "{accepts}"'
                if response.status != 200:
                    faults.append(f'{what}: status {response.status}')
                    continue
                if encoding != wanted_encoding:
                    faults.append(f'{what}: sent with Content-Encoding {encoding}, '
                                  f'not {wanted_encoding}')
                decoded = gzip.decompress(body) if encoding == 'gzip' else body
                if encoding not in (None, 'gzip'):
                    decoded = None
                if decoded != wanted_body:
                    faults.append(f'{what}: the body is not the file\'s bytes')
                if int(response.getheader('Content-Length')) != len(body):
                    faults.append(f'{what}: Content-Length {response.getheader("Content-Length")} '
                                  f'for {len(body)} bytes')
                connection.close()
        finally:
            server.shutdown()
            server.server_close()
    for fault in faults:
        print(fault)
    print('FAIL serve_site' if faults else 'PASS serve_site')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
