// Scratch data folder for the tests of the subsystems over the data folder.
#include "support/datafolder/DataFolderFixture.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/TableRows.h"

namespace testsupport {

// The members home and day are built before this body, so the folders are set up with the scratch
// environment already in place. The engine and the settings are shared by the whole process, hence
// closing and resetting what an earlier test left.
DataFolderFixture::DataFolderFixture()
{
    core::initFolders();
    db::Engine::global().closeAll();
    for (const data::TableLayout &t : data::dataFolderTables()) data::createIfMissing(core::folders().data, t.fileName);
    settings().resetToDefaults();
    // Has to follow the reset, which would otherwise have the last word on it.
    settings().NoLateIncreases = false;
}

// This body runs before home is destroyed, so the tables are closed while their folder still
// exists.
DataFolderFixture::~DataFolderFixture()
{
    db::Engine::global().closeAll();
    settings().resetToDefaults();
}

// The result is quoted for use inside SQL; it is not a path to open a file with.
QString DataFolderFixture::path(const QString &file) { return db::quote(core::dataFile(file)); }

void DataFolderFixture::exec(const QString &sql) { testsupport::exec(sql); }

// Columns, marks and parameters are added in one pass, so the n-th "?" belongs to the n-th column.
// The map goes by key: SUMA and IDGOS give "(IDGOS, SUMA) VALUES (?, ?)". At least one column is
// needed.
void DataFolderFixture::insert(const QString &file, const QMap<QString, db::Value> &values)
{
    db::TQuery q;
    QStringList cols, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        marks << "?";
        q.Params.Add(it.value());
    }
    q.SQL.Add("INSERT INTO " + path(file) + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")");
    q.ExecSQL();
}

