#!/usr/bin/env python3
"""scripts/run.sh --web and the port it serves the page on: a
PLAYFIELD_WEB_PORT that is no port, or a port that is taken, is refused in
one line before anything is installed or built (a cmake and a dpkg-query on
PATH that record being run stand for both); and scripts/serve_page.py, which
serves the folder, says in one line that its port is taken where another
took it meanwhile, and serves the folder where it is free.

    web_port_test.py
"""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RUN = ROOT / "scripts" / "run.sh"
SERVE = ROOT / "scripts" / "serve_page.py"
NO_PORT = "a port is a whole number from 1 to 65535"


def listening_socket():
    """A socket that holds a port of 127.0.0.1."""
    held = socket.socket()
    held.bind(("127.0.0.1", 0))
    held.listen()
    return held


class WebPort(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="playfield-web-port-test-")
        self.bin = Path(self.scratch.name) / "bin"
        self.bin.mkdir()
        self.ran = Path(self.scratch.name) / "ran"
        for program in ("cmake", "dpkg-query", "apt-get"):
            stand_in = self.bin / program
            stand_in.write_text(f'#!/bin/sh\necho {program} >>"{self.ran}"\nexit 1\n')
            stand_in.chmod(0o755)

    def tearDown(self):
        self.scratch.cleanup()

    def run_web(self, port):
        environment = {**os.environ, "PATH": f"{self.bin}:{os.environ['PATH']}", "PLAYFIELD_WEB_PORT": port}
        return subprocess.run(["bash", str(RUN), "--web"], capture_output=True, text=True, env=environment,
                              timeout=60)

    def test_a_setting_that_is_no_port_is_refused_before_the_build(self):
        for port in ("abc", "0", "65536", "-1", "+80", " 80", "8e3", "\uff18\uff10"):
            with self.subTest(port=port):
                run = self.run_web(port)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stderr, f"playfield: PLAYFIELD_WEB_PORT is {port!r}: {NO_PORT}\n")
                self.assertEqual(run.stdout, "")
                self.assertFalse(self.ran.exists(), "something was installed or built")

    def test_a_port_that_is_taken_is_refused_before_the_build(self):
        with listening_socket() as held:
            port = held.getsockname()[1]
            run = self.run_web(str(port))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertTrue(run.stderr.startswith(f"playfield: port {port} of 127.0.0.1 is taken: "), run.stderr)
        self.assertFalse(self.ran.exists(), "something was installed or built")

    def test_the_server_says_its_port_was_taken_meanwhile_in_one_line(self):
        with listening_socket() as held:
            port = held.getsockname()[1]
            run = subprocess.run([sys.executable, str(SERVE), str(port), self.scratch.name], capture_output=True,
                                 text=True, timeout=30)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertIn(f"port {port} of 127.0.0.1 is taken", run.stderr)

    def test_the_server_serves_the_folder_on_a_free_port(self):
        (Path(self.scratch.name) / "index.html").write_text("the page\n")
        checked = subprocess.run([sys.executable, str(SERVE), "--port"], capture_output=True, text=True, check=True)
        port = int(checked.stdout)
        server = subprocess.Popen([sys.executable, str(SERVE), str(port), self.scratch.name],
                                  stderr=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try:
                    with urllib.request.urlopen(f"http://127.0.0.1:{port}/", timeout=5) as page:
                        self.assertEqual(page.read(), b"the page\n")
                        break
                except OSError:
                    time.sleep(0.1)
            else:
                self.fail("the server never answered")
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
