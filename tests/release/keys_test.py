"""Every text that lists the keys of a program agrees with their one statement.

    keys_test.py TREE [--help-of PROGRAM=PATH]...

The statement is the tables between the markers of docs/programs.md's
Keys section: a row for each key (or button, or touch), a column for each
program with what it does there, blank where the program has no such key,
"planned: ..." where it is to have it. A text lists a program's keys when
it names each of them with what it does beside it (between the key named
before and the key named after), in the statement's words, names no key
the program does not have, and none it has only planned. The texts: the
Keys sections of release/README-*.txt, the page's hint lines in
frontends/web/index.html, and the --help of each PROGRAM given (run from
PATH). The key tables of the page's script and of the viewer's code hold
the keys the statement gives them, no more and no fewer.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

BEGIN, END = "<!-- keys begin -->", "<!-- keys end -->"
VIEWER, PAGE, FB = "playfield-view", "the page", "playfield-fb"
PLANNED = "planned:"

# Each README's program, or None for one that lists no keys.
READMES = {"README-web.txt": PAGE, "README-linux.txt": FB, "README-linux-any.txt": FB, "README-gp2x.txt": None}

# The keys of the page's kKeys (KeyboardEvent.key) and of the viewer's
# SDL key codes, as the statement names them.
PAGE_KEYS = {" ": "Space", "PageDown": "Page Down", "PageUp": "Page Up", "Home": "Home", "ArrowRight": "Right",
             "ArrowLeft": "Left", ".": ".", ",": ",", "f": "F", "F": "F", "F12": "F12"}
VIEWER_KEYS = {"SPACE": "Space", "PAGEDOWN": "Page Down", "PAGEUP": "Page Up", "HOME": "Home", "RIGHT": "Right",
               "LEFT": "Left", "PERIOD": ".", "COMMA": ",", "F12": "F12", "F11": "F11", "RETURN": "Alt+Enter",
               "KP_ENTER": "Alt+Enter", "ESCAPE": "Esc", "q": "Q"}


class Row:
    def __init__(self, kind, label, cells):
        self.kind, self.label, self.cells = kind, label, cells

    def action(self, program):
        """What the row's key does in `program`: the words, whether only planned."""
        cell = self.cells.get(program, "")
        return (cell[len(PLANNED):].strip(), True) if cell.startswith(PLANNED) else (cell, False)

    def keys(self):
        """The single keys of the label: 'Page Down / Page Up', 'Esc or Q'."""
        return re.split(r" / | or ", self.label)


def statement(tree):
    """The rows of the statement's tables, each with its table's kind (the first heading)."""
    text = (tree / "docs/programs.md").read_text()
    if text.count(BEGIN) != 1 or text.count(END) != 1:
        sys.exit(f"docs/programs.md: the keys stand between one {BEGIN} and one {END}")
    rows, heading = [], None
    for line in text[text.index(BEGIN) + len(BEGIN):text.index(END)].splitlines():
        if not line.startswith("|"):
            heading = None
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if heading is None:
            heading = cells
        elif not set(line) <= set("|-: "):
            rows.append(Row(heading[0], cells[0], dict(zip(heading[1:], cells[1:]))))
    return rows


def named(label, text):
    """Where `label` stands in `text` as a whole, not inside a longer key."""
    return [m.span() for m in re.finditer(rf"(?<![A-Za-z0-9+]){re.escape(label)}(?![A-Za-z0-9+])", text)]


def beside(text, spans, i):
    """The text on either side of the i-th key named, up to the keys named before and after it."""
    before = text[spans[i - 1][0][1] if i else 0:spans[i][0][0]]
    after = text[spans[i][0][1]:spans[i + 1][0][0] if i + 1 < len(spans) else len(text)]
    return before + "\n" + after


