#!/usr/bin/python3
"""The batch commands end to end: the real executable, run with no display.

One table of cases. Each runs the program and checks its exit status, its
standard error and its standard output byte for byte, and what it left in
the folder: the file it wrote, or after a failure the old file unchanged and
nothing new; and that no temporary file of its own stays behind. What the window makes of the same input (the output text, the
saved picture, the mosaic saved as a grid file, and the warnings shown) comes
from cli_reference, which drives the real window's commands offscreen.

usage: test_cli.py TAVOLIN CLI_REFERENCE TEST_DATA_DIR
"""
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading

app, reference, data = sys.argv[1:4]
work = tempfile.mkdtemp(prefix="tavolin-cli-")
os.chdir(work)

# No display, and a platform that would need one: the commands must choose
# their own and never try to reach an X server.
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
env["QT_QPA_PLATFORM"] = "xcb"
# Their own temporary files (standard input, stand-ins for names) must go.
env["TMPDIR"] = os.path.join(work, "tmp")
os.mkdir(env["TMPDIR"])
# As a desktop session has it; else Qt makes one in the temporary folder.
env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data_bytes):
    with open(path, "wb") as f:
        f.write(data_bytes)


# Inputs. Names that are not UTF-8, or that begin with "-", are part of it.
for name in ("fifty_codes.tvl", "fifteen.tvl", "utf8.tvl", "cp1252.tvl", "nul_bytes.tvl"):
    shutil.copy(os.path.join(data, "gridfiles", name), name)
write("typed.tvl", b"0\r\nhello\r\n(Y)\r\n\xc3\xa9t\xc3\xa9\r\n:D\r\n")
write("big.tvl", b"(Y)\r\n" * 300000)
# Emoji beside the palette's codes: drawn as the emoji's picture, printed as themselves.
write("emoji.tvl", "0\r\n🦄\r\nhello\r\n💙\r\n(Y)\r\n👍🏽\r\n".encode())
shutil.copy("utf8.tvl", b"\xff grid.tvl")
shutil.copy("fifteen.tvl", "-reverse")
write("notes.txt", b"not a picture\n")
write("plain", b"a plain file, no folder\n")

ref = os.path.join(work, "ref")
os.mkdir(ref)


def job(*words, warnings=None):
    """A job for cli_reference; its warnings go beside its output."""
    return list(words) + [warnings or words[-1] + ".warnings"]


jobs = [
    ["picture", "picture.png"],
    ["jpeg", "picture.jpg"],
    ["photojpeg", "photo.jpg"],
    ["jpegpart", "photo.jpg", "0", "0", "120", "80", "photo_corner.png"],
    job("print", "fifty_codes.tvl", "ref/print"),
    job("print", "fifteen.tvl", "ref/print15"),
    job("print", "cp1252.tvl", "ref/print1252"),
    job("emoji", "utf8.tvl", "ref/emoji"),
    job("render", "fifty_codes.tvl", "1", "ref/render1.png"),
    job("render", "typed.tvl", "2", "ref/render2.png"),
    job("render", "fifteen.tvl", "4", "ref/render4.png"),
    job("render", "emoji.tvl", "2", "ref/render_emoji.png"),
    job("emoji", "emoji.tvl", "ref/emoji_emoji"),
    job("print", "missing.tvl", "ref/missing"),
    job("print", "nul_bytes.tvl", "ref/bad"),
    job("print", "big.tvl", "ref/big"),
    job("render", "fifty_codes.tvl", "1", "plain/out.png", warnings="ref/underplain.warnings"),
    job("mosaic", "picture.png", "12", "0", "ref/mosaic12.tvl"),
    job("mosaic", "picture.png", "15", "1", "ref/mosaic15.tvl"),
    job("mosaicall", "picture.png", "12", "0", "ref/mosaicall12.tvl"),
    job("mosaicall", "picture.png", "15", "1", "ref/mosaicall15.tvl"),
    job("mosaic", "notes.txt", "12", "0", "ref/notpicture"),
    job("mosaic", "nothere.png", "12", "0", "ref/nopicture"),
    job("mosaic", "fifo.png", "12", "0", "ref/fifo"),
]

# Grids of other sizes: a file of each, printed, rendered and made as a
# mosaic by the window and by the command line.
SIZES = [(1, 1), (1, 100), (100, 1), (30, 30), (100, 100)]
SIZE_CODES = [":)", "(Y)", ":D", "(L)", ":(", ";)", "(K)", "(W)", "(N)", "(F)", "(*)", "(S)"]


