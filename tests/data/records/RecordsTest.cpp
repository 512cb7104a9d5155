// The rows of data/records against the table layouts: every column a row
// reads or writes is in its table with a matching type (whole numbers in
// columns without decimals), rows that claim the whole table miss no
// column, and a row written to a table made from the layout reads back
// equal.
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include <QFile>
#include "data/records/AutoDet.h"
#include "platform/db/Engine.h"
#include "data/records/CODCL.h"
#include "data/records/Chitante.h"
#include "data/records/ChitAnul.h"
#include "data/records/Confirm.h"
#include "data/records/Datorii.h"
#include "data/records/Debit.h"
#include "data/records/DefZone.h"
#include "data/records/Gospodar.h"
#include "data/records/Instiintari.h"
#include "data/records/Popriri.h"
#include "data/records/SomDet.h"
#include "data/records/Somatii.h"
#include "data/records/Pag2.h"
#include "data/records/RegCasa.h"
#include "data/records/Pag8.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "platform/db/dataset/TTable.h"
#include "support/records/MoneyFixturePass.h"
#include "data/records/ScVeterani.h"
#include "data/records/SoldCalc.h"
#include "data/records/Undel.h"
#include "support/TestSupport.h"
#include <QDir>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace {

using data::ColumnDef;

// The type comes from the C++ member and not from the table, so comparing it with the layout shows
// where the two disagree. The whole flag is set for integer members only; long double and Currency
// leave it false and may sit in columns with or without decimals.
struct UsedColumn {
    QString name;
    ColumnDef::Type type;
    bool whole = false; // a whole number
};

// Lists the columns a row's columns() names, with the type of the member.
struct Collect {
    // Keeps the order of the calls and any repeated name, which lets the layout test notice a
    // column named twice.
    QVector<UsedColumn> used;
    // Overload resolution on the member's type picks the column type. The value itself is ignored,
    // so a default-constructed row is enough to list the columns.
    void operator()(const char *c, const QString &) { used.append({c, ColumnDef::Char}); }
    void operator()(const char *c, const QDate &) { used.append({c, ColumnDef::Date}); }
    void operator()(const char *c, const qint64 &) { used.append({c, ColumnDef::Decimal, true}); }
    void operator()(const char *c, const int &) { used.append({c, ColumnDef::Decimal, true}); }
    void operator()(const char *c, const std::optional<qint64> &) { used.append({c, ColumnDef::Decimal, true}); }
    void operator()(const char *c, const long double &) { used.append({c, ColumnDef::Decimal}); }
    void operator()(const char *c, const Currency &) { used.append({c, ColumnDef::Decimal}); }
    // One string member stored across two text columns. Both names are listed, so each is checked
    // against the layout and counts as mapped in a whole-row check.
    void spread(const char *a, const char *b, const QString &)
    {
        used.append({a, ColumnDef::Char});
        used.append({b, ColumnDef::Char});
    }
};

