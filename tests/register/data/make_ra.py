#!/usr/bin/python3
"""Samples of the agricultural-register program's data, written with the dbf
module (the layouts are ours: that program's own are not known beyond the
columns the import and the comparison read).

  make_ra.py sample OUTDIR       the small hand-checked register: OUTDIR/ra
                                 (unpacked tables), OUTDIR/sample.pz3 (packed
                                 by the tests' own archive writer) and
                                 OUTDIR/live (a live folder for the comparison)
  make_ra.py town OUTDIR N       N households of one locality in OUTDIR/town
                                 (also a live folder), packed as
                                 OUTDIR/town.pz3 (for the benchmark)

Column types chosen here:
  Identificare  IDID N(10,0), IDVOL N(10,0), ROL C(9), ANULAT C(2),
                NUME1 C(60), CNP1 C(13), NUME3 C(60), NUME4 C(60), NUIR C(13),
                STRADA1..4 C(40), NR1..4 C(10)
  Volume        IDVOL N(10,0), LOCALIT C(40), TIPRA N(1,0)
  Cap2A         IDID N(10,0), ANUL N(4,0), EXTRA1..16 N(12,2), INTRA1..16 N(12,2)
  CAP7          IDID N(10,0), ANUL N(4,0), NR N(6,0)
  CAP11         IDID N(10,0), RAND N(4,0), SUPRAF1..5 N(10,2), TIP1..5 C(6),
                ANULT1..5 N(4,0)   (n = 1 for 2020 .. 5 for 2024)
  Cap2B, Cap1, Cap3, Log   IDID N(10,0), ANUL N(4,0)   (the import deletes
                all but Cap2B's use: they prove the pruning)
"""
import importlib.util
import os
import sys

import dbf

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    'b22', os.path.join(HERE, '..', '..', 'platform', 'archive', 'fixtures', 'b22.py'))
b22 = importlib.util.module_from_spec(spec)
spec.loader.exec_module(b22)

IDENT = ('IDID N(10,0); IDVOL N(10,0); ROL C(9); ANULAT C(2); NUME1 C(60); CNP1 C(13); '
         'NUME3 C(60); NUME4 C(60); NUIR C(13); ' +
         '; '.join('STRADA%d C(40)' % i for i in range(1, 5)) + '; ' +
         '; '.join('NR%d C(10)' % i for i in range(1, 5)))
VOLUME = 'IDVOL N(10,0); LOCALIT C(40); TIPRA N(1,0)'
CAP2A = ('IDID N(10,0); ANUL N(4,0); ' + '; '.join('EXTRA%d N(12,2)' % i for i in range(1, 17)) + '; ' +
         '; '.join('INTRA%d N(12,2)' % i for i in range(1, 17)))
CAP7 = 'IDID N(10,0); ANUL N(4,0); NR N(6,0)'
CAP11 = ('IDID N(10,0); RAND N(4,0); ' + '; '.join('SUPRAF%d N(10,2)' % i for i in range(1, 6)) + '; ' +
         '; '.join('TIP%d C(6)' % i for i in range(1, 6)) + '; ' +
         '; '.join('ANULT%d N(4,0)' % i for i in range(1, 6)))
OTHER = 'IDID N(10,0); ANUL N(4,0)'