def sized_grid(columns, rows):
    """The grid file of that size, its codes cycling through SIZE_CODES."""
    codes = [SIZE_CODES[(i * 7 + i // columns) % len(SIZE_CODES)] for i in range(columns * rows)]
    return (f"{columns}x{rows}\r\n" + "".join(c + "\r\n" for c in codes)).encode()


for columns, rows in SIZES:
    name = f"{columns}x{rows}"
    write(f"g{name}.tvl", sized_grid(columns, rows))
    jobs += [job("print", f"g{name}.tvl", f"ref/print{name}"),
             job("render", f"g{name}.tvl", "1", f"ref/render{name}.png"),
             job("mosaic", "picture.png", name, "0", f"ref/mosaic{name}.tvl")]


def damaged_pictures():
    """A JPEG cut off halfway, and one whose frame header claims 65535 by 65535."""
    jpeg = read("picture.jpg")
    write("cut.jpg", jpeg[:len(jpeg) // 2])
    frame = jpeg.index(b"\xff\xc0")
    write("huge.jpg", jpeg[:frame + 5] + b"\xff\xff\xff\xff" + jpeg[frame + 9:])


mosaic_jobs = [
    job("mosaic", "cut.jpg", "12", "0", "ref/cut.tvl"),
    job("mosaic", "huge.jpg", "12", "0", "ref/huge"),
]
# The window's settings ("Use every emoji") are its own, not the user's.
env_ref = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "ref-config"))
# A named pipe with no writer: refused at once by both, never waited on.
os.mkfifo("fifo.png")
subprocess.run([reference] + sum(jobs, []), check=True, cwd=work, env=env_ref, stderr=subprocess.DEVNULL, timeout=120)
damaged_pictures()
subprocess.run([reference] + sum(mosaic_jobs, []), check=True, cwd=work, env=env_ref, stderr=subprocess.DEVNULL)
shutil.copy("picture.png", b"\xe9t\xe9.png")


def expected(name):
    return read(os.path.join(ref, name))


def warned(name):
    text = expected(name + ".warnings")
    assert text, f"the window showed no warning for {name}"
    return text


# Every emoji gives another mosaic than the palette's 47 pictures, of emoji
# the palette does not have.
assert expected("mosaicall12.tvl") != expected("mosaic12.tvl")
assert any(ord(c) > 0x2000 for c in expected("mosaicall12.tvl").decode()), "no emoji in the mosaic"

write("old.png", b"the old picture")
write("old.tvl", b"0\r\n(Y)\r\n")
print_text = expected("print")


def limit_file_size():
    # A file-size limit, its signal at the default that kills: the program
    # ignores it from its start, so the write fails with EFBIG instead.
    signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))


# Built with AddressSanitizer the program reserves far more address space
# than any limit below leaves; the cases short of memory are for other builds.
sanitized = b"libasan" in subprocess.run(["ldd", app], capture_output=True).stdout
GIB = 1024 ** 3


def no_threads():
    # Each new thread's stack is as large as the stack limit, which the
    # address-space limit leaves no room for: no thread can be started.
    resource.setrlimit(resource.RLIMIT_AS, (3 * GIB, 3 * GIB))
    resource.setrlimit(resource.RLIMIT_STACK, (int(2.5 * GIB), int(2.5 * GIB)))


def png_of(path, width, height, pixel):
    """An 8-bit RGB PNG, each pixel from pixel(x, y) as (r, g, b); RGBA for (r, g, b, a)."""
    import struct
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    colour = 6 if len(pixel(0, 0)) == 4 else 2
    write(path, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)) +
          chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def pixels_of_png(data_bytes):
    """The (width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG, not interlaced."""
    import struct
    import zlib
    at, idat, width, height, channels = 8, b"", 0, 0, 3
    while at < len(data_bytes):
        length, kind = struct.unpack(">I4s", data_bytes[at:at + 8])
        body = data_bytes[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "a PNG this reader does not read"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prior[i], prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prior = line
    return width, height, rows


# A photograph of gradients for the mosaic's choices, and the part of it a
# crop keeps, cut here.
def photo_pixel(x, y):
    return (x * 255 // 239, y * 255 // 179, (x * y) % 256)


png_of("photo.png", 240, 180, photo_pixel)
png_of("photo_part.png", 150, 130, lambda x, y: photo_pixel(x + 30, y + 20))


# A picture with transparent parts (every alpha a fifth of the way, every
# channel 0 or 255), and the same flattened onto red, exactly.
def veiled_pixel(x, y):
    return ((x // 20) % 2 * 255, (y // 20) % 2 * 255, ((x + y) // 30) % 2 * 255, 51 * ((x // 40 + y // 30) % 6))


def on_red(x, y):
    r, g, b, a = veiled_pixel(x, y)
    return (r * a // 255 + 255 - a, g * a // 255, b * a // 255)


png_of("veiled.png", 240, 180, veiled_pixel)
png_of("veiled_on_red.png", 240, 180, on_red)

USAGE = "usage"  # standard error: "tavolin: <why>" and the usage
# name, arguments, standard input, status, standard error, standard output,
# {file: bytes it must hold afterwards}, extra keyword arguments for the run
cases = [
    # Good input: what the window makes, byte for byte.
    ("print", ["--print", "fifty_codes.tvl"], None, 0, b"", print_text, {}),
    ("print 15 columns to a file", ["--print", "fifteen.tvl", "-o", "p15.txt"], None, 0, b"", b"",
     {"p15.txt": expected("print15")}),
    ("print Windows-1252 from standard input", ["--print", "-"], read("cp1252.tvl"), 0, b"",
     expected("print1252"), {}),
    ("print as emoji, name not UTF-8", ["--emoji", "--print", b"\xff grid.tvl"], None, 0, b"",
     expected("emoji"), {}),
    ("print a file named -reverse", ["--print", "--", "-reverse"], None, 0, b"", expected("print15"), {}),
    ("render", ["--render", "fifty_codes.tvl", "-o", "r1.png"], None, 0, b"", b"",
     {"r1.png": expected("render1.png")}),
    ("render typed codes at 2x", ["--render", "typed.tvl", "--scale", "2", "-o", "r2.png"], None, 0, b"", b"",
     {"r2.png": expected("render2.png")}),
    ("render emoji at 2x", ["--render", "emoji.tvl", "--scale", "2", "-o", "re.png"], None, 0, b"", b"",
     {"re.png": expected("render_emoji.png")}),
    ("print emoji as themselves", ["--print", "emoji.tvl", "--emoji"], None, 0, b"", expected("emoji_emoji"), {}),
    ("render at 4x to standard output", ["--render", "fifteen.tvl", "--scale=4", "-o", "-"], None, 0, b"",
     expected("render4.png"), {}),
    ("render over an old file", ["--render", "fifteen.tvl", "--scale", "4", "-o", "old.png"], None, 0, b"",
     b"", {"old.png": expected("render4.png")}),
    ("mosaic", ["--mosaic", "picture.png", "-o", "m12.tvl"], None, 0, b"", b"",
     {"m12.tvl": expected("mosaic12.tvl")}),
    ("mosaic 15 columns diffused", ["-mosaic", "picture.png", "-columns", "15", "-diffuse", "-o", "-"], None, 0,
     b"", expected("mosaic15.tvl"), {}),
    ("mosaic from every emoji", ["--mosaic", "picture.png", "--palette", "all", "-o", "ma.tvl"], None, 0, b"",
     b"", {"ma.tvl": expected("mosaicall12.tvl")}),
    ("mosaic from every emoji, 15 columns diffused", ["--mosaic", "picture.png", "--palette=all", "--columns", "15",
                                                      "--diffuse", "-o", "-"], None, 0, b"",
     expected("mosaicall15.tvl"), {}),
    ("mosaic from the classic palette", ["--mosaic", "picture.png", "--palette", "classic", "-o", "mc.tvl"], None, 0,
     b"", b"", {"mc.tvl": expected("mosaic12.tvl")}),
    ("mosaic from standard input", ["--mosaic", "-", "-o", "m-stdin.tvl"], read("picture.png"), 0, b"", b"",
     {"m-stdin.tvl": expected("mosaic12.tvl")}),
    ("mosaic, names not UTF-8", ["--mosaic", b"\xe9t\xe9.png", "-o", b"\xfe out.tvl"], None, 0, b"", b"",
     {b"\xfe out.tvl": expected("mosaic12.tvl")}),
    # A damaged picture: told as the window tells it, the mosaic written all the same.
    ("mosaic of a JPEG cut off", ["--mosaic", "cut.jpg", "-o", "cut.tvl"], None, 0, warned("cut.tvl"), b"",
     {"cut.tvl": expected("cut.tvl")}),
    # Where no thread can be started, each share of the work runs on the
    # calling thread: the same mosaic, every emoji's pictures unpacked too.
    *([] if sanitized else [
        ("mosaic from every emoji with no thread to be had", ["--mosaic", "picture.png", "--palette", "all", "-o",
                                                              "mt.tvl"], None, 0, b"", b"",
         {"mt.tvl": expected("mosaicall12.tvl")}, {"preexec_fn": no_threads}),
        # At 30 by 30 the search shares each sweep among threads, of which none starts.
        ("a 30 by 30 mosaic with no thread to be had", ["--mosaic", "picture.png", "--size", "30x30", "-o",
                                                        "m30t.tvl"], None, 0, b"", b"",
         {"m30t.tvl": expected("mosaic30x30.tvl")}, {"preexec_fn": no_threads})]),
    # Failures: the window's warning on standard error, nothing written.
    ("print a missing file", ["--print", "missing.tvl"], None, 1, warned("missing"), b"", {}),
    ("print a bad grid file", ["--print", "nul_bytes.tvl"], None, 1, warned("bad"), b"", {}),
    ("print a grid file over the limit", ["--print", "big.tvl"], None, 1, warned("big"), b"", {}),
    ("print too much from standard input", ["--print", "-"], read("big.tvl"), 1, warned("big"), b"", {}),
    ("render a missing file over an old one", ["--render", "missing.tvl", "-o", "old.png"], None, 1,
     warned("missing"), b"", {"old.png": b"the old picture"}),
    ("mosaic of a non-picture over an old file", ["--mosaic", "notes.txt", "-o", "old.tvl"], None, 1,
     warned("notpicture"), b"", {"old.tvl": b"0\r\n(Y)\r\n"}),
    ("mosaic of a picture too large by its header", ["--mosaic", "huge.jpg", "-o", "m.tvl"], None, 1,
     warned("huge"), b"", {}),
    # Refused once the limit of picture files is passed, not read to its end.
    ("mosaic of endless standard input", ["--mosaic", "-", "-o", "m.tvl"], None, 1,
     b"481:Error in MakeMosaic.  Error Message: Picture file is larger than 512 MiB\n", b"", {},
     {"stdin": "/dev/zero"}),
    ("mosaic of a named pipe", ["--mosaic", "fifo.png", "-o", "m.tvl"], None, 1, warned("fifo"), b"", {}),
    ("mosaic of a missing picture", ["--mosaic", "nothere.png", "-o", "m.tvl"], None, 1, warned("nopicture"),
     b"", {}),
    ("mosaic of a missing picture, name not UTF-8", ["--mosaic", b"\xe9t\xe9-gone.png", "-o", "m.tvl"], None, 1,
     warned("nopicture"), b"", {}),
    ("render into a path under a plain file", ["--render", "fifty_codes.tvl", "-o", "plain/out.png"], None, 1,
     warned("underplain"), b"", {"plain": b"a plain file, no folder\n"}),
    ("render past a file-size limit over an old file", ["--render", "fifty_codes.tvl", "--scale", "4", "-o",
                                                        "old.png"], None, 1,
     b"61:Error in SavePicture.  Error Message: Disk full\n", b"", {"old.png": b"the old picture"},
     {"preexec_fn": limit_file_size}),
    ("print to a full standard output", ["--print", "fifty_codes.tvl"], None, 1,
     b"61:Error in Print.  Error Message: Disk full\n", None, {}, {"stdout": "/dev/full"}),
    # Outputs that name a stream the shell opened are written through it, as
    # "-o -" is: a log opened for appending keeps its earlier lines and stays
    # the same file; a pipe gets the bytes; a device is written directly.
    ("print to /dev/stdout appended to a log", ["--print", "fifty_codes.tvl", "-o", "/dev/stdout"], None, 0,
     b"", None, {"log.txt": b"earlier line\n" + print_text}, {"stdout": ("log.txt", b"earlier line\n")}),
    ("print to /proc/self/fd/1 appended to a log", ["--print", "fifty_codes.tvl", "-o", "/proc/self/fd/1"],
     None, 0, b"", None, {"log.txt": b"earlier line\n" + print_text}, {"stdout": ("log.txt", b"earlier line\n")}),
    # Any spelling of a name of standard output is standard output.
    *[(f"print to {spelling} appended to a log", ["--print", "fifty_codes.tvl", "-o", spelling], None, 0, b"",
       None, {"log.txt": b"earlier line\n" + print_text}, {"stdout": ("log.txt", b"earlier line\n")})
      for spelling in ("/proc/self/fd//1", "/proc/self/./fd/1", "/dev/fd/./1", "//proc/self/fd/1",
                       "/proc/thread-self/fd/1")],
    # The log by its own name, while it is standard output: written through it.
    ("print to the log that is standard output, by its name", ["--print", "fifty_codes.tvl", "-o", "log.txt"],
     None, 0, b"", None, {"log.txt": b"earlier line\n" + print_text}, {"stdout": ("log.txt", b"earlier line\n")}),
    ("render to /dev/fd/1, a pipe", ["--render", "fifteen.tvl", "--scale=4", "-o", "/dev/fd/1"], None, 0, b"",
     expected("render4.png"), {}),
    ("print to /dev/stderr", ["--print", "fifty_codes.tvl", "-o", "/dev/stderr"], None, 0, print_text, b"", {},
     {"made": "on standard error"}),
    ("print to /dev/null", ["--print", "fifty_codes.tvl", "-o", "/dev/null"], None, 0, b"", b"", {},
     {"made": "nothing, as asked"}),
    ("print to a descriptor that is not open", ["--print", "fifty_codes.tvl", "-o", "/dev/fd/9"], None, 1,
     b"76:Error in Print.  Error Message: Descriptor 9 was not open when the program started\n", b"", {}),
    # One the program opened itself (the toolkit's) is not the caller's.
    *[(f"render to its own descriptor {n}", ["--render", "fifty_codes.tvl", "-o", f"/proc/self/fd/{n}"], None, 1,
       f"76:Error in SavePicture.  Error Message: Descriptor {n} was not open when the program started\n".encode(),
       b"", {}) for n in (3, 4, 5)],
    # Usage errors: the usage on standard error, status 2, nothing read or written.
    ("no input", ["--print"], None, 2, USAGE, b"", {}),
    ("two inputs", ["--print", "a.tvl", "b.tvl"], None, 2, USAGE, b"", {}),
    ("two commands", ["--print", "fifty_codes.tvl", "--render"], None, 2, USAGE, b"", {}),
    ("no output for a mosaic", ["--mosaic", "picture.png"], None, 2, USAGE, b"", {}),
    ("bad columns", ["--mosaic", "picture.png", "--columns", "13", "-o", "x.tvl"], None, 2, USAGE, b"", {}),
    # Any other palette names a folder of custom emoji, here one not there.
    ("palette folder not there", ["--mosaic", "picture.png", "--palette", "every", "-o", "x.tvl"], None, 1,
     b"76:Error in AddCustomEmoji.  Error Message: Path not found\n", b"", {}),
    ("palette without mosaic", ["--print", "fifty_codes.tvl", "--palette", "all"], None, 2, USAGE, b"", {}),
    ("bad scale", ["--render", "fifty_codes.tvl", "--scale", "3", "-o", "x.png"], None, 2, USAGE, b"", {}),
    # The mosaic's choices: each checked, each with its own command.
    *[(f"bad {args[0]} {args[1]!r}", ["--mosaic", "photo.png", *args, "-o", "x.tvl"], None, 2, USAGE, b"", {})
      for args in (["--without", "flag"], ["--without", "flags,"], ["--without", "Flags"], ["--crop", "1,2,3"],
                   ["--crop", "1,2,0,4"], ["--crop", "-1,2,3,4"], ["--crop", "a,2,3,4"], ["--crop", "1,2,3,4,5"],
                   ["--brightness", "101"], ["--brightness", "1.5"], ["--contrast", "-101"],
                   ["--contrast", "x"], ["--background", "grey"], ["--background", "#12345"],
                   ["--background", "#12345G"])],
    # A mosaic fills every cell: with its blank cells kept it is the same file.
    ("mosaic with blank cells kept", ["--mosaic", "picture.png", "--keep-blanks", "-o", "-"], None, 0, b"",
     expected("mosaic12.tvl"), {}),
    *[(f"{option} without mosaic", ["--print", "fifty_codes.tvl", option, *value], None, 2, USAGE, b"", {})
      for option, value in (("--prefer-solid", []), ("--keep-blanks", []), ("--without", ["flags"]), ("--crop", ["0,0,5,5"]),
                            ("--brightness", ["5"]), ("--contrast", ["5"]), ("--background", ["dark"]))],
    ("prefer-solid given twice", ["--mosaic", "photo.png", "--prefer-solid", "--prefer-solid", "-o", "x.tvl"], None,
     2, USAGE, b"", {}),
    # A crop that reaches outside the picture, wholly or in part, of a PNG
    # or of a JPEG read smaller.
    *[(f"mosaic cropped outside the picture at {crop}", ["--mosaic", picture, "--crop", crop, "-o", "old.tvl"],
       None, 1, b"5:Error in MakeMosaic.  Error Message: Invalid procedure call or argument: the crop reaches "
       b"outside the picture, which is " + size + b" pixels\n", b"", {"old.tvl": b"0\r\n(Y)\r\n"})
      for picture, crop, size in (("photo.png", "240,0,10,10", b"240 by 180"),
                                  ("photo.png", "0,0,99999,10", b"240 by 180"),
                                  ("photo.png", "200,170,41,10", b"240 by 180"),
                                  ("photo.jpg", "4002,0,10,10", b"4001 by 3001"),
                                  ("photo.jpg", "0,2999,4001,3", b"4001 by 3001"))],
    # Every group left out: nothing to choose from, from the 47 pictures (of
    # every group they are of) or from every emoji; nothing written.
    *[(f"mosaic with every group left out {palette}", ["--mosaic", "photo.png", "--palette", palette, "--without",
                                                       "smileys-emotion,people-body,animals-nature,food-drink,"
                                                       "travel-places,activities,objects,symbols" + more,
                                                       "-o", "old.tvl"], None, 1,
       b"5:Error in MakeMosaic.  Error Message: Invalid procedure call or argument: every picture is left out; "
       b"nothing is left to choose from\n", b"", {"old.tvl": b"0\r\n(Y)\r\n"})
      for palette, more in (("classic", ""), ("all", ",flags,skin-tones"))],
    # Their defaults are what the window makes.
    ("mosaic with the default choices", ["--mosaic", "picture.png", "--brightness", "0", "--contrast", "0",
                                         "--background", "light", "--crop", "0,0,300,200", "-o", "md.tvl"], None, 0,
     b"", b"", {"md.tvl": expected("mosaic12.tvl")}),
    ("render on light", ["--render", "fifty_codes.tvl", "--background", "light", "-o", "rl.png"], None, 0, b"", b"",
     {"rl.png": expected("render1.png")}),
    ("emoji without print", ["--emoji", "--render", "fifty_codes.tvl", "-o", "x.png"], None, 2, USAGE, b"", {}),
    ("output without a command", ["-o", "x.tvl", "fifty_codes.tvl"], None, 2, USAGE, b"", {}),
    ("an option given twice", ["--print", "fifty_codes.tvl", "-o", "x", "--output", "y"], None, 2, USAGE, b"",
     {}),
    ("unknown option", ["--print", "fifty_codes.tvl", "--colour"], None, 2, USAGE, b"", {}),
    ("missing value", ["--render", "fifty_codes.tvl", "-o"], None, 2, USAGE, b"", {}),
    ("two grid files for the window", ["fifty_codes.tvl", "fifteen.tvl"], None, 2, USAGE, b"", {}),
    # The window's own options make no sense without a window.
    ("a window option with --print", ["--print", "fifty_codes.tvl", "--platform", "xcb"], None, 2, USAGE, b"", {}),
    ("a window flag with --mosaic", ["--mosaic", "picture.png", "-reverse", "-o", "x.tvl"], None, 2, USAGE, b"",
     {}),
    ("a window option with --render", ["-style=fusion", "--render", "fifty_codes.tvl", "-o", "x.png"], None, 2,
     USAGE, b"", {}),
    # Help and version: on standard output.
    ("version", ["--version"], None, 0, b"", b"tavolin 0.1.0\n", {}),
]

failures = []
for case in cases:
    name, args, stdin, status, stderr, stdout, files = case[:7]
    extra = dict(case[7]) if len(case) > 7 else {}
    before = {f: read(f) for f in os.listdir(b".") if os.path.isfile(f)}
    sink = extra.pop("stdout", None)
    made = extra.pop("made", None)  # what a case that writes no file makes
    mode = "wb"
    if isinstance(sink, tuple):  # a file with earlier content, opened for appending
        sink, earlier = sink
        write(sink, earlier)
        mode = "ab"
    sink_inode = os.stat(sink).st_ino if sink and os.path.isfile(sink) else None
    if sink_inode is not None:
        before = {f: read(f) for f in os.listdir(b".") if os.path.isfile(f)}
    source = extra.pop("stdin", None)
    with open(sink, mode) if sink else open(os.devnull, "wb") as out, open(source or os.devnull, "rb") as src:
        feed = {"stdin": src} if source else {"input": stdin if stdin is not None else b""}
        run = subprocess.run([app] + args, env=env, timeout=60, stdout=out if sink else subprocess.PIPE,
                             stderr=subprocess.PIPE, **feed, **extra)
    problems = []
    if sink_inode is not None and os.stat(sink).st_ino != sink_inode:
        problems.append(f"{sink} was replaced by another file")
    if run.returncode != status:
        problems.append(f"status {run.returncode}, expected {status}")
    if stderr == USAGE:
        if not (run.stderr.startswith(b"tavolin: ") and b"\nUsage: tavolin" in run.stderr):
            problems.append(f"standard error is not a usage error: {run.stderr!r}")
    elif run.stderr != stderr:
        problems.append(f"standard error {run.stderr!r}, expected {stderr!r}")
    if stdout is not None and run.stdout != stdout:
        problems.append(f"standard output ({len(run.stdout)} bytes) differs from the expected "
                        f"({len(stdout)} bytes): {run.stdout[:80]!r}")
    after = {f: read(f) for f in os.listdir(b".") if os.path.isfile(f)}
    if os.listdir(env["TMPDIR"]):
        problems.append(f"left in the temporary folder: {os.listdir(env['TMPDIR'])}")
    want = dict(before)
    want.update({os.fsencode(f): b for f, b in files.items()})
    if after != want:
        changed = sorted(set(after) ^ set(want)) + [f for f in after if f in want and after[f] != want[f]]
        problems.append(f"files differ from what is expected: {changed}")
    # Each case starts from the same folder: new outputs go, old files come back.
    for f in files:
        if os.fsencode(f) not in (b"old.png", b"old.tvl", b"plain") and os.path.exists(f):
            os.remove(f)
    if stdout == b"" and status == 0 and not files and not made:
        problems.append("a case that succeeds must check what it made")
    print(("ok   " if not problems else "FAIL ") + name)
    for p in problems:
        print("       " + p)
    if problems:
        failures.append(name)
    write("old.png", b"the old picture")
    write("old.tvl", b"0\r\n(Y)\r\n")



def png_of_one_colour(path, width, height, rgb):
    """A PNG of one colour: small on disk, 3 bytes a pixel once decoded."""
    import struct
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    row = b"\0" + bytes(rgb) * width
    pack = zlib.compressobj(6)
    pixels = b"".join(pack.compress(row) for _ in range(height)) + pack.flush()
    write(path, b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
          chunk(b"IDAT", pixels) + chunk(b"IEND", b""))


# Short of memory at every stage of a mosaic of a 100-megapixel picture (a
# limit on the address space, from too little to start with to enough): the
# command ends with the mosaic, or with "Out of memory" and nothing written,
# never with a signal or another failure.
if not sanitized:
    png_of_one_colour("huge.png", 10000, 10000, (200, 30, 30))
    short = b"7:Error in MakeMosaic.  Error Message: Out of memory\n"
    outcomes = set()
    for limit in range(100_000, 620_000, 20_000):  # KiB
        def limit_memory(limit=limit):
            resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, limit * 1024))
        run = subprocess.run([app, "--mosaic", "huge.png", "-o", "short.tvl"], env=env, capture_output=True,
                             timeout=60, preexec_fn=limit_memory)
        made = os.path.exists("short.tvl")
        if (run.returncode, run.stderr, made) not in ((0, b"", True), (1, short, False)):
            failures.append(f"mosaic in {limit} KiB")
            print(f"FAIL mosaic in {limit} KiB: status {run.returncode}, {run.stderr[-200:]!r}, made: {made}")
        outcomes.add(run.returncode)
        if made:
            os.remove("short.tvl")
    if outcomes != {0, 1}:
        failures.append("memory limits that both fail and succeed")
        print(f"FAIL the limits gave only the statuses {outcomes}")
    else:
        print("ok   mosaic short of memory: the mosaic, or Out of memory")
    os.remove("huge.png")

# A named pipe as output is written directly, never replaced by a file.
os.mkfifo("pipe")
got = []
reader = threading.Thread(target=lambda: got.append(read("pipe")))
reader.start()
run = subprocess.run([app, "--print", "fifty_codes.tvl", "-o", "pipe"], env=env, capture_output=True, timeout=60)
reader.join(60)
if run.returncode != 0 or run.stderr or got != [print_text] or not stat.S_ISFIFO(os.stat("pipe").st_mode):
    failures.append("print into a named pipe")
    print(f"FAIL print into a named pipe: status {run.returncode}, {run.stderr!r}")
else:
    print("ok   print into a named pipe")
os.remove("pipe")

# Standard input's copy has no name while the command runs (reading,
# decoding, searching), so a command killed anywhere leaves nothing in the
# temporary folder: watched from the first byte read to the end.
spooling = subprocess.Popen([app, "--mosaic", "-", "--palette", "all", "-o", "m.tvl"], env=env,
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
spooling.stdin.write(read("picture.jpg"))
spooling.stdin.close()
named = set()
while spooling.poll() is None:
    named.update(os.listdir(env["TMPDIR"]))
if spooling.returncode != 0 or named:
    failures.append("standard input's copy has no name")
    print(f"FAIL standard input's copy has no name: status {spooling.returncode}, named {sorted(named)}")
else:
    print("ok   standard input's copy has no name")
os.remove("m.tvl")

# The mosaic's choices, on the real program: what each must change.
def made(*args):
    run = subprocess.run([app, *args, "-o", "-"], env=env, capture_output=True, timeout=60)
    assert run.returncode == 0 and not run.stderr, (args, run.returncode, run.stderr)
    return run.stdout


def codes_of(grid):
    return [c for c in grid.decode().split("\r\n")[1:] if c]


emoji_group, emoji_subgroup = {}, {}
with open("/usr/share/unicode/emoji/emoji-test.txt", encoding="utf-8") as table:
    for line in table:
        if line.startswith("# group:"):
            group = line.split(":", 1)[1].strip()
        elif line.startswith("# subgroup:"):
            subgroup = line.split(":", 1)[1].strip()
        elif "; fully-qualified" in line and not line.startswith("#"):
            text = "".join(chr(int(c, 16)) for c in line.split(";")[0].split())
            emoji_group[text], emoji_subgroup[text] = group, subgroup


def lightness_of_cells(grid, *options):
    """Each cell's mean luminance in the grid's picture (22 pixels a cell)."""
    write("choices.tvl", grid)
    width, height, rows = pixels_of_png(made("--render", "choices.tvl", *options))
    cells = []
    for top in range(0, height, 22):
        for left in range(0, width, 22):
            px = [rows[y][x] for y in range(top, top + 22) for x in range(left, left + 22)]
            cells.append(sum(0.2126 * r + 0.7152 * g + 0.0722 * b for r, g, b in px) / len(px))
    os.remove("choices.tvl")
    return cells


def spread(values):
    mean = sum(values) / len(values)
    return sum(abs(v - mean) for v in values) / len(values)


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"))
    if not ok:
        failures.append(name)


plain = made("--mosaic", "picture.png", "--palette", "all")
solid = made("--mosaic", "picture.png", "--palette", "all", "--prefer-solid")
shapes = [sum(emoji_subgroup.get(c) == "geometric" for c in codes_of(g)) for g in (plain, solid)]
check("prefer solid: more of the solid shapes", shapes[1] >= 1.3 * shapes[0], shapes)
left_out = codes_of(made("--mosaic", "picture.png", "--palette", "all", "--without",
                         "flags,people-body,symbols,skin-tones"))
kept = [c for c in left_out if emoji_group.get(c) in ("Flags", "People & Body", "Symbols") or
        any(0x1F3FB <= ord(ch) <= 0x1F3FF for ch in c)]
check("groups left out never appear", len(left_out) == 120 and not kept, kept)
check("a crop gives the mosaic of the cropped photograph",
      made("--mosaic", "photo.png", "--palette", "all", "--crop", "30,20,150,130") ==
      made("--mosaic", "photo_part.png", "--palette", "all"))
# --render writes the format the output's name asks for, where Qt writes it;
# a name whose ending is no picture format is refused, nothing written.
for name, magic in (("r.jpg", b"\xff\xd8\xff"), ("r.JPEG", b"\xff\xd8\xff"), ("r.bmp", b"BM"),
                    ("r.png", b"\x89PNG"), ("r", b"\x89PNG")):
    run = subprocess.run([app, "--render", "fifty_codes.tvl", "-o", name], env=env, capture_output=True, timeout=60)
    check(f"render to {name} writes that format", run.returncode == 0 and read(name).startswith(magic),
          (run.returncode, run.stderr[:200]))
for name in ("r.tvl", "r.txt"):
    run = subprocess.run([app, "--render", "fifty_codes.tvl", "-o", name], env=env, capture_output=True, timeout=60)
    check(f"render to {name} is refused", run.returncode == 1 and not os.path.exists(name) and run.stderr ==
          b"321:Error in SavePicture.  Error Message: Invalid file format: no picture is written as ." +
          name.split(".")[1].encode() + b"; name it .png, .jpg or another ending of a picture format\n",
          (run.returncode, run.stderr[:300]))

# Every People & Body emoji, drawn: given back as they are, and none of a
# kind left out alone (toned people are of both kinds).
def toned(code):
    return any(0x1F3FB <= ord(ch) <= 0x1F3FF for ch in code)


people = [c for c, g in emoji_group.items() if g == "People & Body"]
write("people.tvl", ("50x44\r\n" + "".join(c + "\r\n" for c in (people + [":)"] * 2200)[:2200])).encode())
write("people.png", made("--render", "people.tvl"))
again = codes_of(made("--mosaic", "people.png", "--size", "50x44", "--palette", "all"))
check("every person drawn is known again", sum(emoji_group.get(c) == "People & Body" for c in again) > 2000 and
      sum(map(toned, again)) > 1700, (len(again), sum(map(toned, again))))
for kind, of_kind in (("people-body", lambda c: emoji_group.get(c) == "People & Body"), ("skin-tones", toned)):
    kept = [c for c in codes_of(made("--mosaic", "people.png", "--size", "50x44", "--palette", "all",
                                     "--without", kind)) if of_kind(c)]
    check(f"leaving out only {kind} leaves out every emoji of that kind", not kept, kept[:10])
check("a crop of a large JPEG gives the mosaic of the crop's own pixels",
      made("--mosaic", "photo.jpg", "--crop", "0,0,120,80") == made("--mosaic", "photo_corner.png"))
check("a crop to the picture's edge is the picture",
      made("--mosaic", "photo.png", "--crop", "0,0,240,180") == made("--mosaic", "photo.png"))
for palette in ("classic", "all"):
    on_red_made = made("--mosaic", "veiled_on_red.png", "--palette", palette, "--background", "#ff0000")
    check(f"a picture with transparent parts on #ff0000 is the picture flattened onto red ({palette})",
          made("--mosaic", "veiled.png", "--palette", palette, "--background", "#ff0000") == on_red_made and
          made("--mosaic", "veiled.png", "--palette", palette) != on_red_made)
dark = made("--mosaic", "picture.png", "--palette", "all", "--background", "dark")
check("a mosaic for the dark background chooses other pictures", dark != plain)
_, _, on_colour = pixels_of_png(made("--render", "fifty_codes.tvl", "--background", "#102030"))
_, _, on_dark = pixels_of_png(made("--render", "fifty_codes.tvl", "--background", "dark"))
check("the picture is drawn on the background", (on_colour[0][0], on_dark[0][0]) == ((16, 32, 48), (32, 33, 36)),
      (on_colour[0][0], on_dark[0][0]))
# The rendered cells' lightness, white around each picture, moves less than
# the pictures' own: compared with the opposite setting.
lighter = lightness_of_cells(made("--mosaic", "photo.png", "--brightness", "50"))
darker = lightness_of_cells(made("--mosaic", "photo.png", "--brightness", "-50"))
flatter = lightness_of_cells(made("--mosaic", "photo.png", "--contrast", "-80"))
steeper = lightness_of_cells(made("--mosaic", "photo.png", "--contrast", "80"))
check("brightness makes the mosaic lighter", sum(lighter) > sum(darker) * 1.1, (sum(darker), sum(lighter)))
check("less contrast makes it flatter", spread(flatter) < spread(steeper) * 0.9, (spread(steeper), spread(flatter)))

# Every size: the command line prints, renders and makes mosaics as the
# window does, byte for byte, 22 pixels a cell; a grid saved, rendered and
# made back into a mosaic at its size is the same grid.
for columns, rows in SIZES:
    name = f"{columns}x{rows}"
    check(f"print at {name}", made("--print", f"g{name}.tvl") == expected(f"print{name}"))
    picture = made("--render", f"g{name}.tvl")
    check(f"render at {name}", picture == expected(f"render{name}.png"))
    width, height, _ = pixels_of_png(picture)
    check(f"render at {name} is 22 pixels a cell", (width, height) == (22 * columns, 22 * rows), (width, height))
    mosaic = made("--mosaic", "picture.png", "--size", name)
    check(f"mosaic at {name}", mosaic == expected(f"mosaic{name}.tvl"))
    check(f"mosaic at {name} is a file of that size", mosaic.startswith(f"{name}\r\n".encode()) and
          len(codes_of(mosaic)) == columns * rows, mosaic[:20])
for columns, rows, scale in [(12, 10, "1"), (30, 30, "1"), (100, 100, "1"), (100, 100, "4")]:
    name = f"{columns}x{rows}"
    grid = sized_grid(columns, rows) if (columns, rows) != (12, 10) else \
        b"0\r\n" + sized_grid(12, 10).split(b"\r\n", 1)[1]
    write("round.tvl", grid)
    write("round.png", made("--render", "round.tvl", "--scale", scale))
    back = made("--mosaic", "round.png", "--size", name)
    check(f"render at {scale}x then mosaic gives the grid back at {name}", back == grid, back[:40])
# --size takes a size within 1..100 a side, and not with --columns.
for bad in (["--size", "0x5"], ["--size", "101x1"], ["--size", "30"], ["--size", "30x30", "--columns", "15"]):
    run = subprocess.run([app, "--mosaic", "picture.png", *bad, "-o", "x.tvl"], env=env, capture_output=True,
                         timeout=60)
    check(f"usage error for {' '.join(bad)}", run.returncode == 2 and b"usage" in run.stderr.lower() and
          not os.path.exists("x.tvl"), (run.returncode, run.stderr[:200]))
run = subprocess.run([app, "--render", "fifty_codes.tvl", "--size", "30x30", "-o", "x.png"], env=env,
                     capture_output=True, timeout=60)
check("--size belongs to --mosaic", run.returncode == 2, run.returncode)

# The help names every option the manual page documents.
help_run = subprocess.run([app, "--help"], env=env, capture_output=True, timeout=60)
for option in ("--mosaic", "-o, --output", "--columns", "--size", "--diffuse", "--palette", "--prefer-solid", "--without",
               "--crop", "--brightness", "--contrast", "--background", "--keep-blanks", "--render", "--scale", "--print", "--emoji",
               "--help", "--version", "Exit status:"):
    if help_run.returncode != 0 or option.encode() not in help_run.stdout or help_run.stderr:
        failures.append(f"--help lacks {option}")
        print(f"FAIL --help lacks {option}")

shutil.rmtree(work)
if failures:
    sys.exit(f"{len(failures)} of {len(cases)} cases failed")
print(f"all {len(cases)} cases passed")