// Gives every member a value its column holds exactly, different by position.
struct Fill {
    const data::TableLayout &layout;
    // Position shared by all the overloads and advanced once per member. Neighbouring members of
    // one type thus get different values, and two swapped columns show up in the comparison.
    int at = 0;
    // The column has to be in the layout, since the index goes straight into columns.
    // EveryMappedColumnIsInItsLayoutWithItsType is the test that reports a name the layout lacks.
    const ColumnDef &def(const char *c) const { return layout.columns[layout.indexOf(QLatin1String(c))]; }
    // At most three letters, fewer if the column is narrower, so nothing is cut on writing.
    // Position 0 in a column of size 10 gives "AAA"; the letter wraps after 26, so position 27
    // gives "BBB".
    QString text(const char *c) { return QString(qMin(def(c).size, 3), QChar('A' + at++ % 26)); }
    // Starts at 10, so a filled number is never 0 and cannot be mistaken for a member that was
    // left at zero.
    qint64 number() { return 10 + at++; }
    void operator()(const char *c, QString &m) { m = text(c); }
    void operator()(const char *, QDate &m) { m = QDate(2022, 1, 1).addDays(at++); }
    void operator()(const char *, qint64 &m) { m = number(); }
    void operator()(const char *, int &m) { m = int(number()); }
    void operator()(const char *, std::optional<qint64> &m) { m = number(); }
    // A quarter has an exact binary form, so the sum carries no rounding error. Position 4 gives
    // 14.25 in a column with two or more decimals and 14 in one with fewer, where the fraction
    // would not fit.
    void operator()(const char *c, long double &m) { m = number() + (def(c).scale >= 2 ? 0.25L : 0); }
    void operator()(const char *c, Currency &m)
    {
        // Built from raw units, so no floating-point step comes between the chosen amount and the
        // stored one.
        m = Currency::fromRaw(number() * Currency::Scale + (def(c).scale >= 2 ? 2500 : 0));
    }
    // The joint between the columns is the hard part. With a first column of size 5 the text is
    // "aaaa bc": "aaaa " fills the first and "bc" goes to the second. If the blank at the end of
    // the first were lost, the row would read back as "aaaabc" and the test would fail.
    void spread(const char *a, const char *, QString &m)
    {
        // Full first column ending in a blank, then the second.
        m = QString(def(a).size - 1, QChar('a')) + QStringLiteral(" bc");
        // The text does not use the position, but the step is still taken so that a member split
        // over two columns counts as one position like the others.
        ++at;
    }
};

// Text is quoted, so the word "NULL" differs from a null and trailing blanks are visible. Numbers
// are printed with four decimals whatever their type, so a whole 10 and a decimal 10 both give
// 10.0000.
QString valueText(const db::Value &v)
{
    switch (v.type) {
    case db::ValueType::Null: return QStringLiteral("NULL");
    case db::ValueType::Text: return '"' + v.text + '"';
    case db::ValueType::Date: return v.date().toString(Qt::ISODate);
    default: return QString::number(v.number, 'f', 4);
    }
}

// Gives one string such as IDGOS=7.0000|SUMA=40.0000. A single comparison then covers names, order
// and values, and a failing test prints both rows in full. The names and values are parallel lists
// of equal length.
QString rowText(const records::ColumnValues &row)
{
    QStringList out;
    for (int i = 0; i < row.columns.size(); ++i) out << row.columns[i] + '=' + valueText(row.values[i]);
    return out.join('|');
}

// Hides the row type behind functions, so rows of unrelated types fit in one list and the tests
// can loop over them.
struct Mapping {
    QString table;
    // When true, the layout test also demands that each column of the table be mapped.
    bool wholeRow;
    std::function<QVector<UsedColumn>()> used;
    // Writes a filled row into the table at the path and reads it back:
    // the row written and the row read, as text.
    std::function<std::pair<QString, QString>(const QString &path)> roundTrip;
    // The rows of the table at the path read by a query and by a scan, as text.
    std::function<std::pair<QString, QString>(const QString &path)> scanned;
};

