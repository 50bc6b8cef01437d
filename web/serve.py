#!/usr/bin/env python3
"""Serves the browser build's folder on 127.0.0.1 with the headers it needs.

    web/serve.py DIR [--port N]

The game's threads share memory, which browsers allow only on a page isolated
from other origins: every answer carries Cross-Origin-Opener-Policy:
same-origin and Cross-Origin-Embedder-Policy: require-corp. Only files inside
DIR are served (no listing of folders, no link is followed out of it). Ctrl+C
or SIGTERM stops the server.
"""
import argparse
import functools
import http.server
import os
import signal
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
                      '.data': 'application/octet-stream'}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404, 'No listing')
        return None

    def translate_path(self, path):
        full = os.path.realpath(super().translate_path(path))
        root = os.path.realpath(self.directory)
        if full != root and not full.startswith(root + os.sep):
            return os.path.join(root, '.nonexistent')
        return full

    def log_message(self, format, *args):
        if os.environ.get('SKYRUNG_SERVE_QUIET') != '1':
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that stops a download (a page closed or reloaded) is not an error.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description='Serve the browser build of Skyrung on 127.0.0.1.')
    parser.add_argument('dir', help='the built site folder')
    parser.add_argument('--port', type=int, default=8080, help='the port (default 8080)')
    args = parser.parse_args()
    if not (0 < args.port < 65536):
        parser.error('--port takes a number from 1 to 65535')
    if not os.path.isfile(os.path.join(args.dir, 'index.html')):
        parser.error(args.dir + ' has no index.html: build the browser version first (./skyrung.sh web)')
    handler = functools.partial(Handler, directory=os.path.abspath(args.dir))
    try:
        server = Server(('127.0.0.1', args.port), handler)
    except OSError as e:
        print('serve: cannot listen on 127.0.0.1:%d: %s' % (args.port, e.strerror), file=sys.stderr)
        return 1
    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print('Skyrung is served on http://127.0.0.1:%d/ (Ctrl+C stops)' % args.port, flush=True)
    server.serve_forever()
    server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
