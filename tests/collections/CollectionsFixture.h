// A scratch data folder for the collection tests: every table, the
// classification accounts, a logged-in cashier with a series and a receipt
// counter, and helpers that add balances, debt lines and debits of a
// taxpayer and read tables back through python3's dbf module.
#pragma once
#include "core/AdminSettings.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"
#include <QStringList>
#include <gtest/gtest.h>

// Lists of rows print one row a line in a failure.
inline void PrintTo(const QStringList &rows, std::ostream *os) { *os << "\n  " << rows.join("\n  ").toStdString(); }
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace coltest {

// The fee of CollectionsFixture::landWithCreditAndFee.
inline const QString BonusFee = QStringLiteral("Taxa salubrizare");

class CollectionsFixture : public ::testing::Test {
protected:
    CollectionsFixture();
    ~CollectionsFixture() override;

    qint64 addTaxpayer(const QString &name, const QString &tip = QStringLiteral("FIZICA"),
                       const QString &notax = QStringLiteral("NU"));
    // A SoldCalc.dbf row of a main tax; returns its IDRES.
    qint64 addBalance(qint64 idgos, const QString &group, qint64 suma, qint64 rest, qint64 reduc, qint64 dator,
                      qint64 depoz, qint64 major, qint64 scutire = 0);
    // A Datorii.dbf line of a fee or fine; returns its IDDAT.
    qint64 addFee(qint64 idgos, const QString &group, const QString &docjus, qint64 suma, qint64 rest,
                  qint64 reduc = 0);
    // A Debit.dbf row; returns its IDDEB.
    qint64 addDebit(qint64 idgos, const QString &group, const QString &docjus, const QString &categ, qint64 sumac,
                    const QDate &pendata);

    // Two taxpayers of a main tax's bonus, at 10.03.2022 (the test adds the
    // land tax's classification). Of a receipt: the land tax 107 with a
    // bonus of 10 and the building tax 130 with a bonus of 13, owed 214.
    // Of a set-off: the land tax 172 with a bonus of 17 and a credit of 160,
    // and a fee of 125 (`BonusFee`), owed 120; the fee paid sets the credit
    // off against the land tax with its bonus.
    qint64 landAndBuilding();
    qint64 landWithCreditAndFee();

    static void exec(const QString &sql);
    static QString dataPath(const QString &file);
    // The taxpayer's row of a declaration page set to those columns
    // ("COLUMN=value"), his old row dropped.
    static void setPage(qint64 idgos, const char *file, const QStringList &values);
    // The table's rows read by python3's dbf module, "COL=value|..." for
    // the columns asked, in file order.
    static QStringList dbfRows(const QString &file, const QString &columns);
    static QString counter(const QString &section, const QString &key);

    testsupport::ScratchHome home;
    platform::ScopedToday day{QDate(2022, 3, 10)};
    qint64 m_nextId = 1;
};

} // namespace coltest
