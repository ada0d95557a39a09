#!/usr/bin/python3
"""What the batch commands refuse, and what they must not: the real
executable, run with no display.

An output that is one of the command's own inputs (by any name, standard
input and output included) is refused with nothing written; an option that
would do nothing where it is given is a usage error; what --help, the manual
page and the program take agree.

usage: test_cli_refusals.py TAVOLIN MANUAL_PAGE
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

app, manual = sys.argv[1:3]
work = tempfile.mkdtemp(prefix="tavolin-refusals-")
os.chdir(work)
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
env["TMPDIR"] = os.path.join(work, "tmp")
os.mkdir(env["TMPDIR"])
env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
failures = []


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data_bytes):
    with open(path, "wb") as f:
        f.write(data_bytes)


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(name)


def png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = (b"\0" + bytes(rgb) * width) * height
    write(path, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
          chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def run(args, stdin=None, stdout=None):
    with open(stdin or os.devnull, "rb") as src:
        return subprocess.run([app] + args, env=env, stdin=src, stdout=stdout or subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)


GRID = b"0\r\n" + b"(Y)\r\n:D\r\n" * 60
os.mkdir("emoji")
os.mkdir("sub")


def inputs():
    """The inputs afresh, as a case that went wrong may have replaced them."""
    for f in ("grid.tvl", "link.tvl", "pic.png", "hardlink.png", "emoji/red.png"):
        if os.path.lexists(f):
            os.remove(f)
    write("grid.tvl", GRID)
    os.symlink("grid.tvl", "link.tvl")
    png("pic.png", 40, 30, (200, 40, 40))
    os.link("pic.png", "hardlink.png")
    png("emoji/red.png", 8, 8, (255, 0, 0))


# An output that is an input: refused, the message naming the output, the
# file exactly as it was. Names: the same, another spelling, a link, a hard
# link, a name of standard input; standard input and output themselves.
same_file = [
    ("print over its input", ["--print", "grid.tvl", "-o", "grid.tvl"], None, None, "grid.tvl"),
    ("print over its input by another spelling", ["--print", "grid.tvl", "-o", "./sub/../grid.tvl"], None, None,
     "./sub/../grid.tvl"),
    ("print over its input through a link", ["--print", "link.tvl", "-o", "grid.tvl"], None, None, "grid.tvl"),
    ("render over its input", ["--render", "grid.tvl", "-o", "grid.tvl"], None, None, "grid.tvl"),
    ("mosaic over its picture", ["--mosaic", "pic.png", "-o", "pic.png"], None, None, "pic.png"),
    ("mosaic over a hard link of its picture", ["--mosaic", "pic.png", "-o", "hardlink.png"], None, None,
     "hardlink.png"),
    ("print standard input over its file", ["--print", "-", "-o", "grid.tvl"], "grid.tvl", None, "grid.tvl"),
    ("print over standard input by its name", ["--print", "-", "-o", "/dev/stdin"], "grid.tvl", None,
     "/dev/stdin"),
    ("print to standard output that is the input", ["--print", "grid.tvl"], None, "grid.tvl", "standard output"),
    ("render over a custom emoji it draws", ["--render", "grid.tvl", "--palette", "emoji", "-o", "emoji/red.png"],
     None, None, "emoji/red.png"),
]
for name, args, stdin, stdout, named in same_file:
    inputs()
    before = {f: read(f) for f in ("grid.tvl", "pic.png", "emoji/red.png")}
    # A standard output that is the input is opened for appending, as ">>" does.
    with open(stdout, "ab") if stdout else open(os.devnull, "wb") as out:
        got = run(args, stdin, out if stdout else None)
    after = {f: read(f) for f in before}
    check(name, got.returncode == 1 and named.encode() in got.stderr and b"same file" in got.stderr and
          after == before and not os.listdir(env["TMPDIR"]),
          (got.returncode, got.stderr, [f for f in before if before[f] != after[f]]))

# A descriptor the shell opened read-only on the output is not an input
# unless it is "-": the file is written (replaced) as any other output.
inputs()
write("out.tvl", b"0\r\n(Y)\r\n")
made = run(["--mosaic", "pic.png", "-o", "out.tvl"], stdin="out.tvl")
reference = run(["--mosaic", "pic.png", "-o", "-"])
check("mosaic to a file that is standard input, read from a picture", made.returncode == 0 and not made.stderr and
      read("out.tvl") == reference.stdout and reference.stdout.startswith(b"0\r\n"), (made.returncode, made.stderr))
printed = run(["--print", "grid.tvl", "-o", "out.txt"], stdin="grid.tvl")
check("print of a file that is also standard input", printed.returncode == 0 and read("out.txt").startswith(b"(Y)"),
      (printed.returncode, printed.stderr))

# The groups of --without: what --help lists, the manual page lists, and each
# is taken (a missing picture then fails with status 1, after the options
# were read; a group not taken is a usage error, status 2).
help_text = run(["--help"]).stdout.decode()
listed = re.search(r"Leave out the emoji of these groups:(.*?)for the\s+skin-toned", help_text, re.S)
help_groups = [g for g in re.findall(r"[a-z]+(?:-[a-z]+)*", listed.group(1)) if g != "and"] if listed else []
page = read(manual).decode()
entry = re.search(r"\.BI \\-\\-without .*?\n(.*?)\nfor every skin-toned form", page, re.S)
page_groups = [g.replace("\\-", "-") for g in re.findall(r"^\.BR? (\S+)", entry.group(1), re.M)] if entry else []
page_groups = [g for g in page_groups if g != "--mosaic"]
check("--help and the manual page list the same groups", help_groups and help_groups == page_groups,
      (help_groups, page_groups))
for group in help_groups:
    got = run(["--mosaic", "missing.png", "--palette", "all", "--without", group, "-o", "x.tvl"])
    check(f"--without {group} is taken", got.returncode == 1 and b"not found" in got.stderr.lower(),
          (got.returncode, got.stderr[:200]))

# Options that would do nothing where they are given: usage errors (status
# 2, the usage on standard error, nothing written); beside each, the form
# that does what it says.
inputs()
option_cases = [
    (["--print", "grid.tvl", "--target", "classic", "--background", ":D"], 2),
    (["--print", "grid.tvl", "--target", "discord", "--background", ":D", "-o", "x.txt"], 0),
    (["--render", "grid.tvl", "--palette", "all", "-o", "x.png"], 2),
    (["--render", "grid.tvl", "--palette", "classic", "-o", "x.png"], 2),
    (["--render", "grid.tvl", "--palette", "emoji", "-o", "x.png"], 0),
    *[(["--print", "grid.tvl", "--target", "discord", "--part", part], 2) for part in (" 1", "1 ", "+1", "1.0", "")],
    (["--print", "grid.tvl", "--target", "discord", "--part", "1", "-o", "x.txt"], 0),
    *[(["--mosaic", "pic.png", "--brightness", value, "-o", "x.tvl"], 2) for value in (" 5", "+5", "5 ")],
    (["--mosaic", "pic.png", "--brightness", "-5", "-o", "x.tvl"], 0),
    # No palette picture is a flag or toned: from them alone, nothing to leave out.
    (["--mosaic", "pic.png", "--without", "flags", "-o", "x.tvl"], 2),
    (["--mosaic", "pic.png", "--without", "people-body,skin-tones", "-o", "x.tvl"], 2),
    (["--mosaic", "pic.png", "--without", "people-body", "-o", "x.tvl"], 0),
    (["--mosaic", "pic.png", "--palette", "all", "--without", "flags,skin-tones", "-o", "x.tvl"], 0),
]
for args, status in option_cases:
    got = run(args)
    usage = got.stderr.startswith(b"tavolin: ") and b"\nUsage: tavolin" in got.stderr
    wrote = [f for f in ("x.txt", "x.png", "x.tvl") if os.path.exists(f)]
    ok = got.returncode == status and (usage and not wrote if status == 2 else len(wrote) == 1 and not got.stderr)
    check(f"{' '.join(repr(a) if ' ' in a or not a else a for a in args)}: status {status}", ok,
          (got.returncode, got.stderr[:200], wrote))
    for f in wrote:
        os.remove(f)

shutil.rmtree(work)
if failures:
    sys.exit(f"{len(failures)} failed: {failures}")
print("all passed")