def problems_of(where, text, program, rows, all_rows):
    """What `text`, a list of `program`'s keys of `rows`, says against the statement."""
    text = " ".join(text.split())
    mine = [row for row in rows if row.action(program)[0]]
    spans = sorted((span, row) for row in mine for span in named(row.label, text))
    problems = []
    for row in mine:
        action, planned = row.action(program)
        places = [i for i, (_, r) in enumerate(spans) if r is row]
        if planned:
            if places:
                problems.append(f"{where} names {row.label}, which {program} only has planned: if it has it now, "
                                f"drop \"{PLANNED}\" from its cell in docs/programs.md")
            continue
        if not places:
            problems.append(f"{where} does not name {row.label} ({action})")
            continue
        if not any(action in beside(text, spans, i) for i in places):
            problems.append(f"{where} names {row.label}, but not \"{action}\" beside it")
    # Any other key it names is one the program does not have.
    masked = text
    for (start, end), _ in spans:
        masked = masked[:start] + " " * (end - start) + masked[end:]
    keys_of = lambda row: row.keys() if row.kind == "Key" else [row.label]
    labels = {key: row.label for row in mine for key in keys_of(row)}
    known = {key for row in all_rows for key in keys_of(row)} | set(PAGE_KEYS.values()) | set(VIEWER_KEYS.values())
    for key in sorted(known):
        if not re.search(r"[A-Za-z0-9]", key) or not named(key, masked):
            continue
        if key in labels:
            problems.append(f"{where} names {key} other than as {labels[key]}")
        else:
            problems.append(f"{where} names {key}, which {program} does not have")
    return problems


def code_keys(where, found, mapping, program, rows):
    """Whether the keys a program's code handles (`found`, its own names) are the statement's."""
    unknown = sorted(set(found) - set(mapping))
    if unknown:
        return [f"{where} handles {', '.join(unknown)}, which this test does not know: add it to its table"]
    handled = {mapping[key] for key in found}
    stated = {key for row in rows if row.kind == "Key" and row.action(program)[0] and not row.action(program)[1]
              for key in row.keys()}
    return ([f"{where} handles {key}, which docs/programs.md does not give {program}" for key in sorted(handled - stated)] +
            [f"{where} does not handle {key}, which docs/programs.md gives {program}" for key in sorted(stated - handled)])


def readme_keys(text):
    """A README's Keys section (its heading starts with Keys, underlined), or None."""
    match = re.search(r"^Keys[^\n]*\n-+\n(.*?)(?=^[^\n]+\n-+\n|\Z)", text, re.S | re.M)
    return match and match.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree", type=Path)
    parser.add_argument("--help-of", action="append", default=[], metavar="PROGRAM=PATH")
    options = parser.parse_args()
    tree = options.tree
    rows = statement(tree)
    of_kind = lambda *kinds: [row for row in rows if row.kind in kinds]
    problems, checked = [], []

    def check(where, text, program, kinds):
        checked.append(where)
        problems.extend(problems_of(where, text, program, of_kind(*kinds), rows))

    for readme in sorted((tree / "release").glob("README-*.txt")):
        if readme.name not in READMES:
            problems.append(f"release/{readme.name}: say in {__file__} which program's keys it lists")
            continue
        section = readme_keys(readme.read_text())
        if READMES[readme.name] is None:
            if section is not None:
                problems.append(f"release/{readme.name} has a Keys section, but its program takes no keys")
            continue
        if section is None:
            problems.append(f"release/{readme.name} has no Keys section")
        else:
            check(f"release/{readme.name}", section, READMES[readme.name], ["Key", "Gamepad", "Touch"])

    page = (tree / "frontends/web/index.html").read_text()
    for hints, kind in (("key-hints", "Key"), ("touch-hints", "Touch")):
        match = re.search(rf'<span[^>]*id="{hints}"[^>]*>(.*?)</span>', page, re.S)
        if match:
            check(f"index.html's {hints}", match.group(1), PAGE, [kind])
        else:
            problems.append(f"frontends/web/index.html has no {hints}")

    script = (tree / "frontends/web/playfield.js").read_text()
    table = re.search(r"^const kKeys = \{\n(.*?)^\};", script, re.S | re.M)
    found = re.findall(r"^\s*(?:'([^']+)'|(\w+)):", table.group(1), re.M) if table else []
    problems.extend(code_keys("playfield.js's kKeys", [quoted or bare for quoted, bare in found], PAGE_KEYS, PAGE,
                              rows) if table else ["frontends/web/playfield.js has no kKeys"])
    viewer = (tree / "frontends/view/main.cpp").read_text()
    problems.extend(code_keys("frontends/view/main.cpp", re.findall(r"\bSDLK_(\w+)", viewer), VIEWER_KEYS, VIEWER,
                              rows))

    for given in options.help_of:
        program, _, path = given.partition("=")
        run = subprocess.run([path, "--help"], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"{path} --help exits {run.returncode}: {run.stderr.strip()}")
        else:
            check(f"{program} --help", run.stdout, program, ["Key", "Gamepad"])

    for problem in problems:
        print(problem)
    print(f"checked {', '.join(checked)} and the key tables of the page and the viewer against docs/programs.md")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
