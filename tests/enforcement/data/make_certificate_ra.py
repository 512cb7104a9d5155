#!/usr/bin/python3
"""The agricultural-register tables the fiscal certificate reads, written
with the dbf module (that program's own layouts are not known beyond the
columns the certificate reads; Identificare and Volume as the register
import's samples have them).

  make_certificate_ra.py OUTDIR

Column types chosen here:
  Identificare  IDID N(10,0), IDVOL N(10,0), ROL C(9)
  Volume        IDVOL N(10,0), LOCALIT C(40)
  Cap2B         IDID N(10,0), ANUL N(4,0), RAND N(4,0), TARLA C(30),
                NRTARLA C(10), NRPARC C(10), NRCAD C(20), BLOCF C(10),
                CATEG N(2,0), SUPIN N(12,2), SUPEX N(12,2)

Rows: roll 3 is identified twice, in "Deal" (IDID 1) and in "Vale"
(IDID 2); IDID 2 has three parcels of 2022 (and one of 2021), IDID 1 one.
"""
import os
import sys

import dbf


def table(folder, name, layout, rows):
    t = dbf.Table(os.path.join(folder, name), layout, codepage='cp1250', dbf_type='db3')
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()


def main(out):
    os.makedirs(out, exist_ok=True)
    table(out, 'Identificare.dbf', 'IDID N(10,0); IDVOL N(10,0); ROL C(9)',
          [(1, 10, '3'), (2, 20, '3'), (3, 20, '4')])
    table(out, 'Volume.dbf', 'IDVOL N(10,0); LOCALIT C(40)', [(10, 'Deal'), (20, 'Vale')])
    table(out, 'Cap2B.dbf',
          'IDID N(10,0); ANUL N(4,0); RAND N(4,0); TARLA C(30); NRTARLA C(10); NRPARC C(10); '
          'NRCAD C(20); BLOCF C(10); CATEG N(2,0); SUPIN N(12,2); SUPEX N(12,2)',
          [(2, 2022, 2, 'La Moara', 'T12', 'P7', '50123', 'B4', 4, 0, 12000),
           (2, 2022, 1, 'Gradina', 'T1', 'P1', '50001', 'B1', 1, 2500, 0),
           (2, 2022, 3, 'Padurea Mare', 'T30', 'P9', '', 'B9', 7, 3333.4, 0),
           (2, 2021, 1, 'Vechi', 'T0', 'P0', '1', 'B0', 1, 100, 0),
           (1, 2022, 1, 'Dealul Mic', 'T5', 'P5', '7', 'B5', 2, 0, 500)])


if __name__ == '__main__':
    main(sys.argv[1])
