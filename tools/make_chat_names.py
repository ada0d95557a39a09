#!/usr/bin/python3
"""Writes the chats' emoji name tables compiled into Tavolin (a C++ file).

Reads the name lists kept in emoji/names/ (tools/update_chat_names.sh makes
them from the platforms' own packages): Slack's from iamcal's emoji-data,
GitHub's from gemoji. For each list two tables:
- written: each emoji (its code points without U+FE0F) and the name the list
  gives it first, ":name:"; for Slack also each emoji of one skin tone as Slack
  writes it, ":wave::skin-tone-3:". Only emoji the list names are in it.
- read: every name the list has (aliases too, and the toned forms) and the
  emoji it stands for, fully qualified.
A name that the list gives to two emoji is left out of both.

  make_chat_names.py SLACK.json GITHUB.json OUT.cpp
"""

import json
import re
import sys

NAME = re.compile(r"[a-z0-9_+\-]+")
# Slack's suffix for each skin-tone modifier.
TONES = {"1F3FB": 2, "1F3FC": 3, "1F3FD": 4, "1F3FE": 5, "1F3FF": 6}


def from_hex(unified):
    return "".join(chr(int(h, 16)) for h in unified.split("-"))


def bare(emoji):
    return emoji.replace("\ufe0f", "")


def c_string(text):
    return '"' + "".join(c if 0x20 <= ord(c) < 0x7F and c not in '"\\?' else "".join(
        "\\%03o" % b for b in c.encode("utf-8")) for c in text) + '"'


def unique_names(entries):
    """Each entry's (emoji, names) with names that name one emoji only."""
    owners = {}
    for emoji, names in entries:
        for n in names:
            owners.setdefault(n, set()).add(bare(emoji))
    for emoji, names in entries:
        yield emoji, [n for n in names if NAME.fullmatch(n) and len(owners[n]) == 1]


def slack_tables(path):
    data = json.load(open(path, encoding="utf-8"))["emoji"]
    entries = [(from_hex(e["unified"]), e["short_names"]) for e in data]
    written, read = {}, {}
    for e, (emoji, names) in zip(data, unique_names(entries)):
        if not names:
            continue
        written.setdefault(bare(emoji), ":%s:" % names[0])
        for n in names:
            read[":%s:" % n] = emoji
        for tone, variation in (e.get("skin_variations") or {}).items():
            if tone not in TONES:  # two people of two tones: Slack has no one form for it
                continue
            toned = from_hex(variation["unified"])
            written.setdefault(bare(toned), ":%s::skin-tone-%d:" % (names[0], TONES[tone]))
            for n in names:
                read[":%s::skin-tone-%d:" % (n, TONES[tone])] = toned
    return written, read


def github_tables(path):
    data = json.load(open(path, encoding="utf-8"))["emoji"]
    written, read = {}, {}
    for emoji, names in unique_names([(e["emoji"], e["names"]) for e in data]):
        if not names:
            continue
        written.setdefault(bare(emoji), ":%s:" % names[0])
        for n in names:
            read[":%s:" % n] = emoji
    return written, read


def table(out, name, rows):
    out.write("const Entry %s[] = {\n" % name)
    for key in sorted(rows, key=lambda k: k.encode("utf-8")):
        out.write("    {%s, %s},\n" % (c_string(key), c_string(rows[key])))
    out.write("};\n\n")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    slack, github = slack_tables(sys.argv[1]), github_tables(sys.argv[2])
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        out.write("// Made by tools/make_chat_names.py from emoji/names/. Do not edit.\n"
                  '#include "emoji/chat_names_data.h"\n\nnamespace tavolin::chat_name_data {\n\n')
        for prefix, (written, read) in (("kSlack", slack), ("kGitHub", github)):
            table(out, prefix + "Written", written)  # the emoji first, then the name
            table(out, prefix + "Read", read)  # the name first, then the emoji
        out.write("const NameTables kSlack = {kSlackWritten, %d, kSlackRead, %d};\n" % (len(slack[0]), len(slack[1])))
        out.write("const NameTables kGitHub = {kGitHubWritten, %d, kGitHubRead, %d};\n\n" %
                  (len(github[0]), len(github[1])))
        out.write("} // namespace tavolin::chat_name_data\n")


if __name__ == "__main__":
    main()