// A row type needs a default constructor, the Table and WholeRow constants, and a columns()
// function that accepts both a const and a changeable row. The lambdas capture nothing, so the
// Mapping can be copied and kept freely.
template <class Row>
Mapping mapping()
{
    Mapping m;
    m.table = QLatin1String(Row::Table);
    m.wholeRow = Row::WholeRow;
    m.used = [] {
        const Row r;
        // A named object, because its list is read after columns() returns. Fill writes into the
        // row itself, so a temporary is enough there.
        Collect c;
        columns(r, c);
        return c.used;
    };
    // Expects an empty table: the row read back is reported only if the select returns exactly
    // one. A second call on the same path still adds its row, but gives "no row" as the text read.
    m.roundTrip = [](const QString &path) {
        Row r;
        columns(r, Fill{*data::layout(QLatin1String(Row::Table))});
        records::insert(testsupport::MoneyFixturePass::pass(), path, r);
        const QVector<Row> back = records::select<Row>(path);
        return std::make_pair(rowText(records::values(testsupport::MoneyFixturePass::pass(), r)),
                              back.size() == 1
                                  ? rowText(records::values(testsupport::MoneyFixturePass::pass(), back[0]))
                                  : QStringLiteral("no row"));
    };
    m.scanned = [](const QString &path) {
        QStringList queried, scanned;
        for (const Row &r : records::select<Row>(path))
            queried << rowText(records::values(testsupport::MoneyFixturePass::pass(), r));
        // The reader needs the data set, which is first available inside the callback. It is
        // therefore built at the first record and used again for the following ones, and on an
        // empty table it is never built.
        std::optional<records::RowReader<Row>> reader;
        records::scanTable(path, [&](db::TDataSet &ds) {
            if (!reader) reader.emplace(ds);
            scanned << rowText(records::values(testsupport::MoneyFixturePass::pass(), reader->read()));
        });
        // One line per row, in the order each way of reading delivers them, so a difference in
        // order fails the comparison too.
        return std::make_pair(queried.join('\n'), scanned.join('\n'));
    };
    return m;
}

// Built once, on the first call, and shared by the tests. A row type added to this list goes
// through the layout, round trip and scan tests with no further code.
const QVector<Mapping> &mappings()
{
    static const QVector<Mapping> all = {
        mapping<records::TaxpayerRecord>(),  mapping<records::DebtRow>(),           mapping<records::BalanceRow>(),
        mapping<records::ExemptionRow>(),    mapping<records::BuildingRow>(),       mapping<records::ReceiptRow>(),
        mapping<records::Receivable>(),      mapping<records::Locality>(),          mapping<records::NoticeRow>(),
        mapping<records::ReceiptLine>(),     mapping<records::DebitRow>(),          mapping<records::CashRow>(),
        mapping<records::VehicleFileRow>(),  mapping<records::SummonsRow>(),        mapping<records::SummonsLineRow>(),
        mapping<records::GarnishmentRow>(),  mapping<records::UndoBalanceRow>(),    mapping<records::UndoDebtRow>(),
        mapping<records::UndoDebitRow>(),    mapping<records::CarriedBalanceRow>(), mapping<records::CancelledLine>(),
        mapping<records::ConfirmationRow>(),
    };
    return all;
}

} // namespace

TEST(Records, EveryMappedColumnIsInItsLayoutWithItsType)
{
    for (const Mapping &m : mappings()) {
        const data::TableLayout *layout = data::layout(m.table);
        // Ends the whole test, because the layout is dereferenced below; mappings later in the
        // list are then not checked.
        ASSERT_TRUE(layout) << m.table.toStdString();
        QStringList seen;
        for (const UsedColumn &u : m.used()) {
            const QString where = m.table + '.' + u.name;
            // Case is ignored, so "Suma" and "SUMA" in one row count as the same column named
            // twice.
            EXPECT_FALSE(seen.contains(u.name, Qt::CaseInsensitive)) << "named twice: " << where.toStdString();
            seen << u.name;
            const int at = layout->indexOf(u.name);
            // There is no column to compare with, so the loop records the failure and goes on to
            // the row's other columns.
            if (at < 0) {
                ADD_FAILURE() << "not in the layout: " << where.toStdString();
                continue;
            }
            const ColumnDef &c = layout->columns[at];
            EXPECT_EQ(c.type, u.type) << where.toStdString();
            // An integer member cannot hold the fraction of a value such as 12.25, so its column
            // must have scale 0.
            if (u.whole) {
                EXPECT_EQ(c.scale, 0) << "a whole number in a column with decimals: " << where.toStdString();
            }
        }
        // A row that maps only part of its table may leave columns out, so the reverse check does
        // not apply to it.
        if (!m.wholeRow) continue;
        for (const ColumnDef &c : layout->columns)
            EXPECT_TRUE(seen.contains(c.name, Qt::CaseInsensitive))
                << "not mapped: " << (m.table + '.' + c.name).toStdString();
    }
}