// The parameters are bound by position, so their order below must stay that of the column list.
// percents is keyed by column name; a column left out is 0, and any NOTAX other than 0 is written
// as "DA".
qint64 DataFolderFixture::addTaxpayer(const QString &name, const QString &rol, const QString &village,
                                      const QString &tip, const QMap<QString, double> &percents)
{
    // The counter is shared with the money rows: after a first taxpayer with id 1, a balance gets
    // 2. Ids therefore do not start at 1 in each table.
    const qint64 id = m_nextId++;
    db::TQuery q;
    q.SQL.Add("INSERT INTO " + path("Gospodar.dbf")
              + " (IDGOS, SATUL, ROL, NUMEP, CNP, TIP, SCCLAD, SCCC, SCTI, SCAUTO, SCTE, NOTAX) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.Params.Add(db::Value::fromNumber(id));
    q.Params.Add(db::Value::fromText(village));
    q.Params.Add(db::Value::fromText(rol));
    q.Params.Add(db::Value::fromText(name));
    q.Params.Add(db::Value::fromText("1234567890123"));
    q.Params.Add(db::Value::fromText(tip));
    for (const char *c : {"SCCLAD", "SCCC", "SCTI", "SCAUTO", "SCTE"})
        q.Params.Add(db::Value::fromNumber(percents.value(c, 0)));
    q.Params.Add(db::Value::fromText(percents.value("NOTAX", 0) ? "DA" : "NU"));
    q.ExecSQL();
    // setPage only updates, so each page needs its row from here. Pag2.dbf is not among them: its
    // rows come from addBuilding.
    for (const char *f : {"Pag1.dbf", "Pag4.dbf", "Pag5.dbf", "Pag6.dbf", "Pag7.dbf", "Pag8.dbf"})
        exec("INSERT INTO " + path(f) + " (IDGOS) VALUES (" + QString::number(id) + ")");
    return id;
}

// Works on the row addTaxpayer made for this idgos. values must name at least one column, or the
// SET list is empty.
void DataFolderFixture::setPage(const QString &file, qint64 idgos, const QMap<QString, double> &values)
{
    QStringList sets;
    db::TQuery q;
    for (auto it = values.begin(); it != values.end(); ++it) {
        sets << it.key() + "=?";
        q.Params.Add(db::Value::fromNumber(it.value()));
    }
    q.SQL.Add("UPDATE " + path(file) + " SET " + sets.join(", ") + " WHERE IDGOS=" + QString::number(idgos));
    q.ExecSQL();
}

qint64 DataFolderFixture::addBuilding(qint64 idgos, const QMap<QString, db::Value> &values)
{
    // Static, so it runs on from test to test in the same process: only the first building of the
    // run gets 100. Use the returned id, not a fixed number.
    static qint64 nextClad = 100;
    const qint64 id = nextClad++;
    // clang-format off
    QMap<QString, db::Value> v = {
        {"IDGOS", db::Value::fromNumber(idgos)}, {"IDCLAD", db::Value::fromNumber(id)},
        {"IDMANUAL", db::Value::fromNumber(id)}, {"TIPC", db::Value::fromText("R")},
        {"ACTAGR", db::Value::fromText("NU")}, {"DATAEVAL", db::Value::fromDate(QDate(2000, 1, 1))},
        {"VALOAREN", db::Value::fromNumber(0)}, {"DESTINATIE", db::Value::fromNumber(1)},
        {"APT8", db::Value::fromText("NU")}, {"ZONA", db::Value::fromText("A")},
        {"RANG", db::Value::fromNumber(2)}, {"SUPRAFD", db::Value::fromNumber(0)},
        {"ANUL", db::Value::fromNumber(1980)}, {"CODMAT", db::Value::fromNumber(0)},
        {"CUUTIL", db::Value::fromText("DA")}, {"VALOAREJR", db::Value::fromNumber(0)},
        {"DATADOB", db::Value::fromDate(QDate(2010, 5, 1))}, {"DATAIN", db::Value::fromDate(QDate(2010, 5, 1))},
        {"DATAVANZ", db::Value::fromDate(QDate(1900, 1, 1))}, {"DATAOUT", db::Value::fromDate(QDate(1900, 1, 1))},
        {"ADRESA", db::Value::fromText("Str. Morii 5")}};
    // clang-format on
    for (auto it = values.begin(); it != values.end(); ++it) v[it.key()] = it.value();
    // By now the caller's values have replaced the defaults of the same name. The id returned is
    // still the counter's, so leave IDCLAD out of values when you need it.
    insert("Pag2.dbf", v);
    return id;
}

namespace {

// Appends a row of the data folder's table of Row; returns its id.
template <class Row>
qint64 appendMoneyRow(const char *idColumn, qint64 &nextId, qint64 idgos, const QString &group, Columns values,
                      Write how)
{
    const QString id = QLatin1String(idColumn);
    // An id the caller names is kept and the counter stays where it is. values is a copy, so
    // adding the id does not change the caller's map.
    if (how == Write::WholeRow && !values.contains(id)) values.insert(id, nextId++);
    appendRow<Row>(core::dataFile<Row>(), idgos, group, values, how);
    // With Write::NamedOnly and no id among the values, this gives 0.
    return values.value(id).toLongLong();
}

} // namespace

qint64 DataFolderFixture::addBalance(qint64 idgos, const QString &group, const Columns &values, Write how)
{
    return appendMoneyRow<records::BalanceRow>("IDRES", m_nextId, idgos, group, values, how);
}

qint64 DataFolderFixture::addDebt(qint64 idgos, const QString &group, const Columns &values, Write how)
{
    return appendMoneyRow<records::DebtRow>("IDDAT", m_nextId, idgos, group, values, how);
}

qint64 DataFolderFixture::addDebit(qint64 idgos, const QString &group, const Columns &values, Write how)
{
    return appendMoneyRow<records::DebitRow>("IDDEB", m_nextId, idgos, group, values, how);
}

// Each call without IDCHIT takes a new number; to put several lines under one IDCHIT, name it in
// values.
qint64 DataFolderFixture::addReceipt(qint64 idgos, const QString &group, const Columns &values, Write how)
{
    return appendMoneyRow<records::ReceiptLine>("IDCHIT", m_nextId, idgos, group, values, how);
}

// where and order go into the statement as they stand, and an empty one drops its clause.
QStringList DataFolderFixture::dump(const QString &file, const QString &columns, const QString &where,
                                    const QString &order)
{
    db::TQuery q;
    q.SQL.Add("SELECT " + columns + " FROM " + path(file) + (where.isEmpty() ? QString() : " WHERE " + where)
              + (order.isEmpty() ? QString() : " ORDER BY " + order));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        // The names come from the result's fields, not from the text of columns.
        for (int i = 0; i < q.FieldCount(); ++i) cells << q.Fields(i).FieldName() + "=" + q.Fields(i).AsString();
        out << cells.join("|");
    }
    return out;
}

int DataFolderFixture::count(const QString &file, const QString &where)
{
    // Takes the plain path, not path(file), because countRows quotes it itself.
    return testsupport::countRows(core::dataFile(file), where);
}

} // namespace testsupport
