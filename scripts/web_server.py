#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# SPDX-FileCopyrightText: 2026 Tandrel
#
# Serves a folder of static files on localhost, as the web page needs it:
# WebAssembly as application/wasm (or the browser will not compile it as it
# streams in) and JavaScript modules as text/javascript; no caching, so that a
# rebuilt page is what the next load shows; and the cross-origin isolation
# headers under which a page may share memory between its threads.
#   web_server.py [--port N] [--plain] FOLDER     (port 0: a free one)
# --plain leaves out the isolation headers, as a static host that sends none
# (the page then runs its engine on one thread).
# Prints the address, http://localhost:N/, once it is listening.
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".css": "text/css",
        ".html": "text/html; charset=utf-8",
    }

    isolated = True

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serve the web page on localhost.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--plain", action="store_true",
                        help="without the cross-origin isolation headers")
    parser.add_argument("folder")
    arguments = parser.parse_args()
    PageHandler.isolated = not arguments.plain
    handler = functools.partial(PageHandler, directory=arguments.folder)
    try:
        server = http.server.ThreadingHTTPServer(("localhost", arguments.port), handler)
    except OSError as error:
        print(f"web_server.py: cannot listen on port {arguments.port}: {error.strerror}",
              file=sys.stderr)
        return 1
    print(f"http://localhost:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
