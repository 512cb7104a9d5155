#!/usr/bin/env python3
"""Proves that scripts/check-texts fails on a message without its Romanian
text: it runs the check over small trees written in a temporary folder.

Usage: check_texts_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-texts")

CODE = """#include <QCoreApplication>
QString f(const QString &t) { return QCoreApplication::translate("db", "cannot open table %1").arg(t); }
const char *g = QT_TRANSLATE_NOOP("platform", "Permission denied");
"""

ENTRY = """<context><name>%s</name><message><source>%s</source><translation%s>%s</translation></message></context>"""

# (catalogue entries, exit status)
CASES = [
    ([("db", "cannot open table %1", "", "nu pot deschide tabela %1"),
      ("platform", "Permission denied", "", "accesul nu este permis")], 0),
    ([("db", "cannot open table %1", "", "nu pot deschide tabela %1")], 1),                 # one missing
    ([("db", "cannot open table %1", "", "nu pot deschide tabela"),                         # %1 lost
      ("platform", "Permission denied", "", "accesul nu este permis")], 1),
    ([("db", "cannot open table %1", ' type="unfinished"', "nu pot deschide tabela %1"),   # not finished
      ("platform", "Permission denied", "", "accesul nu este permis")], 1),
    ([("core", "cannot open table %1", "", "nu pot deschide tabela %1"),                   # other context
      ("platform", "Permission denied", "", "accesul nu este permis")], 1),
]


class CheckTexts(unittest.TestCase):
    def run_on(self, entries):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src", "platform"))
            os.makedirs(os.path.join(root, "resources", "translations"))
            with open(os.path.join(root, "src", "platform", "A.cpp"), "w") as f:
                f.write(CODE)
            body = "".join(ENTRY % e for e in entries)
            with open(os.path.join(root, "resources", "translations", "birlova_ro.ts"), "w") as f:
                f.write('<?xml version="1.0" encoding="utf-8"?><!DOCTYPE TS><TS version="2.1" language="ro_RO">%s</TS>' % body)
            return subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE, stderr=subprocess.PIPE).returncode

    def test_cases(self):
        for entries, status in CASES:
            with self.subTest(entries=entries):
                self.assertEqual(self.run_on(entries), status)

    def test_tree_without_catalogue_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "src"))
            self.assertEqual(subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE).returncode, 2)


if __name__ == "__main__":
    unittest.main()
