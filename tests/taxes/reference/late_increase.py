#!/usr/bin/env python3
# Independent reference for the late-payment increase: exact fractions,
# rounded once half away from zero. Prints one C++ table row per case.
from datetime import date, timedelta
from fractions import Fraction as F
import math

FIRST, SECOND = date(2010, 7, 1), date(2015, 12, 31)
FISCAL = 2022

def months(a, b):
    return (b.year * 12 + b.month) - (a.year * 12 + a.month)

def increase(amount, at, due, flag):
    c = at if at < date(FISCAL + 1, 1, 1) else date(FISCAL, 12, 31)
    if flag or c <= due or amount <= 0:
        return 0
    d, e = due, F(0)
    if d < FIRST:
        u = min(c, FIRST)
        e = amount * (F(2, 100) * months(d, u) + F(1, 1000) * (u - d).days)
        d = u
    if c != d:
        if d < SECOND:
            u = min(c, SECOND)
            e += amount * F(2, 100) * months(d, u)
            d = u
        e += amount * F(1, 100) * months(d, c)
    return math.floor(e + F(1, 2)) if e >= 0 else -math.floor(-e + F(1, 2))

CASES = [
    # amount, due, at, flag, why
    ("1000", date(2022, 3, 31), date(2022, 5, 15), False, "the worked example: two months at 1 %"),
    ("1000", date(2022, 3, 31), date(2022, 5, 15), True, "no-increase flag"),
    ("1000", date(2022, 3, 31), date(2022, 3, 31), False, "paid on the due date"),
    ("1000", date(2022, 3, 31), date(2022, 3, 1), False, "computed before the due date"),
    ("0", date(2021, 3, 31), date(2022, 5, 15), False, "nothing due"),
    ("-500", date(2021, 3, 31), date(2022, 5, 15), False, "a credit"),
    ("1000", date(2022, 3, 31), date(2022, 4, 1), False, "one day, one month boundary"),
    ("1000", date(2022, 3, 31), date(2022, 4, 30), False, "still one month"),
    ("1000", date(2022, 3, 31), date(2022, 5, 1), False, "two months"),
    ("1000", date(2021, 12, 31), date(2022, 12, 31), False, "twelve months"),
    ("1000", date(2021, 12, 31), date(2023, 6, 15), False, "capped at 31.12 of the year"),
    ("1000", date(2021, 12, 31), date(2024, 1, 1), False, "capped from a later year"),
    ("1000", date(2010, 6, 15), date(2010, 7, 15), False, "first period: a month and 16 days"),
    ("1000", date(2014, 3, 31), date(2015, 6, 30), False, "second period only: 15 months"),
    ("50", date(2022, 3, 31), date(2022, 4, 1), False, "0.5 lei rounds to 1"),
    ("49", date(2022, 3, 31), date(2022, 4, 1), False, "0.49 lei rounds to 0"),
    ("150", date(2022, 3, 31), date(2022, 4, 1), False, "1.5 rounds to 2"),
    ("12.5", date(2022, 3, 31), date(2022, 7, 1), False, "12.5 x 4 % = 0.5, an exact half"),
    ("24.9999", date(2022, 3, 31), date(2022, 5, 1), False, "just below a half"),
    ("125", date(2010, 6, 15), date(2010, 7, 15), False, "first period 3.6 %: 4.5 rounds to 5"),
    ("50", date(2014, 3, 31), date(2016, 1, 31), False, "21 months at 2 % and one at 1 %: 21.5"),
    ("1000", date(2010, 1, 1), date(2016, 2, 15), False, "all three periods"),
    ("2500", date(2010, 6, 30), date(2016, 1, 1), False, "one day before the first boundary"),
    ("50", date(2015, 12, 31), date(2016, 1, 1), False, "from the second boundary: one month at 1 %"),
    ("350", date(2015, 11, 30), date(2016, 1, 15), False, "one month at 2 %, one at 1 %: 10.5"),
    ("0.0001", date(2000, 1, 1), date(2022, 12, 31), False, "a tiny amount over many years"),
    ("123456789.1234", date(2005, 3, 31), date(2022, 12, 31), False, "a large amount"),
    ("3.3333", date(2010, 2, 28), date(2010, 7, 1), False, "first period up to its boundary"),
]

for amount, due, at, flag, why in CASES:
    r = increase(F(amount), at, due, flag)
    print('        {"%s", {%d, %d, %d}, {%d, %d, %d}, %s, %d}, // %s' % (
        amount, due.year, due.month, due.day, at.year, at.month, at.day,
        "true" if flag else "false", r, why))
