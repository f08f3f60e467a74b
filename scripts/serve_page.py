#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1, for scripts/run.sh --web.

    scripts/serve_page.py --port [PORT]   prints the port to serve on: PORT,
                                          once it is checked to be free, or
                                          with no PORT (or an empty one) a
                                          free one the system picks
    scripts/serve_page.py PORT FOLDER     serves FOLDER on 127.0.0.1:PORT
                                          until Ctrl+C

A PORT that is not a whole number from 1 to 65535 is refused with status 2,
a port that is taken with status 1, each in one line.
"""
import errno
import functools
import http.server
import socket
import sys

HOST = "127.0.0.1"


class Refused(Exception):
    def __init__(self, message, status):
        super().__init__(message)
        self.status = status


def port_number(text):
    if not (text.isascii() and text.isdigit() and 1 <= int(text) <= 65535):
        raise Refused(f"PLAYFIELD_WEB_PORT is {text!r}: a port is a whole number from 1 to 65535", 2)
    return int(text)


def taken(port, error):
    why = "is taken" if error.errno == errno.EADDRINUSE else f"cannot be served on ({error.strerror})"
    return Refused(f"port {port} of {HOST} {why}: name another in PLAYFIELD_WEB_PORT, "
                   "or leave it unset for a free one", 1)


def free_port(text):
    with socket.socket() as probe:
        port = port_number(text) if text else 0
        # As the server will bind it, past another's connection in TIME_WAIT.
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind((HOST, port))
        except OSError as error:
            raise taken(port, error)
        return probe.getsockname()[1]


def serve(port, folder):
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((HOST, port), handler)
    except OSError as error:
        raise taken(port, error)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


def main(arguments):
    try:
        if arguments[:1] == ["--port"] and len(arguments) <= 2:
            print(free_port(arguments[1] if len(arguments) == 2 else ""))
        elif len(arguments) == 2:
            serve(port_number(arguments[0]), arguments[1])
        else:
            print(__doc__.split("\n\n")[1], file=sys.stderr)
            return 2
    except Refused as refusal:
        print(f"playfield: {refusal}", file=sys.stderr)
        return refusal.status
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
