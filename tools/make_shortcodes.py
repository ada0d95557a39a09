#!/usr/bin/python3
"""Writes the shortcode list compiled into Tavolin (a C++ source file).

The GitHub- and Slack-style aliases (":thumbsup:", ":heart:") of Debian's
python3-emoji, for each fully-qualified emoji that has one. An emoji with
several takes the first that is a plain shortcode (lower-case letters, digits,
"_", "+" and "-" between colons): ":flag_for_Afghanistan:" gives way to
":afghanistan:". The list is keyed by the emoji without variation selectors.

  make_shortcodes.py DATA_DICT.py OUT.cpp

DATA_DICT.py is the package's emoji/unicode_codes/data_dict.py, a module of
data only, run on its own (without the package) for its EMOJI_DATA.
"""

import re
import runpy
import sys

FULLY_QUALIFIED = 2
SHORTCODE = re.compile(r":[a-z0-9_+\-]+:")


def read_emoji_data(path):
    """The EMOJI_DATA dictionary of data_dict.py."""
    return runpy.run_path(path)["EMOJI_DATA"]


def c_string(text):
    return '"' + "".join(c if 0x20 <= ord(c) < 0x7F and c not in '"\\?' else "".join(
        "\\%03o" % b for b in c.encode("utf-8")) for c in text) + '"'


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    data = read_emoji_data(sys.argv[1])
    rows = {}
    for emoji, info in data.items():
        if info.get("status") != FULLY_QUALIFIED:
            continue
        code = next((a for a in info.get("alias", []) if SHORTCODE.fullmatch(a)), None)
        if code:
            rows.setdefault(emoji.replace("\ufe0f", "").encode("utf-8"), code)
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("// Made by tools/make_shortcodes.py from python3-emoji's aliases. Do not edit.\n"
                  '#include "emoji/shortcodes_data.h"\n\nnamespace tavolin::shortcode_data {\n\n'
                  "const Shortcode kShortcodes[] = {\n")
        for key in sorted(rows):
            out.write("    {%s, %s},\n" % (c_string(key.decode("utf-8")), c_string(rows[key])))
        out.write("};\nconst int kShortcodeCount = %d;\n\n} // namespace tavolin::shortcode_data\n" % len(rows))


if __name__ == "__main__":
    main()
