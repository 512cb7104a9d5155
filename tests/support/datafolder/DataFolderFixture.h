// A scratch data folder with every table of the program (shared by the
// register, enforcement and later test folders), the
// administration settings at their design values, and small helpers to
// write a taxpayer's declaration and money rows and read back what the
// assessment wrote.
#pragma once
#include "core/AdminSettings.h"
#include "platform/Clock.h"
#include "platform/db/Value.h"
#include "support/TestSupport.h"
#include "support/datafolder/MoneyRows.h"
#include <QMap>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

class DataFolderFixture : public ::testing::Test {
protected:
    using Columns = testsupport::Columns;
    using Write = testsupport::Write;

    DataFolderFixture();
    ~DataFolderFixture() override;

    static core::AdminSettings &settings() { return core::AdminSettings::instance(); }

    // A taxpayer with its six page rows (all zero); returns its IDGOS.
    qint64 addTaxpayer(const QString &name, const QString &rol, const QString &village,
                       const QString &tip = QStringLiteral("FIZICA"), const QMap<QString, double> &percents = {});
    // Sets columns of a page row of the taxpayer (file "Pag1.dbf" ...).
    void setPage(const QString &file, qint64 idgos, const QMap<QString, double> &values);
    // Appends a Pag2.dbf row: the columns given, the rest as the dialog
    // leaves them for a residential building of a natural person.
    qint64 addBuilding(qint64 idgos, const QMap<QString, db::Value> &values);
    // The rows of the money tables, their columns named with values (see
    // MoneyRows.h). Whole, the id comes from the fixture's counter unless
    // named; with Write::NamedOnly only IDGOS, GRUPA and the columns named
    // are written, as a test's INSERT of those columns. They return the id.
    // A SoldCalc.dbf row (the taxpayer's balance of a group): SUMA, REST,
    // REDUC, DATOR, DEPOZ, MAJOR, DATORI ..., SATUL, TIP.
    qint64 addBalance(qint64 idgos, const QString &group, const Columns &values, Write how = Write::WholeRow);
    // A Datorii.dbf line (a fee, fine or assessed tax): DENUM, DOCJUS, NR,
    // DINDATA, SUMA, REST, REDUC, SUMA2, RESTINI, TIP ...
    qint64 addDebt(qint64 idgos, const QString &group, const Columns &values, Write how = Write::WholeRow);
    // A Debit.dbf row (an in-year purchase, sale, reduction ...): CATEG,
    // DOCJUS, DINDATA, PENDATA, SUMAINI, SUMAC ...
    qint64 addDebit(qint64 idgos, const QString &group, const Columns &values, Write how = Write::WholeRow);
    // A Chitante.dbf line of a collection document: IDCHIT, TIP, TIPF,
    // CURENT, RESTANTA, DEPOZIT, REDUCERE, TOTAL ...
    qint64 addReceipt(qint64 idgos, const QString &group, const Columns &values, Write how = Write::WholeRow);

    static void exec(const QString &sql);
    // Appends a row to a data-folder table: the columns given, the rest blank.
    static void insert(const QString &file, const QMap<QString, db::Value> &values);
    static QString path(const QString &file);
    // The rows of a table as text, one line per row, columns "NAME=value"
    // joined by "|", in the order asked (ordered by `order`).
    static QStringList dump(const QString &file, const QString &columns, const QString &where, const QString &order);
    static int count(const QString &file, const QString &where = {});

    testsupport::ScratchHome home;
    platform::ScopedToday day{QDate(2022, 3, 10)};
    qint64 m_nextId = 1;
};

} // namespace testsupport
