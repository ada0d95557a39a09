#!/usr/bin/python3
"""--text through the real executable, with no display: the grid file it
writes (just large enough, or the size given with the text in its middle),
both fonts, a background, its output piped into --print -, and the mistakes
it refuses (status 2, nothing written).

usage: test_text_cli.py TAVOLIN
"""
import os
import subprocess
import sys
import tempfile

app = sys.argv[1]
os.chdir(tempfile.mkdtemp(prefix="tavolin-text-"))
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
failures = []


def run(*args, stdin=None):
    return subprocess.run([app, *args], input=stdin, capture_output=True, env=env, timeout=60)


def grid_file(art, codes, size_line=None):
    """The grid file of art: one string a row, each character's code from codes."""
    cells = [codes[ch] for row in art for ch in row]
    size_line = size_line or f"{len(art[0])}x{len(art)}"
    return (size_line + "\r\n" + "".join(c + "\r\n" for c in cells)).encode()


def check(name, args, art, codes, size_line=None):
    got = run(*args, "-o", "out.tvl")
    if got.returncode != 0 or got.stderr:
        failures.append(f"{name}: status {got.returncode}, {got.stderr!r}")
        return
    with open("out.tvl", "rb") as f:
        written = f.read()
    if written != grid_file(art, codes, size_line):
        failures.append(f"{name}: wrote {written!r}")
    os.remove("out.tvl")


HI = ["#...#.###",
      "#...#..#.",
      "#...#..#.",
      "#####..#.",
      "#...#..#.",
      "#...#..#.",
      "#...#.###"]
# A blank cell is an empty line: at sizes other than 12 by 10 and 15 by 8 a
# grid file keeps blanks blank.
check("HI, just large enough", ["--text", "HI", "--foreground", "(Y)"], HI, {"#": "(Y)", ".": ""})
check("with a background", ["--text=HI", "--foreground", "🎉", "--background", "⬜"], HI, {"#": "🎉", ".": "⬜"})
# In a grid of the size given, in its middle; the rest blank, background or not.
check("in a larger grid", ["--text", "HI", "--foreground", "x", "--background", "w", "--size", "11x9"],
      ["..........."] + ["." + row.replace(".", "w") + "." for row in HI] + ["..........."],
      {"#": "x", "w": "w", ".": ""})
# Cut at the edges of a smaller one, from its top left.
check("in a smaller grid", ["--text", "HI", "--foreground", "x", "--size", "4x2"], [r[:4] for r in HI[:2]],
      {"#": "x", ".": ""})
# At 12 by 10 the Brennick form writes a blank as :) unless --keep-blanks
# asks for the form that keeps it (the size line 0 and an empty line).
TWELVE = ["............"] + ["." + row + ".." for row in HI] + ["............"] * 2
check("at 12 by 10", ["--text", "HI", "--foreground", "x", "--size", "12x10"], TWELVE,
      {"#": "x", ".": ":)"}, size_line="0")
check("at 12 by 10, blanks kept", ["--text", "HI", "--foreground", "x", "--size", "12x10", "--keep-blanks"],
      TWELVE, {"#": "x", ".": ""}, size_line="0")
# The small font draws small letters as capitals; an accent adds a row over them.
check("small font", ["--text", "hé", "--font", "3x5", "--foreground", "x"],
      ["......#",
       "#.#.###",
       "#.#.#..",
       "###.##.",
       "#.#.#..",
       "#.#.###"], {"#": "x", ".": ""})

# A letter typed as its base and a combining accent, and the typographic
# quotes, dash and ellipsis phones and word processors write, draw as the
# composed letter and the plain marks.
def drawn(text):
    got = run("--text", text, "--foreground", "x", "-o", "-")
    return got.returncode, got.stdout, got.stderr


for typed, plain in [("Cafe\u0301 Cre\u0300me", "Café Crème"),
                     ("It\u2019s \u201cok\u201d \u2013 \u2026", "It's \"ok\" - ...")]:
    if drawn(typed) != drawn(plain) or drawn(plain)[0] != 0:
        failures.append(f"{typed!r} as {plain!r}: {drawn(typed)[0]} {drawn(typed)[2][:120]!r}")

