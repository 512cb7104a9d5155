#!/usr/bin/env python3
"""Proves that scripts/check-layers fails on what the money store's pass and
the engine's guard cannot see: a string literal of src/ outside the store
whose SQL writes a money table (each planted literal of a small tree named
or not as it writes one of those tables or not), a literal planted in a
copy of the checkout's src/ (which passes without it), a literal outside
the function a writer elsewhere names, and an entry of the list of writers
elsewhere whose function makes no pass.

Usage: check_layers_money_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
CHECK = os.path.join(ROOT, "scripts", "check-layers")

# (file, statement, flagged): each file of src/ holds one statement.
CASES = [
    ("register/A.cpp", 'q.SQL.Add("DELETE FROM SoldCalc.dbf WHERE IDGOS=1");', True),
    ("register/B.cpp", 'exec("UPDATE Datorii SET REST=0");', True),
    # quoted, in lower case, a snapshot table
    ("register/C.cpp", 'q.SQL.Add(QStringLiteral("INSERT INTO \\"undeldat.dbf\\" (IDGOS) VALUES (1)"));', True),
    # in a year's folder
    ("admin/D.cpp", 'exec("delete from /date/2023/Debit.dbf where IDGOS=1");', True),
    # reads of the tables, writes of other tables, comments and messages
    ("register/J.cpp", 'q.SQL.Add("SELECT * FROM Datorii.dbf WHERE IDGOS=1");', False),
    ("enforcement/K.cpp", 'w.Exec("INSERT INTO Lista (GRUPA) SELECT GRUPA FROM SoldCalc");', False),
    ("register/L.cpp", 'exec("UPDATE DebitVechi SET A=1");', False),
    ("register/M.cpp", '// exec("DELETE FROM Datorii");\nint x = 0;', False),
    ("register/N.cpp", 'ShowMessageBox("Modifica debit", "UPDATE the debit?");', False),
    # the store itself
    ("core/money/P.cpp", 'exec("DELETE FROM Datorii WHERE IDGOS=1");', False),
]


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def copy_src(root):
    shutil.copytree(os.path.join(ROOT, "src"), os.path.join(root, "src"),
                    ignore=shutil.ignore_patterns("fixtures", "*.ui", "*.qrc", "*.png", "*.xml", "*.rtf", "*.xls"))


def edited(root, rel, change):
    """Runs the check with src/`rel` changed by `change`, then puts it back."""
    path = os.path.join(root, "src", rel)
    with open(path) as f:
        text = f.read()
    try:
        changed = change(text)
        assert changed != text, f"the change leaves src/{rel} as it was"
        with open(path, "w") as f:
            f.write(changed)
        return check(root)
    finally:
        with open(path, "w") as f:
            f.write(text)


def problems(r):
    return [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]


class MoneyWriters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        copy_src(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_names_every_sql_write_of_a_money_table_outside_the_store(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, statement, _ in CASES:
                write(root, "src/" + rel, "// a file\n" + statement + "\n")
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, statement, flagged in CASES:
            named = f"src/{rel}:" in r.stdout
            self.assertEqual(named, flagged, f"{rel}: {statement}\n{r.stdout}")
        self.assertIn("src/register/B.cpp:2: an SQL write of Datorii  (a taxpayer's money rows are written "
                      "only by the money store, src/core/money/)", r.stdout)

    def test_the_checkout_passes_and_a_planted_literal_in_it_fails(self):
        root = self.tmp.name
        clean = check(root)
        self.assertEqual(clean.returncode, 0, clean.stdout + clean.stderr)
        planted = edited(root, "register/fees/YearTaxes.cpp",
                         lambda text: text + '\nvoid planted() { exec("UPDATE Datorii.dbf SET REST=SUMA"); }\n')
        self.assertEqual(planted.returncode, 1, planted.stdout + planted.stderr)
        found = problems(planted)
        self.assertEqual(len(found), 1, planted.stdout)
        self.assertTrue(found[0].startswith("src/register/fees/YearTaxes.cpp:"), found[0])

    def test_a_writer_elsewhere_that_makes_no_pass_fails(self):
        # Each function of the list without its pass, then renamed.
        for rel, function in [("admin/YearEndCarryOver.cpp", "CarryOverBalances"),
                              ("data/TableMaintenance.cpp", "DeleteOrphanRows")]:
            for change in [lambda text: text.replace("records::MoneyPass", "records::OtherPass"),
                           lambda text: text.replace(function + "(", function + "Renamed(")]:
                with self.subTest(rel=rel):
                    r = edited(self.tmp.name, rel, change)
                    self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                    self.assertEqual(problems(r), [f"scripts/check-layers: MONEY_ELSEWHERE names {function} in "
                                                   f"src/{rel}, which makes no money pass"])

    def test_a_literal_inside_the_function_a_writer_elsewhere_names_passes_and_outside_it_fails(self):
        rel = "data/TableMaintenance.cpp"
        inside = edited(self.tmp.name, rel, lambda text: text.replace(
            "    if (villages.isEmpty()) return;",
            '    if (villages.isEmpty()) return;\n    exec("DELETE FROM SoldCalc.dbf WHERE ROL=\\"\\"");', 1))
        self.assertEqual(inside.returncode, 0, inside.stdout + inside.stderr)
        outside = edited(self.tmp.name, rel,
                         lambda text: text + '\nvoid planted() { exec("DELETE FROM SoldCalc.dbf"); }\n')
        self.assertEqual(outside.returncode, 1, outside.stdout + outside.stderr)
        found = problems(outside)
        self.assertEqual(len(found), 1, outside.stdout)
        self.assertTrue(found[0].startswith(f"src/{rel}:"), found[0])
        self.assertIn("an SQL write of SoldCalc", found[0])


if __name__ == "__main__":
    unittest.main()
