#!/usr/bin/env python3
"""Proves that scripts/check-layers holds the rooms of a wing to its room
table: a room that includes another room the table does not name fails,
named with both rooms; one the table names, the wing's root and a room's own
parts pass; an entry no include uses any more fails on a whole checkout.

Usage: check_layers_rooms_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# (file, include, flagged): each file holds one include line, every one
# down the layer table.
CASES = [
    ("src/register/fees/A.cpp", "register/buildings/B.h", True),             # a room the table does not name
    ("src/collections/receipts/C.cpp", "collections/search/D.h", True),
    ("src/enforcement/documents/notes/E.cpp", "enforcement/documents/certificate/F.h", True),  # rooms of a room
    ("src/enforcement/amounts/G.cpp", "enforcement/reports/H.h", True),      # the table's pair the other way
    ("src/register/taxpayers/I.cpp", "register/pages/J.h", False),           # a pair the table names
    ("src/enforcement/documents/notes/K.cpp", "enforcement/amounts/L.h", False),  # its room's pair
    ("src/register/fees/M.cpp", "register/InputProblem.h", False),           # the wing's root
    ("src/register/N.cpp", "register/vehicles/O.h", False),                  # the root into its rooms
    ("src/enforcement/documents/summonses/P.cpp", "enforcement/documents/FieldProblem.h", False),
    ("src/enforcement/reports/one/Q.cpp", "enforcement/reports/two/R.h", False),  # parts of one room
    ("src/collections/search/S.cpp", "register/buildings/T.h", False),       # another wing, below
    ("tests/register/fees/U.cpp", "register/buildings/V.h", False),          # tests are not held
]


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class Rooms(unittest.TestCase):
    def test_names_every_room_that_includes_a_room_the_table_does_not_name(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, include, _ in CASES:
                write(root, rel, f'// a file\n#include "{include}"\n')
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, include, flagged in CASES:
            named = f'{rel}:2: #include "{include}"' in r.stdout
            self.assertEqual(named, flagged, f"{rel} -> {include}\n{r.stdout}")
        self.assertIn('src/register/fees/A.cpp:2: #include "register/buildings/B.h"  (the room register/fees '
                      'may not include the room register/buildings: ', r.stdout)

    def test_a_tree_whose_rooms_keep_the_table_passes(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, include, flagged in CASES:
                if not flagged:
                    write(root, rel, f'#include "{include}"\n')
            r = check(root)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_an_entry_no_include_uses_fails_on_the_checkout(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"),
                            ignore=shutil.ignore_patterns("fixtures", "*.ui", "*.qrc", "*.png", "*.xml", "*.rtf", "*.xls"))
            self.assertEqual(check(root).returncode, 0)
            for name in ("TFTaxe.cpp", "TAddImpozit.cpp"):
                path = os.path.join(root, "src", "register", "fees", name)
                with open(path) as f:
                    text = f.read()
                with open(path, "w") as f:
                    f.write(text.replace('#include "register/nomenclators/TFClasificare.h"\n', ""))
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        problems = [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]
        self.assertEqual(problems, ["scripts/check-layers: the room table lets register/fees include "
                                    "register/nomenclators, which no include does"])


if __name__ == "__main__":
    unittest.main()
