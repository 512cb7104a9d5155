// Table creation, packing, restructuring and the village list.
#include "data/TableMaintenance.h"
#include "data/records/MoneyPass.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace data {

// How long a table another workstation has just made may take to show its
// header.
constexpr int HeaderWaitMs = 1000;

static void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

void createTable(const TableLayout &layout, const QString &path) { exec(createTableSql(layout, path)); }

namespace {

// Opens the table at the path, waiting a short while for its header: its
// maker (another workstation) writes it just after making the file.
void waitForHeader(const QString &path)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            db::Engine::global().table(path);
            return;
        } catch (const db::DbError &) {
            if (waited.elapsed() > HeaderWaitMs) throw;
        }
        QThread::msleep(2);
    }
}

} // namespace

bool tableIsThere(const TableLayout &layout, const QString &path)
{
    if (!platform::existsNoCase(path)) return false;
    // Made before, or by another workstation just now, whose header may not
    // all be written yet: a file shorter than the header is waited for, a
    // whole one used as it is.
    const qint64 header = 32 + 32 * qint64(layout.columns.size()) + 1;
    if (QFileInfo(platform::resolvePath(path)).size() < header) waitForHeader(path);
    return true;
}

bool createTableIfMissing(const TableLayout &layout, const QString &path)
{
    if (tableIsThere(layout, path)) return false;
    try {
        createTable(layout, path);
        return true;
    } catch (const db::DbError &) {
        // A create that fails removes what it made: a file there now is the
        // table another workstation made meanwhile.
        if (!platform::existsNoCase(path)) throw;
    }
    waitForHeader(path);
    return false;
}

bool createIfMissing(const QString &folder, const QString &fileName)
{
    const TableLayout *l = layout(fileName);
    return l && createTableIfMissing(*l, folder + '/' + l->fileName);
}

void CreateBuildingsTable(const QString &path) { createTable(*layout("Pag2.dbf"), path); }
void CreatePag6Table(const QString &path) { createTable(*layout("Pag6.dbf"), path); }
void CreateDebtsTable(const QString &path) { createTable(*layout("Datorii.dbf"), path); }
void CreateReceiptsTable(const QString &path) { createTable(*layout("Chitante.dbf"), path); }
void CreateSummonsDetailTable(const QString &path) { createTable(*layout("SomDet.dbf"), path); }

void DropProductionIndex(const QString &path) { db::Engine::dropProductionIndex(path); }

bool DropWorkTable(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) return true;
    db::Engine &engine = db::Engine::global();
    try {
        engine.dropTable(path);
    } catch (const std::exception &) {
        // What the engine cannot open as a table goes as a file; a table it
        // refuses to drop (a guarded one) stays, refused the same way.
        try {
            engine.removeTableFile(path);
        } catch (const std::exception &) {
        }
    }
    return !QFileInfo::exists(path);
}

void PackTable(const QString &path)
{
    const QString p = platform::resolvePath(path);
    DropProductionIndex(p);
    db::Engine::global().packTable(p);
}

void AddIndex(const QString &path, const QString &column)
{
    db::TTable t;
    t.setTableName(platform::resolvePath(path));
    t.setExclusive(true);
    t.Open();
    t.AddIndex(column, column);
    t.Close();
}

db::FieldDef GetFieldDescriptor(const QString &path, const QString &column)
{
    // Reading the header needs no exclusive use: a workstation that has the
    // table open on a shared folder must not stop another one's start-up.
    db::TTable t;
    t.setTableName(platform::resolvePath(path));
    t.Open();
    const db::FieldDef d = t.GetFieldDescriptor(column);
    t.Close();
    return d;
}

void RestructureField(const QString &path, const QString &column, const db::FieldDef &def)
{
    db::TTable t;
    t.setTableName(platform::resolvePath(path));
    t.setExclusive(true);
    t.Open();
    t.RestructureField(column, def);
    t.Close();
}

static QStringList distinctValues(const QString &path, const QString &column)
{
    QStringList out;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT %1 FROM %2").arg(column, db::quote(path)));
    q.SQL.Add(QStringLiteral("GROUP BY %1").arg(column));
    q.SQL.Add(QStringLiteral("ORDER BY %1").arg(column));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString v = q.FieldByName(column).AsString().trimmed();
        if (!v.isEmpty() && !out.contains(v)) out << v;
    }
    q.Close();
    return out;
}

QStringList villageList(const QString &folder)
{
    QStringList list =
        distinctValues(platform::resolveIn(folder, QStringLiteral("Gospodar.dbf")), QStringLiteral("SATUL"));
    const QString zones = platform::resolveIn(folder, QStringLiteral("DefZone.dbf"));
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT LOCALIT FROM %1 ORDER BY LOCALIT").arg(db::quote(zones)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString v = q.FieldByName(QStringLiteral("LOCALIT")).AsString();
        if (!v.trimmed().isEmpty() && !list.contains(v)) list << v;
    }
    return list;
}

void DeleteOrphanRows(const QString &folder, const QStringList &villages)
{
    // An empty list means nothing is known yet (a new data folder, a failed
    // read): deleting would empty the tables.
    if (villages.isEmpty()) return;
    // One of the two writers of the money tables besides their store
    // (records/MoneyPass.h says why).
    const records::MoneyPass pass;
    const records::MoneyScope writes(pass);
    for (const char *table : {"Datorii.dbf", "SoldCalc.dbf"}) {
        db::TQuery q;
        q.SQL.Add(QStringLiteral("DELETE FROM %1").arg(db::quote(platform::resolveIn(folder, table))));
        q.SQL.Add(QStringLiteral("WHERE SATUL<>\"\" AND ROL<>\"\""));
        for (const QString &v : villages) q.SQL.Add(QStringLiteral("AND SATUL<>%1").arg(db::quote(v)));
        q.ExecSQL();
    }
}

qint64 maxValue(const QString &tablePath, const QString &column)
{
    const QString p = platform::resolvePath(tablePath);
    if (!QFileInfo::exists(p)) return 0;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT MAX(%1) AS XX FROM %2").arg(column, db::quote(p)));
    q.Open();
    q.First();
    const double v = q.Eof() ? 0 : q.FieldByName(QStringLiteral("XX")).AsFloat();
    return std::isfinite(v) ? qint64(std::llround(v)) : 0;
}

bool isEmptyTable(const QString &tablePath)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(db::quote(platform::resolvePath(tablePath))));
    q.Open();
    q.First();
    return q.Eof() || q.FieldByName(QStringLiteral("N")).AsInteger() == 0;
}

} // namespace data
