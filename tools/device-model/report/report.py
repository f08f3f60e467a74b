#!/usr/bin/env python3
"""The device model's report: how fast the GP2X's 200 MHz ARM920T, with its
caches, its write buffer and its SDRAM, would run the calibration piece and
every effect, frame by frame.

    tools/device-model/report/report.py [--frames K] [--sensitivity] [--docs] [PRICE=VALUE ...]

First checks its values (PRICES below): a number is decimal digits alone,
so 022 is 22; one it does not take is refused in one line, with status 2,
before anything is built. Then builds what it needs (installing, as root,
the Debian packages of the builds, scripts/require-packages.sh): PARTS below.
Runs the profiling program and the calibration piece under qemu-arm with the
model (device_model.cpp says what it counts and prices) and prints:

- the pricing: every parameter the model used (its defaults are the prices
  fixed by the documented hardware; a PRICE=VALUE overrides one, for
  instance fill=30, row=0, word=2, banks=1, row_bytes=2048, branch=2,
  replacement=round-robin, fb_map=bufferable);
- the calibration: the row change, the one free cost, fitted first on the
  plain structure (playfield-plain-structure.gpe) unless a row=VALUE is
  given: the largest whole number of cycles at which its four-layer mean
  frame runs over 70 frames per second; then K frames of eight layers and K
  of four under the pricing, per structure the min / mean / max cycles and
  the frames per second at the mean and the worst frame;
- the engine: the first K frames (default 400) of every effect in the first
  and in the second pass of the playlist (playfield-profile.gpe), the same
  figures and the counts behind them, and whether every frame's digest
  equals that of the host renderer's same frame.

Ends with the frames over the display's rate (60 per second, at most 3.33 M
cycles); exits 1 if any frame differs from the host's. --sensitivity then
prices both programs again with each cost at -50 % and +50 %, with one bank
(a single open row), with each other framebuffer mapping and with round-robin
replacement, and prints the mean of each structure and the worst frame of
each effect under each (several minutes more).

Each table is a block of docs/performance.md (model-calibration,
model-engine, model-sensitivity), under the pricing it used and stamped with the
version of the tree the programs were built from (scripts/version.py; on a
tree with changes not committed it says that the layout, and so the
figures, may differ from a build of the commit), the machine, the date and
the time the runs took, and written into out/figures (scripts/figures.py);
with --docs into the page too, unless a frame differs from the host's. The
per-frame counts of the main run stay beside the model, engine.txt and
plain.txt, in the columns device_model.cpp names in their second line.
Every run writes into a folder of its own, so nothing an interrupted report
left is ever read.
"""
import argparse
import concurrent.futures
import hashlib
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "scripts"))
import figures  # noqa: E402
import version  # noqa: E402
PROGRAM = "report.py"

CLOCK_HZ = 200_000_000
DISPLAY_FPS = 60
PLAIN4_FPS = 70  # the original's own figure for the plain four-layer structure
FRAME_BYTES = 320 * 240 * 2  # a frame as the programs write it, RGB565
FIT_HIGH = 224  # the second row change the fit places its line through
JOBS = 4  # builds' jobs, and runs under the model at a time
DEFAULT_FRAMES = 400


@dataclass(frozen=True)
class Part:
    preset: str
    target: str
    path: str  # in the preset's build directory

    @property
    def built(self):
        """Where the part is, from the clone's top."""
        return Path("build") / self.preset / self.path


# What the report runs, in the order of their builds: the gp2x build takes
# the gcc build's asset compiler.
ASSET_COMPILER = Part("gcc", "playfield-asset-compiler", "tools/playfield-asset-compiler")
RENDERER = Part("gcc", "playfield-render", "frontends/render/playfield-render")
MODEL = Part("gcc", "playfield-device-model", "tools/device-model/libplayfield-device-model.so")
PROFILE = Part("gp2x", "playfield-profile-gpe", "tools/device-model/playfield-profile.gpe")
PLAIN = Part("gp2x", "playfield-plain-structure-gpe", "tools/device-model/playfield-plain-structure.gpe")
PARTS = (ASSET_COMPILER, RENDERER, MODEL, PROFILE, PLAIN)
COUNTS = MODEL.built.parent  # where the main run's per-frame counts stay