# Its grid file, piped into --print -: the output text of the same file
# written and printed, seven rows, the first beginning with the top rows of
# H and A.
text = subprocess.run(f"'{app}' --text 'HAPPY BIRTHDAY' --foreground '(Y)' -o - | '{app}' --print -",
                      shell=True, capture_output=True, env=env, timeout=60)
run("--text", "HAPPY BIRTHDAY", "--foreground", "(Y)", "-o", "happy.tvl")
printed = run("--print", "happy.tvl").stdout
rows = text.stdout.decode().split("\r\n")
if text.returncode != 0 or text.stderr or text.stdout != printed or len(rows) != 8 or \
        not rows[0].startswith("(Y):):):)(Y):):)(Y)(Y)(Y):)"):
    failures.append(f"piped into --print: {text.returncode} {text.stderr!r} {rows[:1]!r}")

# Mistakes: status 2, the reason and the usage on standard error, no file.
for name, args, told in [
    ("no foreground", ["--text", "HI"], b"--text needs --foreground CODE"),
    ("no output", ["--text", "HI", "--foreground", "x"], b"Name the file to write with -o"),
    ("a font not built in", ["--text", "HI", "--foreground", "x", "--font", "7x9"], b"--font takes 5x7 or 3x5"),
    ("a letter the font lacks", ["--text", "H\u2603I\u2603", "--foreground", "x"], b"has no letter for '\xe2\x98\x83'."),
    ("too wide", ["--text", "W" * 20, "--foreground", "x"], b"The text is 119 cells wide; a grid holds 100"),
    ("nothing to draw", ["--text", "  ", "--foreground", "x"], b"--text takes a line of text"),
    ("two lines", ["--text", "A\nB", "--foreground", "x"], b"--text takes one line of text"),
    ("bytes not UTF-8", ["--text", b"A\xffB", "--foreground", "x"], b"--text takes text in UTF-8"),
    ("over 8192 bytes, cut by --size", ["--text", "A" * 8193, "--foreground", "x", "--size", "10x10"],
     b"--text takes at most 8192 bytes of text, not 8193."),
    ("an empty foreground", ["--text", "A", "--foreground", ""], b"--foreground takes one code"),
    ("a background of two lines", ["--text", "A", "--foreground", "x", "--background", "a\nb"],
     b"--background takes one code"),
    ("a size too large", ["--text", "A", "--foreground", "x", "--size", "101x1"], b"--size takes columns x rows"),
    ("a mosaic's option", ["--text", "A", "--foreground", "x", "--diffuse"], b"--diffuse goes only with --mosaic"),
    ("a file named too", ["--text", "A", "--foreground", "x", "grid.tvl"], b"--text reads no file"),
    ("with --print", ["--text", "A", "--print", "grid.tvl"], b"Choose one of --mosaic, --render, --print and --text"),
    ("foreground without text", ["--print", "g.tvl", "--foreground", "x"], b"--foreground goes only with --text"),
]:
    got = run(*args, "-o", "out.tvl") if "-o" not in args and name != "no output" else run(*args)
    if got.returncode != 2 or told not in got.stderr or b"Usage:" not in got.stderr or os.path.exists("out.tvl"):
        failures.append(f"{name}: status {got.returncode}, {got.stderr[:200]!r}")

# A cell of "1" at 15 by 8 would load back as a size line: the command line
# names its own option to keep it (status 1, nothing written); with it, saved.
got = run("--text", "A", "--foreground", "1", "--size", "15x8", "-o", "d.tvl")
if got.returncode != 1 or b"would load back as a size line; give --keep-blanks to keep it" not in got.stderr or \
        b"blank cells kept" in got.stderr or os.path.exists("d.tvl"):
    failures.append(f"a size line's code: status {got.returncode}, {got.stderr!r}")
got = run("--text", "A", "--foreground", "1", "--size", "15x8", "--keep-blanks", "-o", "d.tvl")
if got.returncode != 0 or not os.path.exists("d.tvl"):
    failures.append(f"a size line's code, blanks kept: status {got.returncode}, {got.stderr!r}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("text: ok")
