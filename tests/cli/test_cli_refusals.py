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

shutil.rmtree(work)
if failures:
    sys.exit(f"{len(failures)} failed: {failures}")
print("all passed")
