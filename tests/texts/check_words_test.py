#!/usr/bin/env python3
"""Proves that scripts/check-words fails on a comment or document that
speaks of another implementation: it runs the check over small trees
written in a temporary folder, one planted line each.

Usage: check_words_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-words")

# (file, its text, exit status); @O@ stands for the word the check looks for,
# spelt whole only when the tree is written, so that this file is not itself a hit.
CASES = [
    ("src/admin/A.cpp", "// Lists the files in name order.\n", 0),
    ("src/platform/db/J.h", "// The journal keeps the original bytes of each block and the original\n// size.\n", 0),
    ("src/platform/db/J.cpp", "// The earliest copy of a block is its original: newest first.\n", 0),
    ("src/admin/A.cpp", "// Bytes handed over (not in the @O@ component).\n", 1),
    ("src/admin/A.h", "// In name order (as the @O@ platform lists them).\n", 1),
    ("src/register/T.cpp", "// Kept between uses, as the @O@\n// form lived for the whole process.\n", 1),
    ("tools/x/main.cpp", "// Sorted as the @O@ did.\n", 1),
    ("tests/core/ATest.cpp", "// The same text the @O@ shows.\n", 1),
    ("bench/bench_a.cpp", "// Delphi-style date mask to Qt's.\n", 1),
    ("scripts/run", "# Starts it as the @O@ program did.\n", 1),
    ("README.md", "Settings that the @O@ kept in the registry live here.\n", 1),
    ("ARCHITECTURE.md", "| `platform/` | what stands in for the operating system of the @O@: text |\n", 1),
    ("src/reporting/R.cpp", "// Bands laid out as QuickReport lays them out.\n", 1),
]


class CheckWords(unittest.TestCase):
    def run_on(self, name, text, encoding="utf-8"):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src"))
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(text.replace("@O@", "orig" + "inal").encode(encoding, errors="replace"))
            run = subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE, text=True)
            return run.returncode, run.stdout

    def test_cases(self):
        for name, text, status in CASES:
            with self.subTest(name=name, text=text):
                code, out = self.run_on(name, text)
                self.assertEqual(code, status, out)
                if status:
                    self.assertIn(name + ":1:", out)

    def test_files_that_are_not_utf8_are_read(self):
        # Windows-1250 text (a cedilla, an s-comma mapped) and a stray byte
        # among UTF-8 lines: each is read and its line named.
        for name, text, encoding in [
            ("src/register/W.cpp", "// \u0162ara \u015ei comuna, as the @O@ program kept them.\n", "cp1250"),
            ("tests/data/fixtures/notes.txt", "Tabela \u00bd\nsorted as the @O@ did.\n", "latin-1"),
        ]:
            with self.subTest(name=name):
                code, out = self.run_on(name, text, encoding)
                self.assertEqual(code, 1, out)
                self.assertIn(name + ":%d:" % text.count("\n"), out)

    def test_tree_without_src_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE).returncode, 2)


if __name__ == "__main__":
    unittest.main()
