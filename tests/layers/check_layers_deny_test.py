#!/usr/bin/env python3
"""Proves that scripts/check-layers holds each folder to its deny list: a
planted include of what the folder never reaches fails, named, in a small
tree and in a copy of the checkout's src/, which passes without it; and an
entry of a deny list or of the room table that the checkout no longer needs
fails.

Usage: check_layers_deny_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# (file, include, flagged): each file holds one include line. Every one
# points down the table; the flagged ones break a deny list.
CASES = [
    ("src/taxes/A.cpp", "platform/db/Engine.h", True),
    ("src/taxes/B.cpp", "platform/db/dataset/TQuery.h", True),
    ("src/taxes/C.cpp", "data/TableLayouts.h", True),
    ("src/taxes/D.cpp", "data/records/TaxpayerRows.h", True),
    ("src/taxes/E.cpp", "core/RowsBusy.h", True),
    ("src/taxes/F.cpp", "core/ui/DialogBase.h", True),
    ("src/taxes/G.cpp", "core/MainActions.h", True),
    ("src/taxes/H.cpp", "widgets/Grid.h", True),
    ("src/taxes/I.cpp", "reporting/Report.h", True),
    ("src/taxes/J.cpp", "QWidget", True),                   # a Qt widget header
    ("src/taxes/K.cpp", "QtWidgets/QLabel", True),
    ("src/taxes/sub/L.cpp", "documents/RtfTemplate.h", True),  # a room of taxes
    ("src/taxes/M.cpp", "data/records/Datorii.h", False),   # a row struct
    ("src/taxes/N.cpp", "core/AdminSettings.h", False),     # typed settings
    ("src/taxes/O.cpp", "QDate", False),
    ("src/taxes/P.cpp", "platform/Currency.h", False),
    ("src/register/Q.cpp", "platform/db/Engine.h", False),  # only taxes is held
    ("tests/taxes/R.cpp", "platform/db/Engine.h", False),   # and only in src/
    ("src/data/S.cpp", "platform/db/Engine.h", False),
    ("src/widgets/T.cpp", "platform/db/dataset/TQuery.h", False),
]

# Reached only if the table were loosened: data and widgets never include core.
LOOSENED = [
    ("src/data/records/U.cpp", "core/AppState.h"),
    ("src/widgets/V.cpp", "core/ui/Balloon.h"),
]


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def check(root, *args):
    return subprocess.run([sys.executable, CHECK, root, *args], capture_output=True, text=True)


class DenyLists(unittest.TestCase):
    def test_names_every_include_a_deny_list_forbids(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, include, _ in CASES:
                write(root, rel, f'// a file\n#include "{include}"\n')
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, include, flagged in CASES:
            named = f'{rel}:2: #include "{include}"' in r.stdout
            self.assertEqual(named, flagged, f"{rel} -> {include}\n{r.stdout}")
        self.assertNotIn("may not include", r.stdout)
        self.assertIn('src/taxes/A.cpp:2: #include "platform/db/Engine.h"  (taxes never includes the engine', r.stdout)

    def test_a_breach_reached_through_a_header_below_is_named_with_its_path(self):
        tree = {
            "src/core/Store.h": '#include "platform/db/Engine.h"\n',
            "src/core/Shown.h": '#include "Inner.h"\n',
            "src/core/Inner.h": "#include <QLabel>\n",
            "src/core/Plain.h": '#include "platform/Currency.h"\n',
            "src/taxes/Own.h": '#include "platform/db/Value.h"\n',
            "src/taxes/W.cpp": '#include "core/Store.h"\n#include "core/Shown.h"\n'
                               '#include "core/Plain.h"\n#include "taxes/Own.h"\n',
        }
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                write(root, rel, text)
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        problems = [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]
        self.assertEqual(problems, [
            'src/taxes/Own.h:1: #include "platform/db/Value.h"  (taxes never includes the engine: tables, queries, datasets)',
            'src/taxes/W.cpp:1: #include "core/Store.h"  (taxes never includes the engine: tables, queries, datasets, '
            'reached through core/Store.h -> platform/db/Engine.h)',
            'src/taxes/W.cpp:2: #include "core/Shown.h"  (taxes never includes windows, reached through '
            'core/Shown.h -> Inner.h -> QLabel)',
        ])

    def test_data_and_widgets_never_include_core_even_with_a_looser_table(self):
        with tempfile.TemporaryDirectory() as root:
            script = os.path.join(root, "check-layers")
            with open(CHECK) as f:
                text = f.read()
            for line in ('"data": ["platform/db"],', '"widgets": ["platform/db"],'):
                self.assertIn(line, text)
                text = text.replace(line, line.replace('["platform/db"]', '["core"]'))
            with open(script, "w") as f:
                f.write(text)
            for rel, include in LOOSENED:
                write(root, rel, f'#include "{include}"\n')
            r = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, include in LOOSENED:
            self.assertIn(f'{rel}:1: #include "{include}"  ({rel.split("/")[1]} never includes core', r.stdout)

    def test_the_checkout_passes_and_a_planted_breach_in_it_fails(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"),
                            ignore=shutil.ignore_patterns("fixtures", "*.ui", "*.qrc", "*.png", "*.xml", "*.rtf", "*.xls"))
            clean = check(root)
            self.assertEqual(clean.returncode, 0, clean.stdout + clean.stderr)
            write(root, "src/taxes/Planted.cpp", '// a file\n#include "taxes/Balances.h"\n#include <QDialog>\n')
            planted = check(root)
        self.assertEqual(planted.returncode, 1, planted.stdout + planted.stderr)
        problems = [l for l in planted.stdout.splitlines() if not l.startswith("check-layers:")]
        self.assertEqual(problems, ["src/taxes/Planted.cpp:3: #include <QDialog>  (taxes never includes windows)"])

    def test_a_deny_entry_that_names_no_file_of_the_checkout_fails(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"),
                            ignore=shutil.ignore_patterns("*.cpp", "fixtures"))
            os.remove(os.path.join(root, "src", "core", "RowsBusy.h"))
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("the deny list of taxes names core/RowsBusy.h, which src/ does not hold", r.stdout)

    def test_a_room_entry_no_include_uses_fails_on_the_checkout(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"),
                            ignore=shutil.ignore_patterns("fixtures", "*.ui", "*.qrc", "*.png", "*.xml", "*.rtf", "*.xls"))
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
