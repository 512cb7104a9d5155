// A scratch program and data folder for the cash-register tests, with the
// documents of Chitante.dbf and the manual rows of RegCasa.dbf written
// directly as rows.
#pragma once
#include "data/records/Chitante.h"
#include "data/records/RegCasa.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include <QDate>
#include <gtest/gtest.h>
#include <ostream>

// Texts in the failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace cashtest {

// The folders with every table, today 02.03.2022 and an administrator
// logged in, for as long as it lives.
class CashFolder {
public:
    CashFolder();
    ~CashFolder();

    // One document line of kind "C", "O", "V" or "N"; the parts give TOTAL.
    struct Line {
        Line(qint64 doc, const QDate &date, const QString &collector, const QString &tip = QStringLiteral("C"))
            : doc(doc), tip(tip), date(date), collector(collector)
        {
        }
        Line &group(const QString &g, const QString &personType = QStringLiteral("F"))
        {
            grupa = g;
            tipf = personType;
            return *this;
        }
        Line &cur(qint64 v)
        {
            curent = v;
            return *this;
        }
        Line &dep(qint64 v)
        {
            depozit = v;
            return *this;
        }
        Line &rest(qint64 v, qint64 increase = 0)
        {
            restanta = v;
            majorest = increase;
            return *this;
        }
        Line &maj(qint64 v)
        {
            major = v;
            return *this;
        }
        Line &bonus(qint64 v)
        {
            reducere = v;
            return *this;
        }
        Line &account(const QString &a)
        {
            codclas = a;
            return *this;
        }
        Line &payer(const QString &r, const QString &n, const QString &village = QStringLiteral("SAT"))
        {
            rol = r;
            nume = n;
            satul = village;
            return *this;
        }
        Line &number(const QString &s, qint64 n)
        {
            seria = s;
            nr = n;
            return *this;
        }

        qint64 doc;
        QString tip;
        QDate date;
        QString collector;
        QString grupa = QStringLiteral("Impozit pe cladiri");
        QString tipf = QStringLiteral("F");
        qint64 restanta = 0, majorest = 0, depozit = 0, curent = 0, major = 0, reducere = 0;
        QString codclas;
        QString rol = QStringLiteral("1");
        QString nume = QStringLiteral("POPESCU ION");
        QString seria = QStringLiteral("BRL");
        QString satul = QStringLiteral("SAT");
        qint64 nr = -1; // -1: the document's id
    };
    void receipt(const Line &l);
    // A manual row of the data folder's RegCasa.dbf.
    void manual(qint64 idrc, const QDate &d, const QString &collector, qint64 in, qint64 out, const QString &docjus,
                qint64 nr = 0);
    // The receivable rows of CODCL.dbf (the twelve default groups) get these accounts.
    static void setAccount(const QString &group, const QString &natural, const QString &legal);

    static QDate day(int d, int m = 3) { return QDate(2022, m, d); }

    // The worked days of the reports: documents of two collectors, ANA and
    // ION O'NEIL, from 28.02 to 05.03.2022, accounts of the receivables,
    // and manual rows (see CashReportsTest.cpp for the sums by hand).
    void workedDays();

    testsupport::ScratchHome home;
    platform::ScopedToday today{QDate(2022, 3, 2)};
};

class CashFixture : public ::testing::Test, public CashFolder {};

} // namespace cashtest
