#!/usr/bin/python3
"""The carry-over of year-end balances recomputed from the previous year's
tables (read with the dbf module), written from the rules of the carry-over
and not from the program's code. The late-payment increase is computed in
exact fractions, rounded once half away from zero.

  carry_over.py OLD_FOLDER PREVIOUS_YEAR
prints, by taxpayer id, "P8|IDGOS|LIN1..LIN11|PEN1..PEN4|SOLD1..SOLD4" for
every taxpayer of the old register, then "DEBT|IDGOS|GRUPA|REST" for every
new debt line (fees with fees carried), sorted.
"""
import math
import os
import sys
from datetime import date
from fractions import Fraction

import dbf

old, prev = sys.argv[1], int(sys.argv[2])
P, P0 = date(prev, 12, 31), date(prev - 1, 12, 31)
FIRST = date(prev, 6, 30) if prev in (2016, 2020) else date(prev, 3, 31)
SECOND = date(prev, 9, 30)
MAIN = ['Impozit pe teren extravilan', 'Impozit pe cladiri', 'Impozit pe teren intravilan',
        'Impozit pe mijloace de transport']
FEES = ['Vehicule lente', 'Taxa pe pasune', 'Concesionari', 'Iluminat', 'Salubritate', 'PSI', 'Paza']


def rows(name):
    for f in os.listdir(old):
        if f.lower() == name.lower():
            t = dbf.Table(os.path.join(old, f))
            t.open()
            out = [{k: r[k] for k in t.field_names} for r in t if not dbf.is_deleted(r)]
            t.close()
            return out
    return []


def n(v):
    return 0 if v is None else int(round(float(v)))


def s(v):
    return '' if v is None else str(v).rstrip()


def months(a, b):
    return (b.year * 12 + b.month) - (a.year * 12 + a.month)


def inc(amount, due, flag=False):
    """2 % a month and 0.1 % a day before 1.07.2010, 2 % a month up to
    31.12.2015, 1 % a month after; counted from `due` to P."""
    if flag or due is None or P <= due or amount <= 0:
        return 0
    d, e = due, Fraction(0)
    cut1, cut2 = date(2010, 7, 1), date(2015, 12, 31)
    if d < cut1:
        u = min(P, cut1)
        e += amount * (Fraction(2, 100) * months(d, u) + Fraction(1, 1000) * (u - d).days)
        d = u
    if d < cut2 and d < P:
        u = min(P, cut2)
        e += amount * Fraction(2, 100) * months(d, u)
        d = u
    if d < P:
        e += amount * Fraction(1, 100) * months(d, P)
    return math.floor(e + Fraction(1, 2))


by = {}
for kind in ('SoldCalc.dbf', 'Datorii.dbf', 'Debit.dbf'):
    for r in rows(kind):
        by.setdefault((kind, n(r['idgos'])), []).append(r)

lines = []
debts = []
seen = set()
for g in rows('Gospodar.dbf'):
    idgos = n(g['idgos'])
    if idgos in seen:
        continue
    seen.add(idgos)
    notax = s(g['notax']) == 'DA'
    lin, pen, sold = [0] * 11, [0] * 4, [0] * 4
    for b in by.get(('SoldCalc.dbf', idgos), []):
        grupa = s(b['grupa'])
        if grupa not in MAIN:
            continue
        k = MAIN.index(grupa)
        suma, rest, scut, dator, depoz, major = (n(b[c]) for c in ('suma', 'rest', 'scutire', 'dator', 'depoz', 'major'))
        if suma >= 50:
            h1 = int(suma / 2)
            h2 = suma - h1
            r1, r2 = (0, rest) if h2 >= rest else (rest - h2, h2)
        else:
            r1, r2 = rest, 0
        m0 = 0 if notax else major
        a = -depoz if depoz > 0 else 0
        new = 0
        if dator > 0:
            a += dator
            if a > 0:
                new = inc(a, P0, notax)
        if scut == 0:
            c = rest
            b1 = r1 if a >= 0 else r1 + a
            if b1 > 0:
                new += inc(b1, FIRST, notax)
            b2 = r2 if b1 >= 0 else r2 + b1
            if b2 > 0:
                new += inc(b2, SECOND, notax)
        else:
            c = 0
        if notax:
            new = 0
        # an exempted year's tax is out of c already (c = 0): not twice
        x = a + c - 0
        p = 0 if notax else new + m0
        # a credit left after the tax and the arrears pays the increases
        # first: the row carries what it owes, net
        if x < 0 and p > 0:
            paid = min(-x, p)
            x, p = x + paid, p - paid
        if x >= 0:
            lin[k] += x
        else:
            sold[k] += -x
        pen[k] += p
    for d in by.get(('Datorii.dbf', idgos), []):
        grupa = s(d['grupa'])
        suma, rest, reduc = n(d['suma']), n(d['rest']), n(d['reduc'])
        if grupa in MAIN or not (suma != 0 or rest != 0 or reduc > 0):
            continue
        owed = rest + suma - reduc
        if grupa in FEES:
            lin[4 + FEES.index(grupa)] += owed
        else:
            debts.append('DEBT|%d|%s|%d' % (idgos, grupa, owed))
    for d in by.get(('Debit.dbf', idgos), []):
        grupa = s(d['grupa'])
        if grupa not in MAIN:
            continue
        k = MAIN.index(grupa)
        amount = n(d['sumac'])
        lin[k] += amount
        pen[k] += inc(amount, d['pendata'])
    for k in range(4):
        lin[k] -= sold[k]
        sold[k] = 0
        if lin[k] < 0:
            sold[k], lin[k] = -lin[k], 0
        if pen[k] < 0:
            pen[k] = 0
    lines.append((idgos, 'P8|%d|%s' % (idgos, '|'.join(str(v) for v in lin + pen + sold))))

for _, l in sorted(lines):
    print(l)
for d in sorted(debts):
    print(d)
