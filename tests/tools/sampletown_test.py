#!/usr/bin/env python3
"""Runs tools/sampletown on a small size and reads the town from outside
with python3's dbf module: the register in two villages, buildings, land
and vehicle files, the year assessed, the receipts agreeing with what the
balances say was paid and carrying their budget accounts, the streets as
the register window keeps them, and the cash register's deposit of the day;
a collection on the town through the payment window's session, operation
and confirmation checks (the tests' cashier without a window) taken at
once; nothing but the program's own files beside Data; and a folder that
holds anything (a hidden file, a FIFO) refused.

Usage: sampletown_test.py SAMPLETOWN CASHIER_DRIVER   (the built tools)
"""
import collections
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tools/sampletown/sampletown"
CASHIER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tests/cashier_driver"

import dbf  # noqa: E402  (Debian's python3-dbf, installed by scripts/setup)


def rows(folder, table):
    with dbf.Table(os.path.join(folder, "Data", table)) as t:
        return [{f.upper(): (r[f].rstrip() if isinstance(r[f], str) else r[f]) for f in t.field_names}
                for r in t if not dbf.is_deleted(r)]


class SampleTown(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.home = os.path.join(cls.scratch.name, "town")
        env = dict(os.environ, BIRLOVA_DB_NOSYNC="1")
        cls.run_ = subprocess.run([TOOL, cls.home, "--taxpayers", "40"], capture_output=True, text=True, env=env)

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_the_tool_ends_with_the_command_that_starts_the_program(self):
        self.assertEqual(self.run_.returncode, 0, self.run_.stderr)
        last = self.run_.stdout.strip().split("\n")[-1]
        self.assertEqual(last, "BIRLOVA_TODAY=15.03.2022 BIRLOVA_HOME=%s XDG_CONFIG_HOME=%s-config scripts/run"
                         % (self.home, self.home))
        for scratch in ("Temp", "TmpSQL"):
            self.assertFalse(os.path.exists(os.path.join(self.home, scratch)), scratch)

    def test_the_register_holds_two_villages_with_what_they_own(self):
        people = rows(self.home, "Gospodar.dbf")
        self.assertEqual(len(people), 40)
        self.assertEqual({p["SATUL"] for p in people}, {"BIRLOVA", "VALEA MARE"})
        self.assertEqual(sorted(int(p["ROL"]) for p in people), list(range(1, 41)))
        self.assertTrue(any(ch in p["NUMEP"] for p in people for ch in "\u015e\u0162"), "no name with S or T cedilla")
        self.assertEqual(sorted(z["LOCALIT"] for z in rows(self.home, "DefZone.dbf")), ["BIRLOVA", "VALEA MARE"])
        ids = {p["IDGOS"] for p in people}
        for table in ("Pag2.dbf", "AutoDet.dbf", "SoldCalc.dbf", "Datorii.dbf"):
            owners = {r["IDGOS"] for r in rows(self.home, table)}
            self.assertTrue(owners, table)
            self.assertLessEqual(owners, ids, table)
        # Every taxpayer has a yard, so every one is assessed a tax.
        assessed = {b["IDGOS"] for b in rows(self.home, "SoldCalc.dbf") if b["SUMA"] > 0}
        self.assertEqual(assessed, ids)

    def test_each_car_pays_8_lei_per_200_cmc_or_fraction_of_its_capacity(self):
        capacities = collections.defaultdict(list)
        for car in rows(self.home, "AutoDet.dbf"):
            capacities[car["IDGOS"]].append(int(car["CAPACIT"]))
        lines = [d for d in rows(self.home, "Datorii.dbf")
                 if d["DENUM"] == "Autoturisme cap.cil. 1401 - 1600 cmc"]
        self.assertEqual(sorted(d["IDGOS"] for d in lines), sorted(capacities))
        for d in lines:
            # 1401 to 1600 cmc: 8 started fractions of 200 cmc, 8 x 8 = 64 lei a car.
            due = sum(8 * -(-c // 200) for c in capacities[d["IDGOS"]])
            self.assertEqual((d["CANT"], d["SUMA2"]), (len(capacities[d["IDGOS"]]), due), d["IDGOS"])

    def test_receipts_agree_with_the_balances_and_the_cash_register(self):
        receipts = rows(self.home, "Chitante.dbf")
        self.assertGreater(len(receipts), 0)
        paid = collections.Counter()
        for r in receipts:
            self.assertEqual(r["DATAI"], dbf.Date(2022, 3, 15))
            paid[r["IDGOS"]] += r["TOTAL"]
        # A partial payment: what a balance no longer owes is what was paid.
        settled = collections.Counter()
        for b in rows(self.home, "SoldCalc.dbf"):
            settled[b["IDGOS"]] += b["SUMA"] - b["REST"]
        self.assertEqual(+settled, +paid)
        deposit = rows(self.home, "RegCasa.dbf")
        self.assertEqual(len(deposit), 1)
        self.assertEqual(deposit[0]["DATAI"], dbf.Date(2022, 3, 15))
        self.assertEqual(deposit[0]["PLATIT"], sum(paid.values()))

    def test_a_folder_that_is_not_empty_is_refused(self):
        again = subprocess.run([TOOL, self.home, "--taxpayers", "5"], capture_output=True, text=True)
        self.assertEqual(again.returncode, 2)
        self.assertIn("is not empty", again.stderr)
        self.assertEqual(len(rows(self.home, "Gospodar.dbf")), 40)

    def test_a_folder_with_only_a_hidden_file_or_a_fifo_is_refused(self):
        for what in ("hidden", "fifo"):
            with self.subTest(what=what), tempfile.TemporaryDirectory() as folder:
                if what == "hidden":
                    open(os.path.join(folder, ".keep"), "w").close()
                else:
                    os.mkfifo(os.path.join(folder, "pipe"))
                run = subprocess.run([TOOL, folder, "--taxpayers", "5"], capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 2, run.stdout)
                self.assertIn("is not empty", run.stderr)
                self.assertEqual(len(os.listdir(folder)), 1)

    def test_every_receipt_carries_its_budget_account(self):
        receipts = rows(self.home, "Chitante.dbf")
        self.assertGreater(len(receipts), 0)
        for r in receipts:
            self.assertTrue(r["CODCLAS"], (r["IDCHIT"], r["GRUPA"]))
        accounts = {c["GRUPA"]: c for c in rows(self.home, "CODCL.dbf")}
        for r in receipts:
            self.assertEqual(r["CODCLAS"], accounts[r["GRUPA"]]["CODCLF" if r["TIPF"] == "F" else "CODCLJ"])

    def test_streets_are_kept_without_their_prefix(self):
        # Receipts and documents print "str." before the street: a street
        # kept as "Str. Morii" would print "str.Str. Morii".
        for table in ("Gospodar.dbf", "Chitante.dbf"):
            streets = {r["STRADA"] for r in rows(self.home, table)}
            self.assertTrue(streets, table)
            for street in streets:
                self.assertFalse(street.lower().startswith("str"), (table, street))

    def test_a_collection_through_the_payment_window_is_taken_at_once(self):
        payer = next(p for p in rows(self.home, "Gospodar.dbf") if p["TIP"] == "FIZICA")
        with tempfile.TemporaryDirectory() as scratch:
            # On a copy, so that the town the other tests read stays as made.
            town = os.path.join(scratch, "town")
            shutil.copytree(self.home, town)
            before = len(rows(town, "Chitante.dbf"))
            run = subprocess.run([CASHIER, "--data", os.path.join(town, "Data"), "--cashier", "ADMIN",
                                  "--collect", str(int(payer["IDGOS"])), "5", "--confirm"],
                                 capture_output=True, text=True, timeout=120,
                                 env=dict(os.environ, BIRLOVA_HOME=os.path.join(scratch, "workstation"),
                                          BIRLOVA_DB_NOSYNC="1"))
            lines = run.stdout.strip().split("\n")
            self.assertEqual(lines[-1], "done", run.stdout + run.stderr)
            self.assertTrue(lines[0].startswith("written %d " % payer["IDGOS"]), run.stdout)
            self.assertGreater(len(rows(town, "Chitante.dbf")), before)

    def test_nothing_but_the_programs_own_files_beside_data(self):
        # The activity log's copy with the engine's journal and change log of
        # it; nothing of a work table removed, no lock of the work folders.
        self.assertLessEqual(set(os.listdir(self.home)) - {"Data"},
                             {"Log.dbf", "Log.dbf-journal", "Log.dbf-changes"})


if __name__ == "__main__":
    unittest.main()