TEST(Records, RowsReadBackAsWritten)
{
    testsupport::ScratchHome home;
    int n = 0;
    for (const Mapping &m : mappings()) {
        // Two rows may map one table: each gets a folder of its own.
        const QString folder = home.file(QString::number(++n));
        QDir().mkpath(folder);
        const QString path = folder + '/' + m.table;
        data::createTable(*data::layout(m.table), path);
        const auto [written, read] = m.roundTrip(path);
        EXPECT_EQ(read, written) << m.table.toStdString();
    }
}

TEST(Records, ScansReadWhatQueriesReadSkippingDeletedRows)
{
    testsupport::ScratchHome home;
    int n = 0;
    for (const Mapping &m : mappings()) {
        const QString folder = home.file(QString::number(++n));
        QDir().mkpath(folder);
        const QString path = folder + '/' + m.table;
        data::createTable(*data::layout(m.table), path);
        // Both calls fill the row from position 0, so the two records are equal and the one left
        // after the delete has the same text either way. The returned pairs are not needed here.
        m.roundTrip(path);
        m.roundTrip(path);
        {
            // The inner block closes the table before it is read again. The scope object is
            // declared first, so it outlives the table that works under it.
            const testsupport::MoneyFixtureScope fixture;
            db::TTable t;
            t.setTableName(path);
            t.Open();
            t.First();
            t.Delete();
        }
        const auto [queried, scanned] = m.scanned(path);
        EXPECT_EQ(scanned, queried) << m.table.toStdString();
        // Equality alone would also hold if both ways returned the deleted row. No line break
        // means that at most one row came back.
        EXPECT_EQ(scanned.count('\n'), 0) << m.table.toStdString();
    }
}

TEST(Records, APartialReadLeavesTheOtherColumnsNew)
{
    testsupport::ScratchHome home;
    const QString path = home.file(QStringLiteral("Datorii.dbf"));
    data::createTable(*data::layout(QStringLiteral("Datorii.dbf")), path);
    records::DebtRow d;
    d.idgos = 7;
    d.grupa = QStringLiteral("PSI");
    // Stored with real text, so an empty member after the partial read shows that the column was
    // skipped and not merely blank in the table.
    d.denum = QStringLiteral("not read");
    d.suma = 40;
    records::insert(testsupport::MoneyFixturePass::pass(), path, d);
    QVector<records::DebtRow> read;
    std::optional<records::RowReader<records::DebtRow>> reader;
    records::scanTable(path, [&](db::TDataSet &ds) {
        if (!reader) reader.emplace(ds);
        // Only the two named columns are taken from the record; the other members stay as in a new
        // DebtRow.
        read << reader->read(records::ColumnSet<records::DebtRow>{"IDGOS", "SUMA"});
    });
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].idgos, 7);
    EXPECT_EQ(read[0].suma, 40);
    EXPECT_TRUE(read[0].grupa.isEmpty());
    EXPECT_TRUE(read[0].denum.isEmpty());
}

TEST(Records, ColumnSetsCompareOnlyTheirColumns)
{
    records::DebtRow a, b;
    a.suma = 5;
    b.suma = 5;
    b.denum = QStringLiteral("other text"); // not recomputed
    EXPECT_TRUE(a.sameStoredValues(b));
    // Unlike denum, cant belongs to the compared columns, so this one change makes the rows
    // differ.
    b.cant = Currency::fromLei(1);
    EXPECT_FALSE(a.sameStoredValues(b));
    EXPECT_EQ(records::values(testsupport::MoneyFixturePass::pass(), a, records::DebtRow::Recomputed()).columns,
              records::DebtRow::Recomputed().names());
    // A set checks its names when it is built, so one unknown name throws even beside a valid one.
    EXPECT_THROW(records::ColumnSet<records::DebtRow>({"SUMA", "NOPE"}), std::logic_error);
}
