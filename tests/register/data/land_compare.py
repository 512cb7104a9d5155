#!/usr/bin/python3
"""The land comparison's grouping, recomputed in SQLite from the tables
(read with the dbf module), as the statements of the comparison run them:
every contribution inserted into one working table, then grouped by roll,
kind and category. Blank areas count as 0.

  land_compare.py DATA_FOLDER REGISTER_FOLDER YEAR
prints ROL|TIP|CATEG|IDGOS|NRLIN|TSUP|RSUP|DIF for each difference.
"""
import os
import sqlite3
import sys

import dbf

data, live, year = sys.argv[1], sys.argv[2], int(sys.argv[3])


def find(folder, name):
    for f in os.listdir(folder):
        if f.lower() == name.lower():
            return os.path.join(folder, f)
    raise SystemExit('missing ' + name)


def load(con, name, path):
    t = dbf.Table(path)
    t.open()
    cols = list(t.field_names)
    con.execute('CREATE TABLE %s (%s)' % (name, ', '.join(cols)))
    for r in t:
        if dbf.is_deleted(r):
            continue
        vals = [v.rstrip() if isinstance(v, str) else (None if v is None else (v if isinstance(v, (int, float)) else str(v)))
                for v in r]
        con.execute('INSERT INTO %s VALUES (%s)' % (name, ', '.join('?' * len(cols))), vals)
    t.close()


con = sqlite3.connect(':memory:')
for name, folder, file in (('G', data, 'Gospodar.dbf'), ('P1', data, 'Pag1.dbf'), ('P4', data, 'Pag4.dbf'),
                           ('D', data, 'Debit.dbf'), ('I', live, 'Identificare.dbf'), ('C', live, 'Cap2a.dbf')):
    load(con, name, find(folder, file))
con.execute('CREATE TABLE W (IDGOS, LOCALIT, NUMEP, ROL, TIP, CATEG, NRLIN, TSUP, RSUP)')

OUT = ['Teren arabil', 'Pasuni - fanete', 'Vie pe rod', 'Vie pana la intrarea pe rod', 'Livada pe rod',
       'Livada pana la intrarea pe rod', 'Fond forestier sau alt teren', 'Teren de constructii',
       'Teren neproductiv', 'Teren cu apa, fara amenajari piscicole', 'Teren cu amenajari piscicole']
IN = ['Curti-constructii', 'Teren arabil', 'Pasune', 'Faneata', 'Vie', 'Livada', 'Neproductiv', 'Padure',
      'Teren cu ape']


def tax(page, kind, cat, n, cols):
    s = ' + '.join('COALESCE(B.%s, 0)' % c for c in cols)
    con.execute("INSERT INTO W SELECT A.IDGOS, A.SATUL, A.NUMEP, A.ROL, ?, ?, ?, %s, 0 "
                "FROM G A JOIN %s B ON A.IDGOS = B.IDGOS" % (s, page), (kind, cat, n))


for n, cat in enumerate(OUT, 1):
    tax('P1', 'extravilan', cat, n, ['L%d%s' % (n, z) for z in 'ABCDE'])
tax('P4', 'intravilan', IN[0], 0, ['CC%s' % z for z in 'ABCDEF'])
for n in range(1, 9):
    tax('P4', 'intravilan', IN[n], n, ['AL%d%s' % (n, z) for z in 'ABCDEF'])


def reg(kind, cat, n, expr):
    con.execute("INSERT INTO W SELECT -1, '', '', A.ROL, ?, ?, ?, 0, %s FROM I A JOIN C B ON A.IDID = B.IDID "
                "WHERE B.ANUL = ? AND COALESCE(A.ANULAT, '') <> 'DA'" % expr, (kind, cat, n, year))


def ha(e):
    return 'CAST(%s AS INTEGER) / 10000.0' % e


def c(col):
    return 'COALESCE(B.%s, 0)' % col


reg('intravilan', IN[0], 0, 'ROUND(%s, 4)' % c('INTRA14'))
for n, cols in ((1, ['INTRA1', 'INTRA9']), (2, ['INTRA2']), (3, ['INTRA3']), (4, ['INTRA5']), (5, ['INTRA8']),
                (6, ['INTRA15']), (7, ['INTRA12']), (8, ['INTRA16'])):
    for col in cols:
        reg('intravilan', IN[n], n, ha(c(col)))
for n, expr in ((1, c('EXTRA1')), (1, c('EXTRA9')), (2, c('EXTRA2')), (2, c('EXTRA3')), (3, c('EXTRA5')),
                (4, c('EXTRA4') + ' - ' + c('EXTRA5')), (5, c('EXTRA8')), (6, c('EXTRA7') + ' - ' + c('EXTRA8')),
                (7, c('EXTRA11')), (8, c('EXTRA14')), (9, c('EXTRA15')), (10, c('EXTRA16'))):
    reg('extravilan', OUT[n - 1], n, ha(expr))
con.execute("INSERT INTO W SELECT B.IDGOS, A.SATUL, A.NUMEP, A.ROL, "
            "CASE WHEN B.FISIER = 'PAG1' THEN 'extravilan' ELSE 'intravilan' END, B.DENUM, 0, "
            "CASE WHEN B.CATEG = 'Vanzare' THEN -CAST(B.VAL1 AS REAL) ELSE CAST(B.VAL1 AS REAL) END, 0 "
            "FROM D B JOIN G A ON B.IDGOS = A.IDGOS "
            "WHERE B.FISIER IN ('PAG1', 'PAG4') AND B.CATEG IN ('Cumparare', 'Vanzare')")
rows = con.execute("SELECT ROL, TIP, CATEG, MAX(IDGOS), MAX(NRLIN), SUM(TSUP), SUM(RSUP) FROM W "
                   "GROUP BY ROL, TIP, CATEG").fetchall()
out = []
for rol, tip, categ, idgos, nrlin, t, r in rows:
    t, r = round(t, 4), round(r, 4)
    if abs(t - r) < 0.00005:
        continue
    out.append((rol, tip, nrlin, categ, idgos, t, r))
out.sort(key=lambda x: (x[0].encode('cp1250'), x[1], x[2]))
for rol, tip, nrlin, categ, idgos, t, r in out:
    print('%s|%s|%s|%d|%d|%.4f|%.4f|%.4f' % (rol, tip, categ, idgos, nrlin, t, r, t - r))
