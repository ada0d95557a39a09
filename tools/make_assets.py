#!/usr/bin/python3
"""Makes Tavolin's palette pictures and window icon, reproducibly.

Each emoticon is rendered from Debian's Noto Color Emoji font (package
fonts-noto-color-emoji) or, where no emoji shows what the palette entry
needs, drawn here in the same style; then it is composed on the window
colour, scaled to its size and quantised to its colour count. The BMP and
ICO files are written byte by byte, so re-running this script reproduces them
exactly. Every picture is made again at twice its size, for screens of high
density. Also writes a contact sheet (not committed) for review.

Needs: python3-pil, fonts-noto-color-emoji, fonts-dejavu-core.
Usage: tools/make_assets.py [--out DIR] [--sheet PATH]
"""
import argparse
import os
import re
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
WINDOW = (255, 255, 255)  # the system window colour the boxes show behind pictures
STRIKE = 109              # the size of the font's colour bitmaps

# index, code, file name, drawing, format
# drawing: None to render the entry's emoji from the palette table in
#   editor/palette.cpp (the one table of emoji, which "Copy as emoji" uses
#   too), or the name of a drawing below
# format: (width, height, bits, colours); colours None for 24-bit
STD = (19, 19, 8, 256)
ENTRIES = [
    (0, "(A)", "angel", None, STD),
    (1, ":@", "angry", None, STD),
    (2, "(?)", "asl", "draw_asl", (20, 22, 8, 124)),
    (3, ":[", "bat", None, STD),
    (4, "(B)", "beer", None, STD),
    (5, "(&)", "dog", None, STD),
    (6, "(U)", "broken-heart", None, STD),
    (7, "(^)", "cake", None, STD),
    (8, "(P)", "camera", None, STD),
    (9, "(O)", "clock", None, STD),
    (10, "(C)", "coffee", None, STD),
    (11, ":S", "confused", None, STD),
    (12, ":'(", "crying", None, STD),
    (13, "(6)", "devil", "draw_red_devil", STD),
    (14, "({)", "hug-right", "draw_hug_right", STD),
    (15, ":$", "blushing", None, STD),
    (16, "(E)", "envelope", None, STD),
    (17, "(~)", "film", None, STD),
    (18, "(X)", "girl", None, STD),
    (19, "(})", "hug-left", "draw_hug_left", STD),
    (20, "(Z)", "boy", None, STD),
    (21, "(%)", "handcuffs", "draw_handcuffs", (21, 22, 8, 89)),
    (22, "(L)", "heart", None, STD),
    (23, "(K)", "lips", None, STD),
    (24, "(@)", "cat", None, STD),
    (25, "(I)", "light-bulb", None, STD),
    (26, "(D)", "cocktail", None, STD),
    (27, "(M)", "two-figures", None, STD),
    (28, "(S)", "moon", None, STD),
    (29, "(8)", "note", None, STD),
    (30, ":O", "surprised", None, STD),
    (31, "(T)", "telephone", None, STD),
    (32, "(G)", "gift", None, STD),
    (33, "(R)", "rainbow", None, (22, 17, 24, None)),
    (34, ":)", "smile", None, STD),
    (35, "(F)", "rose", None, STD),
    (36, ":(", "sad", None, STD),
    (37, "(H)", "sunglasses", None, STD),
    (38, "(*)", "star", None, STD),
    (39, "(#)", "sun", None, (19, 19, 24, None)),
    (40, ":D", "grin", None, STD),
    (41, "(N)", "thumbs-down", None, STD),
    (42, "(Y)", "thumbs-up", None, STD),
    (43, ":P", "tongue", None, STD),
    (44, ":|", "straight-face", None, STD),
    (45, "(W)", "wilted-rose", None, STD),
    (46, ";)", "wink", None, STD),
]

_emoji_font = None
PALETTE_SOURCE = os.path.join(ROOT, "editor", "palette.cpp")


def palette_emoji():
    """index -> emoji, read from the palette table; variation selectors dropped,
    since the font draws the same picture without them."""
    text = open(PALETTE_SOURCE, encoding="utf-8").read()
    rows = re.findall(r'\{(\d+), "(?:[^"\\]|\\.)*", \d, \d, "[^"]*", "([^"]*)"\}', text)
    unescape = lambda t: re.sub(r"\\U([0-9A-Fa-f]{8})|\\u([0-9A-Fa-f]{4})",
                                lambda m: chr(int(m.group(1) or m.group(2), 16)), t)
    table = {int(i): unescape(e).replace("\ufe0f", "") for i, e in rows}
    if len(table) != 48:
        raise SystemExit("could not read the palette table from " + PALETTE_SOURCE)
    return table