def table(folder, name, layout, rows):
    t = dbf.Table(os.path.join(folder, name), layout, codepage='cp1250', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    names = t.field_names
    for r in rows:
        t.append(tuple(r.get(n.upper(), r.get(n.lower())) for n in names))
    t.close()


def ident(idid, vol, rol, name='', cnp='', kind=1, street='', nr='', cancelled=''):
    r = {'IDID': idid, 'IDVOL': vol, 'ROL': rol, 'ANULAT': cancelled}
    if kind <= 2:
        r.update(NUME1=name, CNP1=cnp)
    else:
        r.update({'NUME%d' % kind: name, 'NUIR': cnp})
    r['STRADA%d' % kind] = street
    r['NR%d' % kind] = nr
    return r


def land(idid, year, **values):
    r = {'IDID': idid, 'ANUL': year}
    r.update({k.upper(): v for k, v in values.items()})
    return r


def building(idid, rand, area, kind, built, year_index=3):
    return {'IDID': idid, 'RAND': rand, 'SUPRAF%d' % year_index: area, 'TIP%d' % year_index: kind,
            'ANULT%d' % year_index: built}


def sample(out):
    ra = os.path.join(out, 'ra')
    live = os.path.join(out, 'live')
    os.makedirs(ra, exist_ok=True)
    os.makedirs(live, exist_ok=True)
    volumes = [{'IDVOL': 1, 'LOCALIT': 'Deleni', 'TIPRA': 1},
               {'IDVOL': 2, 'LOCALIT': 'Deleni', 'TIPRA': 3},
               {'IDVOL': 3, 'LOCALIT': 'Valea', 'TIPRA': 2}]
    idents = [ident(1, 1, '12', 'POPESCU ION', '1800101123456', 1, ' Morii ', '5'),
              ident(2, 1, '13', 'IONESCU ANA', '2800101123456', 1, 'Morii', ''),
              ident(3, 2, '14', 'AGRO SRL', 'RO999', 3, 'Garii', '2A'),
              ident(4, 1, '0', 'ROL ZERO'),
              ident(5, 1, '15', 'ANULAT', cancelled='DA'),
              ident(6, 3, '16', 'VASILE DAN', '1700101123456', 2, '', ''),
              ident(7, 1, '', 'FARA ROL')]
    lands = [land(1, 2022, extra1=25000, extra4=5000, extra5=2000, extra6=1000, extra16=3000,
                  intra1=350, intra14=350),
             land(1, 2021, extra1=99999),
             land(3, 2022, extra2=10000, extra3=2500.5),
             land(6, 2022, extra1=12345.5)]
    cap11 = [building(1, 1, 120, 'B1', 1980), building(1, 2, 0, 'A', 1990), building(1, 3, 30, 'A 1', 2001),
             building(6, 1, 50, 'C', 1970)]
    table(ra, 'Identificare.dbf', IDENT, idents)
    table(ra, 'Volume.dbf', VOLUME, volumes)
    table(ra, 'Cap2A.dbf', CAP2A, lands)
    table(ra, 'CAP7.dbf', CAP7, [{'IDID': 1, 'ANUL': 2021, 'NR': 1}, {'IDID': 1, 'ANUL': 2022, 'NR': 2}])
    table(ra, 'CAP11.dbf', CAP11, cap11)
    for name in ('Cap2B.dbf', 'Cap1.dbf', 'Cap3.dbf', 'Log.dbf'):
        table(ra, name, OTHER, [{'IDID': 1, 'ANUL': 2022}])
    names = sorted(os.listdir(ra))
    b22.write(os.path.join(out, 'sample.pz3'), [(n, os.path.join(ra, n)) for n in names])
    # The live folder the comparison reads: the same households and land.
    table(live, 'Identificare.dbf', IDENT, idents)
    table(live, 'Volume.dbf', VOLUME, volumes)
    table(live, 'Cap2a.dbf', CAP2A, lands)
    table(live, 'Cap2b.dbf', OTHER, [])


def town(out, n):
    ra = os.path.join(out, 'town')
    os.makedirs(ra, exist_ok=True)
    idents, lands, cap11 = [], [], []
    for i in range(1, n + 1):
        idents.append(ident(i, 1, str(i), 'GOSPODAR %d' % i, '1%012d' % i, 1, 'Strada %d' % (i % 50), str(i % 90)))
        lands.append(land(i, 2022, extra1=1000 + i % 7000, extra2=500, extra4=300, extra6=100 if i % 3 == 0 else 0,
                          intra1=200, intra14=400))
        cap11.append(building(i, 1, 40 + i % 60, 'A 1', 1950 + i % 70))
    table(ra, 'Identificare.dbf', IDENT, idents)
    table(ra, 'Volume.dbf', VOLUME, [{'IDVOL': 1, 'LOCALIT': 'Deleni', 'TIPRA': 1}])
    table(ra, 'Cap2A.dbf', CAP2A, lands)
    table(ra, 'CAP7.dbf', CAP7, [])
    table(ra, 'CAP11.dbf', CAP11, cap11)
    table(ra, 'Cap2B.dbf', OTHER, [])
    names = sorted(os.listdir(ra))
    b22.write(os.path.join(out, 'town.pz3'), [(n, os.path.join(ra, n)) for n in names])


if __name__ == '__main__':
    if sys.argv[1] == 'sample':
        sample(sys.argv[2])
    else:
        town(sys.argv[2], int(sys.argv[3]))
