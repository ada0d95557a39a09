#!/usr/bin/python3
"""Writes the emoji table compiled into Tavolin (a C++ source file).

Every fully-qualified emoji of Unicode's emoji-test.txt (Debian's unicode-data)
that the Noto Color Emoji font draws as one picture, in the file's order, with
its name and group; the English keywords of CLDR's annotations (Debian's
unicode-cldr-core); and, for an emoji that takes skin tones, its five toned
forms. Whether the font draws a sequence is asked of HarfBuzz (hb-shape, the
shaper Qt draws text with): it does when the sequence shapes to one glyph that
is not the font's missing-glyph.

  make_emoji_table.py EMOJI_TEST ANNOTATIONS DERIVED EXTRA FONT OUT.cpp

EXTRA (tools/emoji_keywords_extra.txt) adds everyday search words that CLDR's
English annotations lack ("happy", "sky").
"""

import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TONES = [0x1F3FB, 0x1F3FC, 0x1F3FD, 0x1F3FE, 0x1F3FF]
VS16 = 0xFE0F


def read_emoji_test(path):
    """(code points, name, group) of each fully-qualified emoji, in file order."""
    out, group = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# group:"):
                group = line.split(":", 1)[1].strip()
                continue
            if not line.strip() or line.startswith("#"):
                continue
            fields, _, comment = line.partition("#")
            cps, status = (s.strip() for s in fields.split(";"))
            if status != "fully-qualified":
                continue
            # "# 😀 E1.0 grinning face": the name follows the version.
            name = comment.strip().split(" ", 2)[2]
            out.append((tuple(int(c, 16) for c in cps.split()), name, group))
    return out


def key(cps):
    return tuple(c for c in cps if c != VS16)


def read_keywords(paths):
    """Keywords by emoji (variation selectors dropped), the first file first."""
    words = {}
    for path in paths:
        for a in ET.parse(path).getroot().iter("annotation"):
            if a.get("type") == "tts" or not a.text:
                continue
            k = key(tuple(ord(c) for c in a.get("cp")))
            words.setdefault(k, [w.strip() for w in a.text.split("|") if w.strip()])
    return words


def add_extra_keywords(words, path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            text, extra = line.split()
            k = key(tuple(ord(c) for c in text))
            have = words.setdefault(k, [])
            have.extend(w for w in extra.split("|") if w not in have)


def drawn_by_font(font, sequences):
    """Whether HarfBuzz shapes each sequence to one real glyph of the font."""
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt") as text:
        for cps in sequences:
            text.write("".join(map(chr, cps)) + "\n")
        text.flush()
        result = subprocess.run(["hb-shape", font, "--text-file=" + text.name, "--no-glyph-names",
                                 "--no-clusters", "--no-positions"], check=True, capture_output=True, text=True)
    lines = result.stdout.splitlines()
    if len(lines) != len(sequences):
        sys.exit("hb-shape gave %d lines for %d emoji" % (len(lines), len(sequences)))
    return [ln.strip("[]") not in ("", "0") and "|" not in ln for ln in lines]


def c_string(data):
    return '"' + "".join("\\%03o" % b if b < 32 or b >= 127 or b in (34, 92, 63) else chr(b) for b in data) + '"'


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    emoji_test, annotations, derived, extra, font, out_path = sys.argv[1:]
    all_emoji = read_emoji_test(emoji_test)
    drawn = drawn_by_font(font, [cps for cps, _, _ in all_emoji])
    emoji = [e for e, ok in zip(all_emoji, drawn) if ok]
    keywords = read_keywords([annotations, derived])
    add_extra_keywords(keywords, extra)
    groups = []
    for _, _, g in emoji:
        if g not in groups:
            groups.append(g)

    index_of = {key(cps): i for i, (cps, _, _) in enumerate(emoji)}
    by_name = {name: i for i, (_, name, _) in enumerate(emoji)}
    # A toned form's base: the same sequence without its tones; else the
    # emoji named as it is without its tones ("kiss: person, person, light
    # skin tone, medium skin tone" is a form of "kiss", whose sequence is
    # another).
    base_of, tone_of = [], []
    for i, (cps, name, _) in enumerate(emoji):
        tones = [c for c in cps if c in TONES]
        base = i
        if tones:
            head, _, tail = name.partition(": ")
            rest = ", ".join(p for p in tail.split(", ") if not p.endswith("skin tone"))
            for candidate in (index_of.get(key(tuple(c for c in cps if c not in TONES))),
                              by_name.get(head + ": " + rest if rest else head), by_name.get(head)):
                if candidate is not None:
                    base = candidate
                    break
            else:
                sys.exit("no emoji without tones for %s" % name)
        base_of.append(base)
        tone_of.append(0 if not tones else TONES.index(tones[0]) + 1 if len(set(tones)) == 1 else 6)
    toned = {}
    for i in range(len(emoji)):
        if 1 <= tone_of[i] <= 5 and base_of[i] != i:
            toned.setdefault(base_of[i], {}).setdefault(tone_of[i], i)
    tone_rows = sorted(b for b, forms in toned.items() if len(forms) == 5)

    pool = bytearray()
    offsets = {}

    def intern(s):
        b = s.encode("utf-8")
        if b not in offsets:
            offsets[b] = len(pool)
            pool.extend(b + b"\0")
        return offsets[b]

    records = []
    for i, (cps, name, g) in enumerate(emoji):
        text = "".join(map(chr, cps))
        words = keywords.get(key(cps)) or keywords.get(key(emoji[base_of[i]][0])) or []
        words = [w.lower() for w in words if w.lower() != name.lower()]
        records.append((intern(text), intern("".join(map(chr, key(cps)))), intern(name),
                        intern("|".join(words)) if base_of[i] == i else intern(""),
                        base_of[i], groups.index(g), tone_of[i], 1 if i in toned and len(toned[i]) == 5 else 0))
    by_key = sorted(range(len(emoji)), key=lambda i: "".join(map(chr, key(emoji[i][0]))).encode("utf-8"))

    with open(out_path, "w", encoding="ascii") as out:
        out.write("// Made by tools/make_emoji_table.py from Unicode's emoji-test.txt and CLDR's\n"
                  "// English annotations: the emoji the Noto Color Emoji font draws.\n"
                  '#include "emoji/emoji_table_data.h"\n\nnamespace tavolin::emoji_data {\n\n')
        out.write("const char kPool[] =\n")
        for start in range(0, len(pool), 60):
            out.write("    " + c_string(pool[start:start + 60]) + "\n")
        out.write(";\n\nconst EmojiRecord kRecords[] = {\n")
        for r in records:
            out.write("    {%d, %d, %d, %d, %d, %d, %d, %d},\n" % r)
        out.write("};\nconst int kRecordCount = %d;\n\n" % len(records))
        out.write("const std::uint16_t kByKey[] = {\n")
        for start in range(0, len(by_key), 16):
            out.write("    " + ", ".join(map(str, by_key[start:start + 16])) + ",\n")
        out.write("};\n\nconst EmojiTones kTones[] = {\n")
        for b in tone_rows:
            out.write("    {%d, {%s}},\n" % (b, ", ".join(str(toned[b][t]) for t in range(1, 6))))
        out.write("};\nconst int kToneCount = %d;\n\n" % len(tone_rows))
        out.write("const char* const kGroups[] = {%s};\nconst int kGroupCount = %d;\n\n"
                  % (", ".join(c_string(g.encode("utf-8")) for g in groups), len(groups)))
        out.write("} // namespace tavolin::emoji_data\n")


if __name__ == "__main__":
    main()