def emoji(text):
    """The emoji as an RGBA image at the font's strike size, cropped to its ink."""
    global _emoji_font
    if _emoji_font is None:
        _emoji_font = ImageFont.truetype(EMOJI_FONT, STRIKE)
    im = Image.new("RGBA", (STRIKE + 40, STRIKE + 40), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((4, 4), text, font=_emoji_font, embedded_color=True)
    return im.crop(im.getbbox())


# --- drawings, made at 8 times their size in the emoji's palette ------------
S = 8
YELLOW = (252, 194, 27, 255)
YELLOW_DARK = (237, 161, 0, 255)
OUTLINE = (120, 80, 0, 255)
BROWN = (64, 40, 20, 255)


# Pixel letters, five wide and six high, drawn on the 1x pixel grid so that
# they stay crisp at 1x and at 2x.
LETTERS = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#"),
    "S": (".####", "#....", ".###.", "....#", "....#", "####."),
    "L": ("#....", "#....", "#....", "#....", "#....", "#####"),
}


def pixel_text(d, text, x, y, fill):
    """Draws `text` in the pixel letters with its top-left at 1x pixel (x, y)."""
    for letter in text:
        for row, line in enumerate(LETTERS[letter]):
            for col, c in enumerate(line):
                if c == "#":
                    d.rectangle(((x + col) * S, (y + row) * S, (x + col + 1) * S - 1, (y + row + 1) * S - 1),
                                fill=fill)
        x += 6


