#!/usr/bin/env python3
"""Proves that scripts/check-layers fails when a file of src/ outside the
money store writes a taxpayer's money rows (SoldCalc, Datorii, Debit): each
planted write statement of a small tree is named or not as it writes those
tables or not (a statement read whole: a loop, a list, a query put
together from pieces), a statement planted in a copy of the checkout's src/
fails it while the copy passes without it, a write outside the function a
writer elsewhere names fails, and an entry of the list of writers
elsewhere that writes nothing any more fails.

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
    ("register/A.cpp", 'exec("UPDATE " + table("Datorii.dbf") + " SET REST=0");', True),
    ("register/B.cpp", 'q.SQL.Add("DELETE FROM SoldCalc.dbf WHERE IDGOS=1");', True),
    ("register/C.cpp", 'q.SQL.Add(QStringLiteral("INSERT INTO %1 (IDGOS) VALUES (1)").arg(db::quote(core::dataFile("debit.dbf"))));', True),
    ("register/D.cpp", "records::append(core::dataFile<records::DebtRow>(), rows);", True),
    ("register/E.cpp", "records::update(path(DebitRow::Table), set, where, keys);", True),
    ("collections/F.cpp", "db::Engine::global().appendRows(core::dataFile<BalanceRow>(), columns, rows);", True),
    ("collections/Y.cpp", "db::Engine::global().updateRecords(core::dataFile<DebtRow>(), at, columns, rows);", True),
    # a name set from a table in the same file
    ("register/G.cpp", 'QString debts() { return core::dataFile("Datorii.dbf"); }\n'
                       'void f() { records::remove(debts(), "IDGOS=?", keys); }', True),
    ("register/H.cpp", 'const QString file = resolveIn(data, QStringLiteral("Debit.dbf"));\n'
                       "records::insert(file, row);", True),
    ("register/I.cpp", 'for (const char *t : {"Datorii.dbf", "SoldCalc.dbf"})\n'
                       '    exec("UPDATE " + table(QLatin1String(t)) + " SET SATUL=\\"A\\"");', True),
    # a statement read whole: a loop whose line opens its block, a list set
    # before its loop, a verb and its table in two pieces of one query
    ("data/Q.cpp", 'void DeleteRows(const QString &folder)\n{\n'
                   '    for (const char *table : {"Datorii.dbf", "SoldCalc.dbf"}) {\n'
                   '        db::TQuery q;\n'
                   '        q.SQL.Add(QStringLiteral("DELETE FROM %1").arg(db::quote(resolveIn(folder, table))));\n'
                   '        q.ExecSQL();\n    }\n}', True),
    ("register/R.cpp", 'const char *const tables[] = {"Pag1.dbf",\n    "SoldCalc.dbf"};\n'
                       'void f() { for (const char *t : tables) exec("DELETE FROM " + table(t)); }', True),
    ("register/S.cpp", 'q.SQL.Add("DELETE FROM");\nq.SQL.Add(db::quote(core::dataFile("SoldCalc.dbf")) + " WHERE IDGOS=1");',
     True),
    ("register/T.cpp", 'q.SQL.Add(QStringLiteral("UPDATE"));\nq.SQL.Add(QStringLiteral("Datorii.dbf SET REST=0"));', True),
    ("register/U.cpp", 'QString sql = "INSERT INTO ";\nsql += db::quote(core::dataFile("Debit.dbf"));\n'
                       'exec(sql + " (IDGOS) VALUES (1)");', True),
    ("enforcement/V.cpp", 'QStringList lines = {"UPDATE"};\nlines << table("Datorii.dbf") + " SET REST=0";\nw.Exec(lines);',
     True),
    # a name holds in its own block only; a query's pieces are not another's
    ("register/W.cpp", 'void a() { static const char *s[] = {"Datorii.dbf"}; read(s); }\n'
                       'void b() { for (const char *s : {"Pag1.dbf"}) exec("DELETE FROM " + table(s)); }', False),
    ("register/X.cpp", 'p.SQL.Add("DELETE FROM " + table("Pag1.dbf"));\np.SQL.Add("WHERE IDGOS IN (SELECT IDGOS FROM Datorii)");\n'
                       'q.SQL.Add("UPDATE");\nr.SQL.Add("SoldCalc.dbf");\nq.SQL.Clear();\nq.SQL.Add("Datorii.dbf");', False),
    # reads of the tables, and writes of other tables that read them
    ("register/J.cpp", 'q.SQL.Add("SELECT * FROM Datorii.dbf WHERE IDGOS=1");', False),
    ("enforcement/K.cpp", 'w.Exec({"INSERT INTO " + t + " (GRUPA)", "SELECT GRUPA FROM " + table("SoldCalc.dbf")});', False),
    ("register/L.cpp", "records::insert(core::dataFile<records::CashRow>(), r);", False),
    ("register/M.cpp", '// records::append(core::dataFile<records::DebtRow>(), rows);\nint x = 0;', False),
    ("register/N.cpp", 'ShowMessageBox("Modifica debit", "UPDATE the debit?");', False),
    ("register/O.cpp", "records::append(core::dataFile<records::UndoDebitRow>(), rows);", False),
    # the store itself
    ("core/money/P.cpp", "records::append(core::dataFile<records::DebtRow>(), rows);", False),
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
        with open(path, "w") as f:
            f.write(change(text))
        return check(root)
    finally:
        with open(path, "w") as f:
            f.write(text)


class MoneyWriters(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        copy_src(cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_names_every_write_of_money_rows_outside_the_store(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, statement, _ in CASES:
                write(root, "src/" + rel, "// a file\n" + statement + "\n")
            r = check(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        for rel, statement, flagged in CASES:
            named = f"src/{rel}:" in r.stdout
            self.assertEqual(named, flagged, f"{rel}: {statement}\n{r.stdout}")
        self.assertIn("src/register/A.cpp:2: writes table(\"Datorii.dbf\")  (a taxpayer's money rows are written "
                      "only by the money store, src/core/money/)", r.stdout)

    def test_the_checkout_passes_and_a_planted_statement_in_it_fails(self):
        root = self.tmp.name
        clean = check(root)
        self.assertEqual(clean.returncode, 0, clean.stdout + clean.stderr)
        planted = edited(root, "register/fees/YearTaxes.cpp",
                         lambda text: text + '\nvoid planted() { exec("UPDATE " + db::quote(core::dataFile("Datorii.dbf")) '
                                             '+ " SET REST=SUMA"); }\n')
        self.assertEqual(planted.returncode, 1, planted.stdout + planted.stderr)
        problems = [l for l in planted.stdout.splitlines() if not l.startswith("check-layers:")]
        self.assertEqual(len(problems), 1, planted.stdout)
        self.assertTrue(problems[0].startswith("src/register/fees/YearTaxes.cpp:"), problems[0])
        self.assertIn('writes db::quote(core::dataFile("Datorii.dbf"))', problems[0])

    def test_a_writer_elsewhere_that_writes_nothing_any_more_fails(self):
        # Each function of the list, its money tables renamed: seen writing
        # them before, so named now.
        for rel, function, before, after in [
            ("admin/YearEndCarryOver.cpp", "CarryOverBalances", 'QStringLiteral("Datorii.dbf")',
             'QStringLiteral("Other.dbf")'),
            ("data/TableMaintenance.cpp", "DeleteOrphanRows", '{"Datorii.dbf", "SoldCalc.dbf"}',
             '{"Pag1.dbf", "Pag2.dbf"}'),
        ]:
            with self.subTest(rel=rel):
                r = edited(self.tmp.name, rel, lambda text: text.replace(before, after))
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                problems = [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]
                self.assertEqual(problems, [f"scripts/check-layers: MONEY_ELSEWHERE names {function} in src/{rel}, "
                                            "which writes no money table"])

    def test_a_write_outside_the_function_a_writer_elsewhere_names_fails(self):
        r = edited(self.tmp.name, "data/TableMaintenance.cpp",
                   lambda text: text + '\nvoid planted() { exec("DELETE FROM " + db::quote("SoldCalc.dbf")); }\n')
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        problems = [l for l in r.stdout.splitlines() if not l.startswith("check-layers:")]
        self.assertEqual(len(problems), 1, r.stdout)
        self.assertTrue(problems[0].startswith("src/data/TableMaintenance.cpp:"), problems[0])
        self.assertIn('writes db::quote("SoldCalc.dbf")', problems[0])


if __name__ == "__main__":
    unittest.main()
