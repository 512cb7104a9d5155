#!/usr/bin/env python3
"""Proves that scripts/check-layers fails on what the money store's pass and
the engine's guard cannot see: a string literal of src/ outside the store
whose SQL writes a money table (each planted literal of a small tree named
or not as it writes one of those tables or not), a literal planted in a
copy of the checkout's src/ (which passes without it), a literal outside
the function a writer elsewhere names, and an entry of the list of writers
elsewhere whose function makes no pass; and, planted in that copy, a pass
made, the store's scope or the engine's guarded writes opened, or a name of
the tests' support outside the store and the writers elsewhere, a friend of
the pass, of the engine's key or of the whole tables' pass's key that the
check's lists do not name, and a writable table handle named above the
engine.

Usage: check_layers_money_test.py ROOT   (ROOT: the checkout holding scripts/)
"""
import os
import sys
import tempfile
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")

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


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checked_tree import CheckedTree  # noqa: E402

TREE = CheckedTree(ROOT)
write, check, edited, problems = TREE.write, TREE.check, TREE.edited, TREE.problems


class MoneyWriters(TREE.case()):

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


# (what is planted in a file of src/register/fees/, what the problem says,
# or None when it is no breach)
PLANTED = [
    ("void planted() { const records::MoneyPass pass; }", "a money pass made"),
    ("void planted() { std::optional<records::MoneyPass> pass; }", "a money pass made"),
    ("void planted(const records::MoneyPass &pass) { const records::MoneyScope w(pass); }",
     "the money store's scope"),
    ("void planted(const records::MoneyPass &pass) { (void)pass; }", None),
    ("db::GuardedWrites *planted();", "the engine's guarded writes"),
    ("void planted() { const db::GuardedWrites::Suspended hook; }", None),
    ("namespace testsupport { class MoneyFixturePass {}; }", "a name of the tests' support"),
    ("void planted() { db::Engine::global().writableTable(\"x\"); }", "writableTable"),
    ("void planted() { auto t = db::DbfTable::open(\"x\"); }", "DbfTable"),
    ("void planted() { db::Engine::global().openExclusive(\"x\"); }", "openExclusive"),
    ("void planted() { db::Engine::global().table(\"x\")->recordCount(); }", None),
]


class PassesScopesAndHandles(TREE.case()):

    def test_each_planted_pass_scope_support_name_or_writable_handle_fails(self):
        # Each planted in a file of its own beside the checkout's, all at once.
        root = self.tmp.name
        planted = [(f"register/fees/Planted{i}.cpp", code, what) for i, (code, what) in enumerate(PLANTED)]
        try:
            for rel, code, _ in planted:
                write(root, "src/" + rel, '#include "register/fees/YearTaxes.h"\n' + code + "\n")
            r = check(root)
        finally:
            for rel, _, _ in planted:
                os.remove(os.path.join(root, "src", rel))
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        found = problems(r)
        for rel, code, what in planted:
            with self.subTest(code=code):
                mine = [p for p in found if p.startswith(f"src/{rel}:")]
                self.assertEqual(len(mine), 0 if what is None else 1, r.stdout)
                if what is not None:
                    self.assertIn(f"src/{rel}:2: {what}  (", mine[0])
        self.assertEqual(len(found), sum(what is not None for _, _, what in planted), r.stdout)

    def test_a_scope_inside_a_writer_elsewhere_passes_and_outside_it_fails(self):
        rel = "data/TableMaintenance.cpp"
        outside = edited(self.tmp.name, rel, lambda text: text.replace(
            "bool isEmptyTable(const QString &tablePath)\n{",
            "bool isEmptyTable(const QString &tablePath)\n{\n    const records::MoneyPass pass;", 1))
        self.assertEqual(outside.returncode, 1, outside.stdout + outside.stderr)
        self.assertEqual(len(problems(outside)), 1, outside.stdout)
        self.assertIn("a money pass made", problems(outside)[0])

    def test_a_friend_the_lists_do_not_name_fails(self):
        for rel, anchor, friend, name in [
                ("data/records/MoneyPass.h", "    friend class testsupport::MoneyFixturePass;\n",
                 "    friend class reg::Sneaky;\n", "reg::Sneaky"),
                ("data/records/MoneyPass.h", "    friend class testsupport::MoneyFixturePass;\n",
                 "    friend void reg::sneak(int);\n", "reg::sneak"),
                ("platform/db/GuardedTables.h", "        friend class records::MoneyPass;\n",
                 "        friend class reg::Sneaky;\n", "reg::Sneaky"),
                ("platform/db/GuardedTables.h", "        friend class admin::NewYearImport;\n",
                 "        friend class core::Sneaky;\n", "core::Sneaky")]:
            with self.subTest(rel=rel, friend=name):
                r = edited(self.tmp.name, rel, lambda text: text.replace(anchor, anchor + friend, 1))
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                found = problems(r)
                self.assertEqual(len(found), 1, r.stdout)
                self.assertTrue(found[0].startswith(f"src/{rel}:"), found[0])
                self.assertIn(f"a friend of", found[0])
                self.assertIn(name, found[0])


if __name__ == "__main__":
    unittest.main()
