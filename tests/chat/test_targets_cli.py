#!/usr/bin/python3
"""--print --target end to end: the real executable, with no display.

The GitHub text is read back through GitHub's own list of names as the tree
keeps it (emoji/names/github.json, from gemoji), independent of the program's
tables, and must give the same emoji as the Unicode text. Then the parts of a text over Discord's limit,
--part, --background and the command line's errors.

usage: test_targets_cli.py TAVOLIN GITHUB_JSON
"""
import json
import os
import re
import subprocess
import sys
import tempfile

app = sys.argv[1]
github_names = {n: e["emoji"] for e in json.load(open(sys.argv[2], encoding="utf-8"))["emoji"] for n in e["names"]}
os.chdir(tempfile.mkdtemp(prefix="tavolin-targets-"))
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def run(*args):
    p = subprocess.run([app, *args], env=env, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def grid(name, codes, size="0"):
    with open(name, "wb") as f:
        f.write((size + "\r\n" + "".join(c + "\r\n" for c in codes)).encode())


# Palette codes, text-default emoji without their selector, keycaps, flags,
# joined sequences, skin tones, a typed code and blanks.
codes = ["(Y)", "(L)", "\u2764", "\u2600", "#\u20e3", "1\ufe0f\u20e3", "🇺🇸", "🇯🇵", "👨‍👩‍👧", "👍🏽", "🦄",
         "hello", "(#)", ":D", "(C)", "🏳️‍🌈", "\u25b6", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", ":)", "(K)"]
grid("mixed.tvl", codes + [":)"] * (120 - len(codes)))

status, github, err = run("--print", "mixed.tvl", "--target", "github")
check("github status", status == 0 and err == "", err)
status, unicode_text, err = run("--print", "mixed.tvl", "--target", "whatsapp")
check("whatsapp status", status == 0 and err == "", err)
check("github has names", ":+1:" in github and ":heart:" in github and ":hash:" in github, github)
# Every name GitHub knows, and the hard break at the end of every row but the
# last.
read_back = re.sub(r":([a-z0-9_+\-]+):", lambda m: github_names.get(m.group(1), m.group(0)), github)
check("github rows end with a hard break", read_back.count("\\\n") == 9 and read_back.endswith("🙂\n"), github)
read_back = read_back.replace("\\\n", "\n")
check("github read back", read_back.replace("\ufe0f", "") == unicode_text.replace("\ufe0f", ""),
      f"{read_back!r} != {unicode_text!r}")
# Through cmark-gfm, GitHub's Markdown renderer, the rows stay apart: one
# paragraph, a hard break after every row but the last, each row's text as
# written (no emphasis made of the names' underscores).
import html
rendered = subprocess.run(["cmark-gfm"], input=github.encode(), capture_output=True, check=True).stdout.decode()
rows_written = github.replace("\\\n", "\n").splitlines()
check("github through cmark-gfm", rendered == "<p>" + "<br />\n".join(html.escape(r, quote=False) for r in rows_written)
      + "</p>\n", rendered)

# Every emoji that takes a selector has it: a text-default heart, sun and
# play button are fully qualified.
for qualified in ("\u2764\ufe0f", "\u2600\ufe0f", "#\ufe0f\u20e3", "\u25b6\ufe0f"):
    check("fully qualified " + repr(qualified), qualified in unicode_text, unicode_text)
check("LF rows", unicode_text.count("\n") == 10 and "\r" not in unicode_text, repr(unicode_text))

# Over Discord's limit: 120 custom emoji count as sent, 26 each.
grid("custom.tvl", [":abc:"] * 120)
status, out, err = run("--print", "custom.tvl", "--target", "discord")
row = ":abc:" * 12 + "\n"
check("two parts on row boundaries, one empty line between", status == 0 and out == row * 6 + "\n" + row * 4,
      repr(out))
check("parts told", err == "tavolin: the text for Discord needs 2 messages; they are printed in order, "
      "one empty line between them.\n", err)
status, out, err = run("--print", "custom.tvl", "--target", "discord", "--part", "2")
check("part 2", (status, out, err) == (0, row * 4, ""), repr((status, out, err)))
status, out, err = run("--print", "custom.tvl", "--target", "discord", "--part", "3")
check("no part 3", (status, out) == (1, "") and
      err == "9:Error in Print.  Error Message: The text for Discord has 2 parts; there is no part 3\n", err)
status, out, err = run("--print", "custom.tvl", "--target", "slack", "--part", "1", "-o", "slack.txt")
check("one part for Slack, to a file", status == 0 and open("slack.txt").read() == row * 10, err)

# Cells a file does not reach are blank, and written as the background; a
# ":)" line is the smile.
grid("blank.tvl", ["(Y)", ":)"], "1")
status, out, err = run("--print", "blank.tvl", "--target", "telegram", "--background", "⬛")
check("background", status == 0 and out == "👍🙂" + "⬛" * 13 + "\n" + ("⬛" * 15 + "\n") * 7, repr(out))

for args, message in [
        (["--target", "irc"], "--target takes one of classic, discord, slack, telegram, whatsapp, matrix, github, "
                              "not 'irc'."),
        (["--part", "1"], "--part goes only with --target."),
        (["--target", "slack", "--part", "0"], "--part takes a number from 1 on, not '0'."),
        (["--target", "slack", "--emoji"], "--emoji is the output text's; choose it or --target, not both."),
]:
    status, out, err = run("--print", "custom.tvl", *args)
    check("usage " + " ".join(args), status == 2 and out == "" and err.startswith("tavolin: " + message + "\n"), err)

status, out, err = run("--print", "custom.tvl", "--target", "classic")
status2, classic, _ = run("--print", "custom.tvl")
check("classic is the output text", status == 0 and out == classic, repr(out))

# A mosaic from the palette and a folder of custom emoji: a photo of nothing
# but the blue emoji, drawn as a saved picture draws it, takes it in every cell.
from PIL import Image
os.mkdir("custom")
Image.new("RGB", (40, 40), (0, 0, 255)).save("custom/blue.png")
Image.new("RGB", (4, 4), (0, 0, 255)).save("custom/Blue.png")
photo = Image.new("RGB", (12 * 22, 10 * 22), (255, 255, 255))
for r in range(10):
    for c in range(12):
        photo.paste(Image.new("RGB", (19, 19), (0, 0, 255)), (c * 22 + 1, r * 22 + 1))
photo.save("blue-photo.png")
status, out, err = run("--mosaic", "blue-photo.png", "--palette", "custom", "-o", "blue.tvl")
check("mosaic of custom emoji", status == 0 and open("blue.tvl", "rb").read() == b"0\r\n" + b":blue:\r\n" * 120,
      err)
check("skipped file told by name", err.startswith("tavolin: Added 1 custom emoji from custom. Skipped Blue.png: names "
                                                  "may hold only a to z, 0 to 9, _, - and +"), err)
# --render draws the folder's pictures for its codes; without it, the code's text.
status, out, err = run("--render", "blue.tvl", "--palette", "custom", "-o", "blue-render.png")
check("render with custom emoji", status == 0 and Image.open("blue-render.png").convert("RGB").getpixel((11, 11))
      == (0, 0, 255), err)
status, out, err = run("--render", "blue.tvl", "-o", "text-render.png")
check("render without the folder", status == 0 and Image.open("text-render.png").convert("RGB").getpixel((11, 11))
      != (0, 0, 255), err)
status, out, err = run("--mosaic", "blue-photo.png", "-o", "classic.tvl")
check("no custom emoji without the folder", status == 0 and b":blue:" not in open("classic.tvl", "rb").read(), err)
status, out, err = run("--mosaic", "blue-photo.png", "--palette", "gone", "-o", "gone.tvl")
check("a folder that is not there", (status, os.path.exists("gone.tvl")) == (1, False) and
      err == "76:Error in AddCustomEmoji.  Error Message: Path not found\n", err)

# Short of memory while a folder is read (a limit on the address space, from
# too little to enough): --render draws the folder's last emoji, or ends with
# "Out of memory" and writes nothing; never a picture without it, and never
# pictures told as unreadable for want of memory.
if b"libasan" not in subprocess.run(["ldd", app], capture_output=True).stdout:
    import resource
    os.mkdir("many")
    red = Image.new("RGB", (64, 64), (255, 0, 0))
    for k in range(kMany := 9999):
        red.save(f"many/e{k:04}.png")
    Image.new("RGB", (64, 64), (0, 0, 255)).save("many/zz.png")
    grid("zz.tvl", [":zz:"] * 120)
    short = "7:Error in AddCustomEmoji.  Error Message: Out of memory\n"
    outcomes = set()
    for limit in range(100_000, 400_000, 20_000):  # KiB
        def limit_memory(limit=limit):
            resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, limit * 1024))
        if os.path.exists("zz.png"):
            os.remove("zz.png")
        p = subprocess.run([app, "--render", "zz.tvl", "--palette", "many", "-o", "zz.png"], env=env,
                           capture_output=True, timeout=60, preexec_fn=limit_memory)
        err = p.stderr.decode()
        made = os.path.exists("zz.png")
        drawn = made and Image.open("zz.png").convert("RGB").getpixel((11, 11)) == (0, 0, 255)
        outcomes.add(p.returncode)
        # (libpng tells its own failures on standard error before Qt's reader
        # gives up on a picture.)
        told = err.replace("libpng error: IDAT: insufficient memory\n", "")
        check(f"render with a folder in {limit} KiB",
              (p.returncode, told, made, drawn) in ((0, "", True, True), (1, short, False, False)) or
              (p.returncode, told, made) == (1, "7:Error in SavePicture.  Error Message: Out of memory\n", False),
              repr((p.returncode, err[-300:], made, drawn)))
    check("memory limits that both fail and succeed", outcomes == {0, 1}, repr(outcomes))

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
