#!/usr/bin/env python3
"""Proves that scripts/format --check looks at the files of the tree itself:
in a copy without .git a misformatted file fails the check, and a tree with
no sources fails instead of passing.

Usage: format_check_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")

GOOD = "int f(int a) { return a + 1; }\n"
BAD = "int f(int a) { return a+1; }\n"


class FormatCheck(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "scripts"))
            shutil.copy(os.path.join(ROOT, "scripts", "format"), os.path.join(root, "scripts"))
            shutil.copy(os.path.join(ROOT, ".clang-format"), root)
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            return subprocess.run(["bash", os.path.join(root, "scripts", "format"), "--check"],
                                  capture_output=True, text=True)

    def test_a_misformatted_file_fails_without_git(self):
        r = self.check({"src/core/A.cpp": GOOD, "tests/core/B.cpp": BAD})
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(r.stdout.split(), ["tests/core/B.cpp"])

    def test_a_formatted_tree_passes(self):
        r = self.check({"src/core/A.cpp": GOOD, "tools/x/main.cpp": GOOD})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_a_tree_without_sources_fails(self):
        r = self.check({"README.md": "nothing\n"})
        self.assertNotEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("no C++ sources", r.stderr)


if __name__ == "__main__":
    unittest.main()