class Refused(Exception):
    """A value the report does not take; its text says why, in one line."""


def stated(path, pattern):
    """The whole numbers that `pattern` finds in the source at `path` (from the clone's top)."""
    numbers = [int(number) for number in re.findall(pattern, (ROOT / path).read_text())]
    if not numbers:
        raise SystemExit(f"{PROGRAM}: {path} no longer states what {pattern} reads")
    return numbers


def frames_limit():
    """The most frames both programs measure: the shortest playlist entry, and the calibration piece's most."""
    return min(stated("src/driver/playlist.h", r'\{&\w+, (\d+)\}')
               + stated("tools/device-model/gp2x/plain_structure_main.cpp", r"kMaxFrames = (\d+);"))


# The laws of the values, each taking a value's name and its text and
# returning the text the model is given.
def whole_number(low, high):
    """Decimal digits alone (022 is 22) from `low` to `high`: as the host programs read a number."""
    def law(name, text):
        if not (text.isascii() and text.isdigit() and low <= int(text) <= high):
            raise Refused(f"{name} needs a whole number from {low} to {high}, not {text!r}")
        return str(int(text))
    return law


def power_of_two(low, high):
    def law(name, text):
        if not (text.isascii() and text.isdigit() and low <= int(text) <= high and int(text) & (int(text) - 1) == 0):
            raise Refused(f"{name} needs a power of two from {low} to {high}, not {text!r}")
        return str(int(text))
    return law


def one_of(*words):
    def law(name, text):
        if text not in words:
            raise Refused(f"{name} is {', '.join(words[:-1])} or {words[-1]}, not {text!r}")
        return text
    return law


UNSIGNED_MAX = 2**32 - 1  # the model's prices are unsigned
# The prices a PRICE=VALUE may set, as device_model.cpp reads them. The row
# change stops below the largest unsigned number, which the model keeps for
# "none given".
PRICES = {
    "branch": whole_number(0, 2**64 - 1),
    "fill": whole_number(0, UNSIGNED_MAX),
    "row": whole_number(0, UNSIGNED_MAX - 1),
    "word": whole_number(0, UNSIGNED_MAX),
    "row_bytes": power_of_two(4, 2**31),
    "banks": whole_number(1, stated("tools/device-model/models/memory_model.h", r"kMemoryMaxBanks = (\d+),")[0]),
    "replacement": one_of("random", "round-robin"),
    "fb_map": one_of("uncached", "bufferable", "cached"),
}


def checked_frames(text):
    return int(whole_number(1, frames_limit())("--frames", text))


def checked_prices(words):
    """The prices PRICE=VALUE words set, by name (a price given twice: its last value)."""
    prices = {}
    for word in words:
        name, equals, value = word.partition("=")
        if not equals or name not in PRICES:
            raise Refused(f"a PRICE=VALUE names one of {', '.join(PRICES)}, not {word!r}")
        prices[name] = PRICES[name](name, value)
    return prices


@dataclass(frozen=True)
class Window:
    name: str
    pass_number: int
    first: int
    count: int

    @property
    def numbers(self):
        return range(self.first, self.first + self.count)


class Run:
    """One program's run under the model: the model's file of counts (a line "# NAME=VALUE ..." of every
    parameter it used, a line "# COLUMN ..." naming the columns, then a line per frame from frame 0), the
    windows the program announced, and the digests of its measured frames in order, where they were kept."""

    def __init__(self, counts, windows, digests):
        self.counts = counts
        self.windows = windows
        self.digests = digests
        lines = counts.splitlines()
        self.parameter_line = lines[0].removeprefix("# ")
        self.parameters = dict(word.split("=", 1) for word in self.parameter_line.split())
        columns = lines[1].removeprefix("# ").split()
        self.frames = [dict(zip(columns, map(int, line.split()))) for line in lines[2:]]

    def column(self, window, name):
        return [self.frames[number][name] for number in window.numbers]

    def total(self, window, name):
        return sum(self.column(window, name))

    def cycles(self, window):
        """The window's cycles: least, mean and most."""
        cycles = self.column(window, "cycles")
        return min(cycles), sum(cycles) / len(cycles), max(cycles)


