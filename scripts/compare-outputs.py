#!/usr/bin/env python3
"""Imports tenders with two builds of tender-intake and compares their model files table by table.

Every example tender (examples/<Region>/*.xml, imported as the region its folder names) and any
--tender FILE:REGION is imported by both builds, once with no host function switched on and once
with every function the importers ask about, each into a folder of its own. The two outputs must
hold the same files; each model file the same schema (every table, index and its SQL) and, table
by table, the same rows in the same order, every value of the same storage class and the same
bytes, any other file the same bytes. Each model file of the second build must pass SQLite's
integrity check.

    scripts/compare-outputs.py BEFORE/bin AFTER/bin [--tender FILE:REGION ...] [--keep DIR]

BEFORE/bin and AFTER/bin are the bin/ folders of two builds (tender-intake, its plug-in and the
region data folder beside bin/). Exit status 0 when every output is the same, 1 otherwise.
"""

import argparse
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

# The host functions the importers ask about.
FUNCTIONS = ["100", "262", "266", "335", "340", "354"]


def examples(top):
    folder = os.path.join(top, "examples")
    found = []
    for region in sorted(os.listdir(folder)):
        path = os.path.join(folder, region)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if name.endswith(".xml"):
                found.append((os.path.join(path, name), region))
    return found


def run_import(bin_dir, tender, region, functions, out):
    arguments = [os.path.join(bin_dir, "tender-intake"), "import", tender, "--region", region,
                 "--out", out, "--json"]
    for function in functions:
        arguments += ["--enable", function]
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode


# The importers make a fresh random GUID for many rows, so two imports of one tender differ in
# them: a GUID is compared by the place where the import's files first hold it, which still tells
# a row that points to another GUID than the other output's.
GUID = re.compile(rb"^\{?[0-9A-Fa-f]{8}-?[0-9A-Fa-f]{4}-?[0-9A-Fa-f]{4}-?[0-9A-Fa-f]{4}-?"
                  rb"[0-9A-Fa-f]{12}\}?$")


class Guids:
    def __init__(self):
        self.seen = {}

    def __call__(self, value):
        if isinstance(value, bytes) and GUID.match(value):
            return b"guid-%d" % self.seen.setdefault(value, len(self.seen))
        return value


def stored(value):
    """A value as SQLite stored it: its storage class and its exact bytes."""
    if value is None:
        return ("null",)
    if isinstance(value, int):
        return ("integer", value)
    if isinstance(value, float):
        return ("real", struct.pack("<d", value))
    if isinstance(value, bytes):
        return ("text-or-blob", value)
    return (type(value).__name__, value)


def read_file(path, guids):
    """The schema and the rows of every table, with each value's storage class."""
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    db.text_factory = bytes
    schema = sorted(db.execute("SELECT type, name, tbl_name, sql FROM sqlite_master").fetchall())
    tables = {}
    for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"):
        table = name.decode()
        quoted = '"%s"' % table.replace('"', '""')
        columns = [row[1].decode() for row in db.execute("PRAGMA table_info(%s)" % quoted)]
        quoted_columns = ['"%s"' % c.replace('"', '""') for c in columns]
        select = ", ".join("typeof(%s), %s" % (c, c) for c in quoted_columns)
        rows = []
        for row in db.execute("SELECT rowid, %s FROM %s ORDER BY rowid" % (select, quoted)):
            values = [row[0]]
            for i in range(1, len(row), 2):
                values.append((row[i], stored(guids(row[i + 1]))))
            rows.append(tuple(values))
        tables[table] = rows
    check = db.execute("PRAGMA integrity_check").fetchall()
    db.close()
    return schema, tables, check


def compare_folders(before, after, where, differences):
    counts = [0, 0, 0]  # files, tables, rows
    names_before = sorted(os.listdir(before)) if os.path.isdir(before) else []
    names_after = sorted(os.listdir(after)) if os.path.isdir(after) else []
    if names_before != names_after:
        differences.append("%s: files %s against %s" % (where, names_before, names_after))
        return counts
    guids_before, guids_after = Guids(), Guids()
    for name in names_before:
        place = "%s %s" % (where, name)
        if not name.endswith(".NUX"):
            # Anything beside the models (the output's note) is compared byte for byte.
            with open(os.path.join(before, name), "rb") as a, open(os.path.join(after, name), "rb") as b:
                if a.read() != b.read():
                    differences.append("%s: the files differ" % place)
            continue
        schema_a, tables_a, _ = read_file(os.path.join(before, name), guids_before)
        schema_b, tables_b, check = read_file(os.path.join(after, name), guids_after)
        counts[0] += 1
        if check != [(b"ok",)]:
            differences.append("%s: integrity check %s" % (place, check[:5]))
        if schema_a != schema_b:
            differences.append("%s: the schemas differ" % place)
            continue
        for table in sorted(tables_a):
            counts[1] += 1
            rows_a, rows_b = tables_a[table], tables_b[table]
            counts[2] += len(rows_a)
            if rows_a == rows_b:
                continue
            if len(rows_a) != len(rows_b):
                differences.append("%s [%s]: %d rows against %d"
                                   % (place, table, len(rows_a), len(rows_b)))
                continue
            for a, b in zip(rows_a, rows_b):
                if a != b:
                    differences.append("%s [%s]: row %s against %s" % (place, table, a, b))
                    break
    return counts


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("before", help="bin/ folder of the first build")
    parser.add_argument("after", help="bin/ folder of the second build")
    parser.add_argument("--tender", action="append", default=[], metavar="FILE:REGION",
                        help="a further tender to import (repeatable)")
    parser.add_argument("--no-examples", action="store_true", help="only the --tender files")
    parser.add_argument("--keep", metavar="DIR", help="keep the outputs in DIR")
    args = parser.parse_args()

    tenders = [] if args.no_examples else examples(top)
    for entry in args.tender:
        path, _, region = entry.rpartition(":")
        tenders.append((os.path.abspath(path), region))

    scratch = args.keep or tempfile.mkdtemp(prefix="compare-outputs-")
    differences = []
    totals = [0, 0, 0]
    try:
        for index, (tender, region) in enumerate(tenders):
            for label, functions in (("off", []), ("on", FUNCTIONS)):
                where = "%s (%s, functions %s)" % (os.path.basename(tender), region, label)
                outputs = []
                statuses = []
                for side, bin_dir in (("before", args.before), ("after", args.after)):
                    out = os.path.join(scratch, "%d-%s-%s" % (index, label, side))
                    shutil.rmtree(out, ignore_errors=True)
                    statuses.append(run_import(bin_dir, tender, region, functions, out))
                    outputs.append(out)
                if statuses[0] != statuses[1]:
                    differences.append("%s: exit status %d against %d"
                                       % (where, statuses[0], statuses[1]))
                    continue
                counts = compare_folders(outputs[0], outputs[1], where, differences)
                totals = [t + c for t, c in zip(totals, counts)]
                print("%s: status %d, %d files, %d tables, %d rows"
                      % (where, statuses[0], counts[0], counts[1], counts[2]))
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)
    print("compared %d imports: %d files, %d tables, %d rows"
          % (2 * len(tenders), totals[0], totals[1], totals[2]))
    for difference in differences[:50]:
        print("DIFFERENT: " + difference)
    if differences:
        print("%d differences" % len(differences))
        return 1
    print("every output is the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
