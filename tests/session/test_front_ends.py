#!/usr/bin/python3
"""One mosaic command, two front ends: the same table of inputs made into a
mosaic by the command line (the real executable, no display) and by the
window (cli_reference: the real window offscreen, "Make from picture..."
answered with the input's name, then "Save this macro."). For each input
both must write the same grid file byte for byte, or both nothing, and tell
the same warnings, word for word.

usage: test_front_ends.py TAVOLIN CLI_REFERENCE
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

app, reference = sys.argv[1:3]
work = tempfile.mkdtemp(prefix="tavolin-front-ends-")
os.chdir(work)
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
env["TMPDIR"] = os.path.join(work, "tmp")
os.mkdir(env["TMPDIR"])
env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
env_window = dict(env, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "config"),
                  XDG_STATE_HOME=os.path.join(work, "state"))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def grey_png(path, width, height):
    """A one-bit grey PNG: tiny on disk whatever its size."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    row = b"\x00" + b"\xaa" * ((width + 7) // 8)
    write(path, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0))
          + chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


# The inputs: the window's own test picture as PNG and JPEG, then damaged,
# too large, and no picture at all.
subprocess.run([reference, "picture", "picture.png", "jpeg", "picture.jpg", "bigjpeg", "big.jpg"], check=True, env=env_window,
               stderr=subprocess.DEVNULL, timeout=120)
jpeg = read("picture.jpg")
write("cut.jpg", jpeg[:len(jpeg) // 2])
grey_png("huge.png", 10_001, 10_000)  # 100,010,000 pixels, one over the limit by its header
write("notes.txt", b"not a picture\n")
os.mkfifo("fifo.png")  # no writer: refused at once, never waited on
write(b"\xe9t\xe9.png", read("picture.png"))

# name, the command line's input (a name, or "-" with standard input from
# a file), the window's (Make from picture has no standard input: it reads
# the same file by name), and the grid's size when not 12 by 10 (the
# window's preview opened at 12 by 10, then set to it: a large JPEG read
# again with the detail the larger grid needs) and the crop, when there is
# one (the preview's frame; the same part in the picture's pixels).
cases = [
    ("PNG", "picture.png", None, "picture.png"),
    ("JPEG", "picture.jpg", None, "picture.jpg"),
    ("damaged JPEG", "cut.jpg", None, "cut.jpg"),
    ("over the pixel limit", "huge.png", None, "huge.png"),
    ("no picture", "notes.txt", None, "notes.txt"),
    ("named pipe", "fifo.png", None, "fifo.png"),
    ("missing file", "nothere.png", None, "nothere.png"),
    ("name not UTF-8", b"\xe9t\xe9.png", None, b"\xe9t\xe9.png"),
    ("missing, name not UTF-8", b"\xe9t\xe9-gone.png", None, b"\xe9t\xe9-gone.png"),
    ("standard input", "-", "picture.png", "picture.png"),
    ("damaged JPEG on standard input", "-", "cut.jpg", "cut.jpg"),
    ("large JPEG at 100 by 100", "big.jpg", None, "big.jpg", "100x100"),
    ("large JPEG at 60 by 45", "big.jpg", None, "big.jpg", "60x45"),
    ("large JPEG at 12 by 10", "big.jpg", None, "big.jpg"),
    ("large JPEG cropped at 40 by 30", "big.jpg", None, "big.jpg", "40x30", "800,600,1600,1200"),
]
cases = [c + (None,) * (6 - len(c)) for c in cases]

jobs = []
for k, (_, _, _, window_input, size, crop) in enumerate(cases):
    jobs += (["makefromat", window_input, size, crop or "-"] if size else ["makefrom", window_input]) + \
        [f"window{k}.tvl", f"window{k}.warnings"]
subprocess.run([reference] + jobs, check=True, env=env_window, stderr=subprocess.DEVNULL, timeout=240)

failures = []
for k, (name, cli_input, stdin, _, size, crop) in enumerate(cases):
    options = (["--size", size] if size else []) + (["--crop", crop] if crop else [])
    with open(stdin or os.devnull, "rb") as source:
        run = subprocess.run([app, "--mosaic", cli_input] + options + ["-o", f"cli{k}.tvl"], env=env, stdin=source,
                             capture_output=True, timeout=60)
    window_grid = read(f"window{k}.tvl") if os.path.exists(f"window{k}.tvl") else None
    cli_grid = read(f"cli{k}.tvl") if os.path.exists(f"cli{k}.tvl") else None
    window_warnings = read(f"window{k}.warnings")
    problems = []
    if cli_grid != window_grid:
        problems.append(f"grid files differ: command line {cli_grid!r:.60}, window {window_grid!r:.60}")
    if run.stderr != window_warnings:
        problems.append(f"warnings differ: command line {run.stderr!r}, window {window_warnings!r}")
    # A grid written means the command did its work (a damaged picture only
    # noted); none means it failed, with a warning.
    if run.returncode != (0 if cli_grid is not None else 1):
        problems.append(f"status {run.returncode} with{'' if cli_grid is not None else 'out'} a grid written")
    if cli_grid is None and not window_warnings:
        problems.append("nothing written and nothing told")
    if os.listdir(env["TMPDIR"]):
        problems.append(f"left in the temporary folder: {os.listdir(env['TMPDIR'])}")
    print(("ok   " if not problems else "FAIL ") + name + (f": {window_warnings.decode().strip()}"
                                                            if window_warnings else ""))
    for p in problems:
        print("       " + p)
    if problems:
        failures.append(name)

# The table covers both outcomes, or it proves nothing.
assert any(os.path.exists(f"cli{k}.tvl") for k in range(len(cases)))
assert any(read(f"window{k}.warnings") for k in range(len(cases)))
if failures:
    sys.exit(f"{len(failures)} of {len(cases)} cases failed")
print(f"all {len(cases)} cases passed")