def announced_windows(text):
    """The windows a program announced, NAME PASS FIRST COUNT, and the rest of what it or the model said."""
    windows, rest = [], []
    for line in text.splitlines():
        words = line.split()
        if len(words) == 4 and all(word.isdigit() for word in words[1:]):
            windows.append(Window(words[0], *map(int, words[1:])))
        else:
            rest.append(line)
    return windows, rest


def frame_digests(stream):
    """The SHA-256 of every FRAME_BYTES of `stream`, the last piece whatever its length."""
    digests = []
    while piece := stream.read(FRAME_BYTES):
        digests.append(hashlib.sha256(piece).hexdigest())
    return digests


class Model:
    """Runs the programs under the model, each run into a folder of its own inside `scratch`, JOBS at a time."""

    def __init__(self, scratch, frames):
        self.scratch = scratch
        self.frames = frames
        self.running = []
        self.stopped = False
        self.lock = threading.Lock()

    def symbol(self, program, name):
        listing = subprocess.run(["arm-linux-gnueabi-nm", program], cwd=ROOT, capture_output=True, text=True)
        for line in listing.stdout.splitlines():
            words = line.split()
            if len(words) == 3 and words[2] == name:
                return "0x" + words[0]
        raise SystemExit(f"{PROGRAM}: no {name} in {program}")

    def start(self, command, **streams):
        with self.lock:
            if self.stopped:
                raise SystemExit(1)
            process = subprocess.Popen(command, cwd=ROOT, env={}, **streams)
            self.running.append(process)
            return process

    def run(self, part, prices, keep_digests=False):
        """The run of `part` for K frames under the model with `prices`."""
        program = part.built
        folder = Path(tempfile.mkdtemp(prefix=program.stem + "-", dir=self.scratch))
        out = folder / "counts.txt"
        options = [f"marker={self.symbol(program, 'ProfileFrameMarker')}", f"end={self.symbol(program, 'ProfileEnd')}",
                   f"fb={self.symbol(program, 'ProfileFramebuffer')}", f"out={out}"]
        options += [f"{name}={value}" for name, value in prices.items()]
        # An empty environment and the program named from the clone's top:
        # the guest's stack, whose start follows its arguments and
        # environment, lies in the same place for everyone who runs this.
        command = [shutil.which("qemu-arm"), "-cpu", "arm926", "-plugin", f"{MODEL.built},{','.join(options)}",
                   str(program), str(self.frames)]
        with open(folder / "said.txt", "w+") as said:
            process = self.start(command, stderr=said, stdout=subprocess.PIPE if keep_digests else subprocess.DEVNULL)
            digests = frame_digests(process.stdout) if keep_digests else None
            status = process.wait()
            said.seek(0)
            windows, rest = announced_windows(said.read())
        for line in rest:
            print(line, file=sys.stderr)
        if status != 0 or not windows or not out.is_file():
            raise SystemExit(f"{PROGRAM}: {program} did not run to its end under the model")
        return Run(out.read_text(), windows, digests)

    def runs(self, jobs):
        """The runs of `jobs`, each the arguments of a run, in their order."""
        pool = concurrent.futures.ThreadPoolExecutor(JOBS)
        try:
            return list(pool.map(lambda job: self.run(*job), jobs))
        finally:
            pool.shutdown(wait=False, cancel_futures=True)

    def stop(self):
        """Ends the runs still going: after a failure, what they would find is not wanted."""
        with self.lock:
            self.stopped = True
            for process in self.running:
                if process.poll() is None:
                    process.kill()


