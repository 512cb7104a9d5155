#!/usr/bin/env python3
"""Proves that scripts/check-layers fails on includes that point up or
sideways, or from one room to another its room table does not name: it runs
the check over small trees written in a temporary folder.

Usage: check_layers_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# (file, include, flagged): each file holds one include line.
CASES = [
    ("src/core/X.h", "app/Y.h", True),                        # up
    ("src/register/Z.cpp", "collections/W.h", True),          # up by one
    ("src/admin/A.cpp", "enforcement/amounts/B.h", True),     # beside
    ("src/enforcement/documents/C.cpp", "admin/D.h", True),   # beside, the other way
    ("src/reporting/E.cpp", "widgets/F.h", True),             # inside the tier
    ("src/spreadsheet/G.cpp", "platform/db/Engine.h", True),  # the workbooks know no engine
    ("src/platform/H.cpp", "platform/db/Value.h", True),      # the engine is above platform
    ("tests/platform/I.cpp", "reporting/J.h", True),          # a test above its folder
    ("src/documents/K.cpp", "spreadsheet/L.h", False),        # the one edge inside the tier
    ("src/platform/archive/M.cpp", "platform/Cp1250.h", False),
    ("src/core/ui/N.cpp", "core/Settings.h", False),
    ("src/app/O.cpp", "enforcement/reports/P.h", False),
    ("src/taxes/Q.cpp", "R.h", False),                        # a header beside it
    ("tests/register/S.cpp", "support/TestSupport.h", False),
    ("tests/platform/db/T.cpp", "platform/db/Engine.h", False),
]

# Inside a wing of rooms, each down the table: one room includes another
# only where the room table names the pair.
ROOM_CASES = [
    ("src/register/fees/A.cpp", "register/buildings/B.h", True),             # a room the table does not name
    ("src/collections/receipts/C.cpp", "collections/search/D.h", True),
    ("src/enforcement/documents/notes/E.cpp", "enforcement/documents/certificate/F.h", True),  # rooms of a room
    ("src/enforcement/amounts/G.cpp", "enforcement/reports/H.h", True),      # a pair of the table the other way
    ("src/register/taxpayers/I.cpp", "register/pages/J.h", False),           # a pair the table names
    ("src/enforcement/documents/notes/K.cpp", "enforcement/amounts/L.h", False),  # its room's pair
    ("src/register/fees/M.cpp", "register/InputProblem.h", False),           # the wing's root
    ("src/register/N.cpp", "register/vehicles/O.h", False),                  # the root into its rooms
    ("src/enforcement/documents/summonses/P.cpp", "enforcement/documents/FieldProblem.h", False),
    ("src/enforcement/reports/slips/Q.cpp", "enforcement/reports/simple/R.h", True),  # rooms of the reports
    ("src/enforcement/reports/slips/Q2.cpp", "enforcement/reports/ReportWorkbook.h", False),  # their root
    ("src/collections/search/S.cpp", "register/buildings/T.h", False),       # another wing, below
    ("tests/register/fees/U.cpp", "register/buildings/V.h", False),          # tests are not held
]


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class CheckLayers(unittest.TestCase):
    def run_check(self, cases):
        with tempfile.TemporaryDirectory() as root:
            for rel, include, _ in cases:
                write(root, rel, f'// a file\n#include "{include}"\n')
            return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)

    def names_the_flagged(self, cases):
        r = self.run_check(cases)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, include, flagged in cases:
            named = f'{rel}:2: #include "{include}"' in r.stdout
            self.assertEqual(named, flagged, f"{rel} -> {include}\n{r.stdout}")
        return r.stdout

    def test_names_every_include_that_does_not_point_down(self):
        self.names_the_flagged(CASES)

    def test_a_tree_that_points_down_passes(self):
        r = self.run_check([c for c in CASES + ROOM_CASES if not c[2]])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_names_every_room_that_includes_a_room_the_table_does_not_name(self):
        out = self.names_the_flagged(ROOM_CASES)
        self.assertIn('src/register/fees/A.cpp:2: #include "register/buildings/B.h"  (the room register/fees '
                      'may not include the room register/buildings: ', out)

    def test_a_folder_outside_the_table_fails(self):
        r = self.run_check([("src/billing/U.cpp", "core/Settings.h", False)])
        self.assertEqual(r.returncode, 1)
        self.assertIn("src/billing/U.cpp: folder billing is not in the layer table", r.stdout)

    def test_a_library_linking_other_than_the_table_fails(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(ROOT, "src", "CMakeLists.txt")) as f:
                real = f.read()
            line = "birlova_library(birlova_taxes DIR ${S}/taxes DEPS birlova_core)"
            self.assertIn(line, real)
            write(root, "src/CMakeLists.txt", real.replace(line, line.replace("birlova_core", "birlova_data")))
            r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertIn("src/CMakeLists.txt: the taxes library links data, platform, platform/db;", r.stdout)
        self.assertEqual(r.stdout.count("src/CMakeLists.txt"), 1, r.stdout)


if __name__ == "__main__":
    unittest.main()