def draw_asl():
    """A blue disc with a white question mark over the letters A S L, all
    inside the 19 x 19 pixels a box shows of its 20 x 22."""
    w, h = 20 * S, 22 * S
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    blue, blue_dark = (30, 136, 229, 255), (13, 71, 161, 255)
    d.ellipse((3 * S + S // 2, 0, 15 * S + S // 2, 12 * S), fill=blue, outline=blue_dark, width=S)
    q = ImageFont.truetype(BOLD_FONT, 10 * S)
    d.text((9 * S + S // 2, 6 * S + S // 2), "?", font=q, fill=(255, 255, 255, 255), anchor="mm")
    pixel_text(d, "ASL", 1, 13, blue_dark)
    return im


def draw_red_devil():
    """The smiling devil, turned from purple to red."""
    im = emoji("\U0001F608")
    px = im.load()
    for y in range(im.height):
        for x in range(im.width):
            r, g, b, a = px[x, y]
            if b > g + 20 and r > g:  # the purple of the face and horns
                light = (r + g + b) / 3
                px[x, y] = (min(255, int(light * 1.55 + 40)), int(light * 0.25), int(light * 0.2), a)
    return im


def draw_hug_right():
    """The hugging face (the entry's emoji), its open hands held out; the
    other hug is its mirror image."""
    return emoji(palette_emoji()[14])


def draw_hug_left():
    return draw_hug_right().transpose(Image.FLIP_LEFT_RIGHT)


def draw_handcuffs():
    """Two dark steel cuffs joined by a chain, inside the 19 x 19 pixels a box
    shows of its 21 x 22."""
    w, h = 21 * S, 22 * S
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    dark = (38, 50, 56, 255)
    steel = (120, 144, 156, 255)
    light = (236, 239, 241, 255)
    # the chain: three links touching each other and the two hinges
    for cx, cy in ((5 * S + S // 2, 5 * S + S // 2), (9 * S, 3 * S + S // 2), (12 * S + S // 2, 5 * S + S // 2)):
        d.ellipse((cx - 2 * S, cy - 2 * S, cx + 2 * S, cy + 2 * S), outline=dark, width=int(1.25 * S))
    for x0 in (0, 9 * S + S // 2):
        # the hinge block on top of each cuff
        cx = x0 + 4 * S + S // 4
        d.rounded_rectangle((cx - 2 * S, 7 * S, cx + 2 * S, 11 * S), radius=S // 2, fill=dark)
        # the cuff: a thick dark ring with a steel middle and a glint
        box = (x0, 9 * S, x0 + 8 * S + S // 2, 17 * S + S // 2)
        d.ellipse(box, outline=dark, width=3 * S)
        inner = (box[0] + S, box[1] + S, box[2] - S, box[3] - S)
        d.ellipse(inner, outline=steel, width=S)
        d.arc(inner, 190, 250, fill=light, width=S)
    return im


# --- composing, scaling, quantising -------------------------------------------

def source_image(index, drawing, table):
    return globals()[drawing]() if drawing else emoji(table[index])


def fit(im, width, height):
    """The image scaled to fit inside width x height, centred, on the window colour."""
    im = im.convert("RGBA")
    scale = min(width / im.width, height / im.height)
    w = max(1, round(im.width * scale))
    h = max(1, round(im.height * scale))
    # scale the colour premultiplied by alpha so edges do not darken
    small = im.resize((w, h), Image.LANCZOS, reducing_gap=3.0)
    canvas = Image.new("RGBA", (width, height), WINDOW + (255,))
    canvas.alpha_composite(small, ((width - w) // 2, (height - h) // 2))
    return canvas.convert("RGB")


def quantise(im, colours):
    """An 8-bit palette image with exactly `colours` table entries."""
    unique = im.getcolors(maxcolors=1 << 16)
    if unique is not None and len(unique) <= colours:
        table = sorted(c for _, c in unique)
        index = {c: i for i, c in enumerate(table)}
        pixels = [index[p] for p in im.getdata()]
    else:
        q = im.quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        flat = q.getpalette()[: 3 * colours]
        table = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
        pixels = list(q.getdata())
    while len(table) < colours:
        table.append((0, 0, 0))
    return table, pixels


def bmp_bytes(im, bits, colours):
    w, h = im.size
    if bits == 24:
        stride = (w * 3 + 3) & ~3
        rows = []
        for y in range(h - 1, -1, -1):
            row = bytearray()
            for x in range(w):
                r, g, b = im.getpixel((x, y))
                row += bytes((b, g, r))
            rows.append(bytes(row) + b"\0" * (stride - len(row)))
        table_bytes = b""
        used = 0
    else:
        table, pixels = quantise(im, colours)
        stride = (w + 3) & ~3
        rows = []
        for y in range(h - 1, -1, -1):
            row = bytes(pixels[y * w:(y + 1) * w])
            rows.append(row + b"\0" * (stride - w))
        table_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
        used = colours
    data = b"".join(rows)
    offset = 14 + 40 + len(table_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(data), 3780, 3780, used, 0)
    return header + info + table_bytes + data


# --- double-size pictures, for screens of high density ------------------------

def write_hidpi_pictures(out, table):
    """Each palette picture again at twice its size, made the same way from the
    same source, in the same depth and colour count, as palette/NN-name@2x.bmp,
    with their resource names in palette_2x_files.cmake. Returns
    {index: picture} for the contact sheet."""
    pal_dir = os.path.join(out, "palette")
    pictures = {}
    cmake_lines = []
    for index, code, name, drawing, (w, h, bits, colours) in ENTRIES:
        im = fit(source_image(index, drawing, table), 2 * w, 2 * h)
        file_name = "%02d-%s@2x.bmp" % (index, name)
        write(os.path.join(pal_dir, file_name), bmp_bytes(im, bits, colours))
        pictures[index] = Image.open(os.path.join(pal_dir, file_name)).convert("RGB")
        cmake_lines.append('  "palette/%s" "palette/%02d@2x.bmp"' % (file_name, index))
    write(os.path.join(out, "palette_2x_files.cmake"),
          ("# Made by tools/make_assets.py: each double-size palette picture and its resource name.\n"
           "set(TAVOLIN_PALETTE_2X_FILES\n" + "\n".join(cmake_lines) + "\n)\n").encode())
    return pictures


def icon_image(size):
    """The window icon: four emoticons on a small grid, as a composition in the tool."""
    im = Image.new("RGBA", (size, size), WINDOW + (255,))
    d = ImageDraw.Draw(im)
    half = size // 2
    cell = half - 2
    for (col, row), text in zip(((0, 0), (1, 0), (0, 1), (1, 1)),
                                ("\U0001F642", "\u2764", "\U0001F44D", "\U0001F60E")):
        pic = fit(emoji(text), cell, cell)
        im.paste(pic, (col * half + 1, row * half + 1))
    grid = (120, 144, 156, 255)
    d.rectangle((0, 0, size - 1, size - 1), outline=grid)
    d.line((half - 1, 0, half - 1, size - 1), fill=grid)
    d.line((half, 0, half, size - 1), fill=grid)
    d.line((0, half - 1, size - 1, half - 1), fill=grid)
    d.line((0, half, size - 1, half), fill=grid)
    return im.convert("RGB")


def ico_bytes(im):
    """A one-image ICO: 32 x 32, 8 bits per pixel with a 256-colour table."""
    w, h = im.size
    table, pixels = quantise(im, 256)
    xor = b"".join(bytes(pixels[y * w:(y + 1) * w]) for y in range(h - 1, -1, -1))
    mask_stride = ((w + 31) // 32) * 4
    and_mask = b"\0" * (mask_stride * h)  # fully opaque
    table_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 8, 0, len(xor) + len(and_mask), 0, 0, 256, 0)
    image = info + table_bytes + xor + and_mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 8, len(image), 6 + 16)
    return header + entry + image


# The sizes desktops look for in the hicolor theme.
HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
APP_ID = "net.vennaby.Tavolin"


def write_hicolor_icons(out):
    """The window icon at every hicolor size, laid out as it is installed:
    hicolor/NxN/apps/net.vennaby.Tavolin.png."""
    for size in HICOLOR_SIZES:
        folder = os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        icon_image(size).save(os.path.join(folder, APP_ID + ".png"), optimize=False, compress_level=9)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sheet", default=os.path.join(HERE, "contact-sheet.png"))
    parser.add_argument("--out", default=ASSETS, help="folder to write the assets to")
    args = parser.parse_args()
    out = args.out

    pal_dir = os.path.join(out, "palette")
    os.makedirs(pal_dir, exist_ok=True)
    pictures = []
    cmake_lines = []
    table = palette_emoji()
    for index, code, name, drawing, (w, h, bits, colours) in ENTRIES:
        im = fit(source_image(index, drawing, table), w, h)
        file_name = "%02d-%s.bmp" % (index, name)
        write(os.path.join(pal_dir, file_name), bmp_bytes(im, bits, colours))
        pictures.append((index, code, Image.open(os.path.join(pal_dir, file_name)).convert("RGB")))
        cmake_lines.append('  "palette/%s" "palette/%02d.bmp"' % (file_name, index))

    write(os.path.join(out, "palette_files.cmake"),
          ("# Made by tools/make_assets.py: each palette picture and its resource name.\n"
           "set(TAVOLIN_PALETTE_FILES\n" + "\n".join(cmake_lines) + "\n)\n").encode())

    hidpi = write_hidpi_pictures(out, table)

    write(os.path.join(out, "tavolin.ico"), ico_bytes(icon_image(32)))
    icon_image(48).save(os.path.join(out, "tavolin-48.png"), optimize=False, compress_level=9)
    write_hicolor_icons(out)

    # The contact sheet: every picture at 1x, its 2x version, and the 2x one
    # doubled again, with its code, in palette order. The red corner marks the
    # 19 x 19 pixels a box shows.
    label = ImageFont.truetype(BOLD_FONT, 14)
    cols, cell_w, cell_h = 8, 150, 120
    sheet = Image.new("RGB", (cols * cell_w, 6 * cell_h), (230, 230, 230))
    d = ImageDraw.Draw(sheet)
    for i, (index, code, im) in enumerate(pictures):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        sheet.paste(im, (x + 8, y + 8))
        sheet.paste(hidpi[index], (x + 8, y + 40))
        sheet.paste(hidpi[index].resize((im.width * 4, im.height * 4), Image.NEAREST), (x + 56, y + 8))
        d.line((x + 55, y + 8 + 76, x + 56 + 76, y + 8 + 76, x + 56 + 76, y + 7), fill=(230, 0, 0))
        d.text((x + 8, y + 100), "%d %s" % (index, code), font=label, fill=(0, 0, 0))
    sheet.paste(Image.open(os.path.join(out, "tavolin-48.png")), (7 * cell_w + 8, 5 * cell_h + 8))
    sheet.save(args.sheet)
    print("wrote %d pictures, the icon and the contact sheet %s" % (len(pictures), args.sheet))


if __name__ == "__main__":
    main()
