// Rows of the money tables as the tests write them: SoldCalc.dbf balances,
// Datorii.dbf debt lines, Debit.dbf debits and Chitante.dbf document lines,
// their columns named with values, appended whole or only the columns named
// to the table of any folder, with the fixtures' pass.
#pragma once
#include "data/records/Chitante.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "support/records/MoneyFixturePass.h"
#include <QMap>
#include <QVariant>
#include <gtest/gtest.h>

namespace testsupport {

// Column values by name: numbers, texts and dates (QDate); a null QVariant
// leaves a number blank.
using Columns = QMap<QString, QVariant>;

// A row written whole (the columns not named zero or blank) or only with the
// columns named (the others left blank, as an INSERT of those columns leaves
// them: a number stays NULL).
enum class Write { WholeRow, NamedOnly };

namespace detail {

// Sets each member whose column is named, crossing the name off `unknown`.
struct ColumnSetter {
    const Columns &values;
    QStringList &unknown;
    bool named(const char *column, QVariant &v);
    void operator()(const char *column, qint64 &m);
    void operator()(const char *column, std::optional<qint64> &m);
    void operator()(const char *column, QString &m);
    void operator()(const char *column, QDate &m);
    void operator()(const char *column, Currency &m);
};

} // namespace detail

// Appends to the table at path a row of Row's table with the columns of
// `values`; a name that is not a column of the table fails the test.
template <class Row>
Row appendRow(const QString &path, const Columns &values, Write how = Write::WholeRow)
{
    Row r;
    QStringList unknown = values.keys();
    records::columns(r, detail::ColumnSetter{values, unknown});
    EXPECT_TRUE(unknown.isEmpty()) << "not a column of " << Row::Table << ": " << unknown.join(", ").toStdString();
    if (how == Write::WholeRow) {
        records::insert(MoneyFixturePass::pass(), path, r);
        return r;
    }
    records::ColumnValues named;
    records::columns(r, records::detail::ValueWriter(
                            named, Row::Table, [&](int, const char *c) { return values.contains(QLatin1String(c)); }));
    const MoneyFixtureScope fixture;
    records::insert(path, named);
    return r;
}

// The same for a taxpayer's row of a group: IDGOS and GRUPA set from the
// arguments unless `values` names them.
template <class Row>
Row appendRow(const QString &path, qint64 idgos, const QString &group, const Columns &values,
              Write how = Write::WholeRow)
{
    Columns all = values;
    if (!all.contains(QStringLiteral("IDGOS"))) all.insert(QStringLiteral("IDGOS"), idgos);
    if (!all.contains(QStringLiteral("GRUPA"))) all.insert(QStringLiteral("GRUPA"), group);
    return appendRow<Row>(path, all, how);
}

} // namespace testsupport