def fitted_row_change(plain4_means):
    """The largest whole number of cycles of the row change at which plain4's mean frame runs over
    PLAIN4_FPS frames per second; plain4_means(rows) gives its mean cycles at each row change of `rows`.

    The mean grows almost linearly with the price, so its values at 0 and FIT_HIGH place it, and one or a
    few more confirm it. (The fit moves with the layout of the calibration piece, whose code and images
    shift as the engine's code grows or shrinks: fitting it on every run keeps the calibration true.)
    """
    budget = CLOCK_HZ / PLAIN4_FPS
    low, high = plain4_means([0, FIT_HIGH])
    if low >= budget:
        raise SystemExit(f"{PROGRAM}: the plain four-layer structure is below {PLAIN4_FPS} frames per second "
                         "even with free row changes")
    if high <= low:
        raise SystemExit(f"{PROGRAM}: the row change does not move the plain four-layer structure's mean frame; "
                         "give it as row=VALUE")
    row = max(0, math.floor((budget - low) * FIT_HIGH / (high - low)))
    while row > 0 and plain4_means([row])[0] >= budget:
        row -= 1
    while plain4_means([row + 1])[0] < budget:
        row += 1
    return row


def plain4_mean(run):
    return next(run.cycles(window)[1] for window in run.windows if window.name == "plain4")


def step(what, command):
    """Runs `command` from the clone's top, its standard output discarded; a failure ends the report."""
    if subprocess.run(command, cwd=ROOT, stdout=subprocess.DEVNULL).returncode != 0:
        raise SystemExit(f"{PROGRAM}: {what} failed")


def require_packages():
    step("installing the packages", ["bash", "-c", '. scripts/require-packages.sh && require_packages '
                                     '"${PLAYFIELD_BUILD_PACKAGES[@]}" "${PLAYFIELD_CROSS_PACKAGES[@]}"'])


def build():
    for preset in dict.fromkeys(part.preset for part in PARTS):
        if not (ROOT / "build" / preset / "CMakeCache.txt").is_file():
            step(f"configuring the {preset} preset", ["cmake", "--preset", preset])
        targets = [part.target for part in PARTS if part.preset == preset]
        step(f"building {' '.join(targets)} ({preset})", ["cmake", "--build", "--preset", preset, f"-j{JOBS}",
                                                         "--target", *targets])


def host_digests(windows):
    """The digests of the host renderer's frames of every window, in order."""
    digests = []
    for window in windows:
        command = [RENDERER.built, "--start", str(window.first), "--frames", str(window.count), "--format", "rgb565",
                   "--out", "-"]
        with subprocess.Popen(command, cwd=ROOT, stdout=subprocess.PIPE) as renderer:
            digests += frame_digests(renderer.stdout)
        if renderer.returncode != 0:
            raise SystemExit(f"{PROGRAM}: the host renderer failed on frames {window.first} to "
                             f"{window.first + window.count - 1}")
    return digests


def keep_counts(name, counts):
    """Writes the main run's counts beside the model, whole or not at all."""
    path = ROOT / COUNTS / name
    staging = path.with_name(f".{name}.{os.getpid()}")
    staging.write_text(counts)
    staging.replace(path)


def calibration_table(plain):
    lines = ["| structure | frames | cycles min / mean / max (M) | fps at the mean | fps at the worst frame |",
             "|---|---|---|---|---|"]
    for window in plain.windows:
        low, mean, high = plain.cycles(window)
        lines.append(f"| {window.name} | {window.first}-{window.first + window.count - 1} | "
                     f"{low / 1e6:.2f} / {mean / 1e6:.2f} / {high / 1e6:.2f} | {CLOCK_HZ / mean:.1f} | "
                     f"{CLOCK_HZ / high:.1f} |")
    return lines


