#!/usr/bin/env python3
"""scripts/run.sh: its usage and its refusals, and what it runs, in a
scratch clone that holds the script and stand-ins on PATH for the build
(cmake), the package query (dpkg-query) and the programs it installs, and
for the page's server. The build goes through the presets run and run-web,
which the tree's CMakePresets.json holds; the viewer runs in out/, so that
its F12 snapshots land there, beside the video, and not at the top of the
clone.

    run_script_test.py
"""
import json
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
POINTER = "playfield: 'scripts/run.sh --help' shows the usage\n"

# Each stand-in records its name, working folder and arguments as a line of
# JSON in $RAN. cmake's install puts the programs' stand-in in PREFIX/bin;
# the viewer's then saves a snapshot into its working folder, as F12 does.
RECORD = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, shutil, sys
    name = os.path.basename(sys.argv[0])
    with open(os.environ["RAN"], "a") as ran:
        ran.write(json.dumps([name, os.getcwd(), sys.argv[1:]]) + "\\n")
    """)
STAND_INS = {
    "bin/dpkg-query": "#!/bin/sh\necho 'install ok installed'\n",
    "bin/cmake": RECORD + textwrap.dedent("""\
        if sys.argv[1] == "--install":
            for program in ("playfield-view", "playfield-render"):
                installed = os.path.join(sys.argv[sys.argv.index("--prefix") + 1], "bin", program)
                os.makedirs(os.path.dirname(installed), exist_ok=True)
                shutil.copy(os.environ["PROGRAM"], installed)
        """),
    "program": RECORD + 'if name == "playfield-view":\n    open("playfield-frame-000000.png", "x").close()\n',
    "clone/scripts/serve_page.py": RECORD + 'if sys.argv[1] == "--port":\n    print(8123)\n',
}


class RunScript(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="playfield-run-script-test-")
        self.addCleanup(scratch.cleanup)
        self.clone = Path(scratch.name) / "clone"
        (self.clone / "scripts").mkdir(parents=True)
        for script in ("run.sh", "require-packages.sh"):
            shutil.copy(ROOT / "scripts" / script, self.clone / "scripts")
        for name, text in STAND_INS.items():
            path = Path(scratch.name) / name
            path.parent.mkdir(exist_ok=True)
            path.write_text(text)
            path.chmod(0o755)
        self.scratch = Path(scratch.name)
        self.ran = self.scratch / "ran"

    def run_script(self, *arguments, display=None):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("DISPLAY", "WAYLAND_DISPLAY", "PLAYFIELD_WEB_PORT")}
        environment.update(PATH=f"{self.scratch / 'bin'}:{os.environ['PATH']}", RAN=str(self.ran),
                           PROGRAM=str(self.scratch / "program"))
        if display:
            environment["DISPLAY"] = display
        return subprocess.run(["bash", str(self.clone / "scripts" / "run.sh"), *arguments], capture_output=True,
                              text=True, env=environment, timeout=60)

    def what_ran(self):
        """(program, working folder relative to the clone, arguments) for each stand-in run, in order."""
        if not self.ran.exists():
            return []
        runs = [json.loads(line) for line in self.ran.read_text().splitlines()]
        return [(program, os.path.relpath(folder, self.clone), arguments) for program, folder, arguments in runs]

    def builds(self):
        return [arguments[:3] for program, folder, arguments in self.what_ran() if program == "cmake"]

    def test_help_says_what_the_script_does_and_its_option(self):
        run = self.run_script("--help")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(run.stdout.startswith("usage: scripts/run.sh [--web]\n"), run.stdout)
        for told in ("build/run ", "bin/", "out/playfield.mp4", "F12", "  --web ", "build/run-web",
                     "PLAYFIELD_WEB_PORT"):
            self.assertIn(told, run.stdout)
        self.assertEqual(run.stderr, "")
        self.assertEqual(self.what_ran(), [])

    def test_a_bad_command_line_is_refused_in_two_lines_before_anything_runs(self):
        for arguments, reason in ((["--bogus"], "unknown option --bogus"), ([""], "unknown option ''"),
                                  (["-h"], "unknown option -h"),
                                  (["--web\x1b[2J"], "unknown option $'--web\\E[2J'"),
                                  (["--web", "--web"], "one option at most")):
            with self.subTest(arguments=arguments):
                run = self.run_script(*arguments)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stderr, f"playfield: {reason}\n{POINTER}")
                self.assertEqual(run.stdout, "")
                self.assertEqual(self.what_ran(), [])

    def test_with_a_display_the_viewer_runs_in_out_and_its_snapshots_land_there(self):
        run = self.run_script(display=":9")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.builds(), [["--preset", "run"], ["--build", "--preset", "run"],
                                         ["--install", "build/run", "--prefix"]])
        self.assertEqual(self.what_ran()[-1], ("playfield-view", "out", []))
        self.assertTrue((self.clone / "out" / "playfield-frame-000000.png").exists())
        self.assertFalse((self.clone / "playfield-frame-000000.png").exists())

    def test_without_a_display_the_demo_is_rendered_into_out(self):
        run = self.run_script()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.builds(), [["--preset", "run"], ["--build", "--preset", "run"],
                                         ["--install", "build/run", "--prefix"]])
        self.assertEqual(self.what_ran()[-2:], [("playfield-render", ".", ["--cycles", "1", "--out", "out/playfield.mp4"]),
                                                ("playfield-render", ".", ["--contact-sheet", "out/effects.png"])])

    def test_web_builds_the_page_with_its_preset_and_serves_it(self):
        run = self.run_script("--web")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.builds(), [["--preset", "run-web"], ["--build", "--preset", "run-web"]])
        self.assertEqual(self.what_ran()[-1], ("serve_page.py", ".", ["8123", "build/run-web/frontends/web/site"]))
        self.assertIn("http://127.0.0.1:8123/", run.stdout)

    def test_the_tree_holds_the_presets_the_script_builds_with(self):
        for kind in ("configure", "build"):
            with self.subTest(kind=kind):
                listed = subprocess.run(["cmake", f"--list-presets={kind}"], cwd=ROOT, capture_output=True,
                                        text=True, check=True).stdout
                self.assertRegex(listed, r'\n +"run"')
                self.assertRegex(listed, r'\n +"run-web"')


if __name__ == "__main__":
    unittest.main(verbosity=2)
