#!/usr/bin/env python3
"""Writes a libFuzzer dictionary for a target: the XML tokens of Fuzz/dictionaries/xml.dict plus
every tag name, attribute name and short attribute value found in the target's seed files, so
that mutations speak the format of the region."""
import os
import re
import sys

TAG = re.compile(rb"</?([^\s/>!?=\"']{1,40})")
ATTRIBUTE = re.compile(rb"\s([^\s/>!?=\"']{1,40})=\"([^\"]{0,12})\"")


def escaped(token: bytes) -> str:
    return "".join(chr(b) if 0x20 <= b < 0x7F and b not in b'"\\' else "\\x%02X" % b
                   for b in token)


def seed_files(folders):
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                yield os.path.join(root, name)


def main(output, base, folders):
    tokens = set()
    for path in seed_files(folders):
        with open(path, "rb") as f:
            data = f.read(1 << 22)
        for match in TAG.finditer(data):
            tokens.add(b"<" + match.group(1))
            tokens.add(b"</" + match.group(1) + b">")
        for match in ATTRIBUTE.finditer(data):
            tokens.add(b" " + match.group(1) + b"=\"")
            if match.group(2):
                tokens.add(match.group(2))
    with open(output, "w", encoding="ascii") as out:
        with open(base, encoding="ascii") as f:
            out.write(f.read())
        for token in sorted(tokens):
            out.write('"%s"\n' % escaped(token))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: make_dictionary.py OUTPUT BASE_DICTIONARY [SEED_FOLDER...]")
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