def engine_table(engine, equal):
    """The engine's table; `equal` says per measured frame whether its digest is the host's."""
    lines = ["| effect | pass | frames | cycles min / mean / max (M) | fps at the worst frame / mean | "
             "D-cache fills (k) | fills changing row | words written (k) | words written back (k) | "
             "waiting for reads / writes (M) | digests equal |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    measured = 0
    for window in engine.windows:
        low, mean, high = engine.cycles(window)
        k = window.count
        same = sum(equal[measured:measured + k])
        measured += k
        reads = engine.total(window, "reads")
        changing = 100 * engine.total(window, "reads_changing_row") / reads if reads > 0 else 0
        lines.append(
            f"| {window.name} | {window.pass_number} | {window.first}-{window.first + k - 1} | "
            f"{low / 1e6:.2f} / {mean / 1e6:.2f} / {high / 1e6:.2f} | {CLOCK_HZ / high:.1f} / {CLOCK_HZ / mean:.1f} | "
            f"{engine.total(window, 'dcache_fills') / k / 1e3:.1f} | {changing:.0f} % | "
            f"{engine.total(window, 'written_words') / k / 1e3:.1f} | "
            f"{engine.total(window, 'written_back_words') / k / 1e3:.1f} | "
            f"{engine.total(window, 'read_wait') / k / 1e6:.2f} / {engine.total(window, 'write_wait') / k / 1e6:.2f} | "
            f"{'yes' if same == k else f'no ({k - same} of {k} differ)'} |")
    return lines


def sensitivity_variants(parameters):
    """Each cost at half and one and a half times its value in `parameters`, then the memory's, the
    framebuffer's and the cache's alternatives."""
    variants = []
    for cost in ("fill", "row", "word"):
        value = int(parameters[cost])
        variants += [{cost: str(value // 2)}, {cost: str(value * 3 // 2)}]
    return variants + [{"banks": "1"}, {"fb_map": "bufferable"}, {"fb_map": "cached"}, {"replacement": "round-robin"}]


def sensitivity_row(label, plain, engine):
    """Frames per second at the mean of each plain structure and at the worst frame of each effect."""
    means = {window.name: CLOCK_HZ / plain.cycles(window)[1] for window in plain.windows}
    worst = {}
    for window in engine.windows:
        rate = CLOCK_HZ / engine.cycles(window)[2]
        worst[window.name] = min(rate, worst.get(window.name, rate))
    return "| " + " | ".join([label] + [f"{rate:.1f}" for rate in (*means.values(), *worst.values())]) + " |"


def sensitivity_heading(plain, engine):
    names = ["pricing"] + list(dict.fromkeys(window.name for window in plain.windows + engine.windows))
    return ["| " + " | ".join(names) + " |", "|" + "---|" * len(names)]


def read_arguments(argv):
    parser = argparse.ArgumentParser(prog=PROGRAM, description=__doc__.split("\n\n")[0], allow_abbrev=False)
    parser.error = lambda message: parser.exit(2, f"{PROGRAM}: {message}\n")
    parser.add_argument("--frames", metavar="K", default=str(DEFAULT_FRAMES),
                        help=f"frames of each window (default {DEFAULT_FRAMES})")
    parser.add_argument("--sensitivity", action="store_true", help="price both programs again under each variant")
    parser.add_argument("--docs", action="store_true", help="write the figures into docs/performance.md too")
    parser.add_argument("prices", metavar="PRICE=VALUE", nargs="*", help="a price of the model otherwise")
    arguments = parser.parse_args(argv)
    try:
        return (checked_frames(arguments.frames), checked_prices(arguments.prices), arguments.sensitivity,
                arguments.docs)
    except Refused as refusal:
        parser.error(str(refusal))


def main_runs(model, prices):
    """The row change fitted (or None where `prices` give it), and the runs of the calibration piece and
    of the profiling program under the pricing."""
    if "row" in prices:
        print("== running the calibration piece and every effect under the model (a few minutes)", file=sys.stderr)
        plain, engine = model.runs([(PLAIN, prices), (PROFILE, prices, True)])
        return None, plain, engine
    print("== fitting the row change on the calibration piece", file=sys.stderr)
    plain_runs = {}  # by row change

    def plain4_means(rows):
        missing = [row for row in rows if row not in plain_runs]
        plain_runs.update(zip(missing, model.runs([(PLAIN, {**prices, "row": str(row)}) for row in missing])))
        return [plain4_mean(plain_runs[row]) for row in rows]

    fitted = fitted_row_change(plain4_means)
    print("== running every effect under the model (a few minutes)", file=sys.stderr)
    (engine,) = model.runs([(PROFILE, {**prices, "row": str(fitted)}, True)])
    return fitted, plain_runs[fitted], engine


def pricing_lines(run):
    return [f"Priced in core cycles at {CLOCK_HZ // 1_000_000} MHz (device_model.cpp's names):", "",
            f"    {run.parameter_line}"]


def main_blocks(fitted, plain, engine, equal, described, took):
    """The calibration and the engine's table, by block name, each under its pricing and stamped with
    `described`, the version of the tree measured, and `took`, the seconds the runs took; `equal` says per
    measured frame of the engine whether its digest is the host renderer's."""
    calibration = [f"The calibration piece (playfield-plain-structure.gpe), {plain.windows[0].count} frames of each "
                   "structure.", ""]
    calibration += pricing_lines(plain)
    if fitted is not None:
        calibration += ["", f"The row change, row={fitted}, is fitted here: the largest whole number of cycles at "
                        f"which plain4's mean frame runs over {PLAIN4_FPS} frames per second."]
    calibration += [""] + calibration_table(plain)
    budget = CLOCK_HZ / DISPLAY_FPS
    over = sum(cycles > budget for window in engine.windows for cycles in engine.column(window, "cycles"))
    engine_lines = [f"The engine (playfield-profile.gpe), {engine.windows[0].count} frames from the start of each "
                    "effect in both passes of the playlist; M = million cycles.", ""] + pricing_lines(engine) + [""] + engine_table(engine, equal)
    engine_lines += ["", f"Frames over {budget / 1e6:.2f} M cycles (below {DISPLAY_FPS} frames per second): {over} "
                     f"of {len(equal)}."]
    if not all(equal):
        engine_lines.append(f"Frames that differ from the host renderer: {equal.count(False)}.")
    stamp = figures.stamp(described, took)
    return {name: "\n".join(lines + ["", stamp])
            for name, lines in {"model-calibration": calibration, "model-engine": engine_lines}.items()}


def sensitivity_block(model, prices, plain, engine, stamp_of):
    """The sensitivity table: the main runs' figures, then those of each variant of their pricing; its
    stamp is `stamp_of(seconds the runs took)`."""
    variants = sensitivity_variants(engine.parameters)
    print(f"== the sensitivity: {len(variants)} pricings (several minutes)", file=sys.stderr)
    started = time.monotonic()
    runs = model.runs([(part, {**prices, **variant}) for variant in variants for part in (PLAIN, PROFILE)])
    lines = ["Frames per second at the mean of each plain structure and at the worst frame of each effect over "
             "both passes, under this pricing and under it with one change a row:", ""] + pricing_lines(engine) + [""]
    lines += sensitivity_heading(plain, engine)
    lines.append(sensitivity_row("as above", plain, engine))
    for variant, variant_plain, variant_engine in zip(variants, runs[0::2], runs[1::2]):
        label = " ".join(f"{name}={value}" for name, value in variant.items())
        lines.append(sensitivity_row(label, variant_plain, variant_engine))
    return "\n".join(lines + ["", stamp_of(time.monotonic() - started)])


def report(model, prices, sensitivity, docs):
    """Measures, prints and writes the blocks (scripts/figures.py); with `docs`, into the docs too, unless
    a frame differs from the host's."""
    described = version.version()  # of the tree the programs were just built from
    started = time.monotonic()
    fitted, plain, engine = main_runs(model, prices)
    keep_counts("plain.txt", plain.counts)
    keep_counts("engine.txt", engine.counts)
    print("== rendering the same frames on the host", file=sys.stderr)
    host = host_digests(engine.windows)
    equal = [n < len(host) and digest == host[n] for n, digest in enumerate(engine.digests)]
    blocks = main_blocks(fitted, plain, engine, equal, described, time.monotonic() - started)
    print("\n" + "\n\n".join(blocks.values()), flush=True)
    if not all(equal):
        figures.publish(blocks)
        return 1
    if sensitivity:
        blocks["model-sensitivity"] = sensitivity_block(model, {**prices, "row": plain.parameters["row"]}, plain,
                                                        engine, lambda took: figures.stamp(described, took))
        print("\n" + blocks["model-sensitivity"])
    figures.publish(blocks, docs=docs)
    return 0


def main(argv):
    frames, prices, sensitivity, docs = read_arguments(argv)
    require_packages()
    print("== building the renderer and the model (gcc), the profiling program and the calibration piece (gp2x)",
          file=sys.stderr)
    build()
    with tempfile.TemporaryDirectory(prefix="playfield-device-model-") as scratch:
        model = Model(Path(scratch), frames)
        try:
            return report(model, prices, sensitivity, docs)
        finally:
            model.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
