// Our dBASE engine against SQLite on one town: 20,000 taxpayers, 200,000
// debt rows, 80,000 balance rows and 300,000 receipts, the same rows and
// the same indexes in both. Each case runs on both engines; at the end the
// ratio ours/SQLite per case is printed, and the memory the engine holds
// for each table next to the table file's size.
#include "data/TableLayouts.h"
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/BenchSupport.h"
#include "support/TimesReporter.h"
#include "support/records/MoneyFixturePass.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <malloc.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kTaxpayers = 20000;
constexpr int kDebts = 200000;
constexpr int kBalances = 80000;
constexpr int kReceipts = 300000;
constexpr int kUpdates = 1000;

const char *const kVillages[] = {"BIRLOVA", "VALEA MARE", "SAT NOU", "DEALU"};
const char *const kGroups[] = {"Impozit pe cladiri",
                               "Impozit pe teren intravilan",
                               "Impozit pe teren extravilan",
                               "Impozit pe mijloace de transport",
                               "Taxa salubrizare",
                               "Alte taxe",
                               "Amenzi"};

using bench::mix;

// The value of one column of one generated row; key columns are given.
db::Value cellOf(const data::ColumnDef &c, int row, const std::map<QString, double> &keys)
{
    auto k = keys.find(c.name.toUpper());
    if (k != keys.end()) return db::Value::fromNumber(k->second);
    const quint32 h = mix(quint32(row) * 131u + quint32(qHash(c.name)));
    const QString n = c.name.toUpper();
    switch (c.type) {
    case data::ColumnDef::Date:
        return db::Value::fromDate(QDate(2018 + int(h % 5), 1 + int(h >> 8) % 12, 1 + int(h >> 16) % 28));
    case data::ColumnDef::Decimal: {
        const double top = c.size >= 6 ? 50000 : 9;
        return db::Value::fromNumber(double(h % quint32(top)) - (n == "REST" || n == "DEPOZ" ? 5000 : 0));
    }
    case data::ColumnDef::Char: break;
    }
    QString t;
    if (n == "SATUL") t = kVillages[h % 4];
    else if (n == "GRUPA") t = kGroups[h % 7];
    else if (n == "TIP") t = c.size == 1 ? QString(QChar("AMCOV"[h % 5])) : (h % 5 ? "FIZICA" : "JURIDICA");
    else if (n == "INCANUME") t = h % 3 ? "CASIER" : "ADMIN";
    else if (n == "ROL") t = QString::number(row % kTaxpayers + 1);
    else t = QStringLiteral("%1 %2").arg(n.left(4)).arg(h % 100000);
    return db::Value::fromText(t.left(c.size));
}

struct Town {
    QString folder;
    db::Engine engine;
    sqlite3 *lite = nullptr;
    QString liteFile;

    QString path(const char *table) const { return folder + "/" + table; }

    void lite_exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(lite, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s in %s\n", err, sql);
            std::abort();
        }
    }

    // Writes the table in both engines with the rows the key function gives.
    template <typename Keys>
    void build(const char *file, int count, Keys keys)
    {
        const data::TableLayout &layout = *data::layout(file);
        QVector<db::FieldDef> fields;
        QStringList liteCols, marks;
        for (const data::ColumnDef &c : layout.columns) {
            fields.append({c.name, c.dbfType(), c.dbfWidth(), c.dbfDecimals()});
            liteCols << c.name + " " + c.sqlType();
            marks << "?";
        }
        const QString name = QFileInfo(file).baseName();
        lite_exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, liteCols.join(", ")).toUtf8().constData());
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(lite,
                           QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, marks.join(",")).toUtf8().constData(),
                           -1, &ins, nullptr);
        auto t = db::DbfTable::create(path(file), fields);
        t->beginWrite();
        lite_exec("BEGIN");
        QVector<db::Value> values(layout.columns.size());
        QVector<QVector<db::Value>> rows; // written in blocks of one write each
        for (int r = 0; r < count; ++r) {
            const std::map<QString, double> k = keys(r);
            for (int i = 0; i < layout.columns.size(); ++i) {
                values[i] = cellOf(layout.columns[i], r, k);
                const db::Value &v = values[i];
                if (v.type == db::ValueType::Number) sqlite3_bind_double(ins, i + 1, v.number);
                else if (v.type == db::ValueType::Date)
                    sqlite3_bind_text(ins, i + 1, v.date().toString("yyyy-MM-dd").toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
                else sqlite3_bind_text(ins, i + 1, v.text.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            rows.append(values);
            if (rows.size() == 20000) {
                t->appendAll(rows);
                rows.clear();
            }
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        lite_exec("COMMIT");
        t->appendAll(rows);
        t->commitWrite();
        sqlite3_finalize(ins);
    }

    Town()
    {
        const testsupport::MoneyFixtureScope fixture; // Datorii and SoldCalc, past the money store
        folder = bench::scratchFolder("engine");
        engine.setPrivateFolder(folder);
        engine.setDataFolder(folder); // journaled, as SQLite's
        liteFile = folder + "/town.sqlite";
        sqlite3_open(liteFile.toUtf8().constData(), &lite);
        // Both engines survive a killed process, neither waits for the disk.
        lite_exec("PRAGMA synchronous = OFF");
        lite_exec("PRAGMA case_sensitive_like = ON");
        build("Gospodar.dbf", kTaxpayers, [](int r) { return std::map<QString, double>{{"IDGOS", r + 1}}; });
        build("Datorii.dbf", kDebts, [](int r) {
            return std::map<QString, double>{{"IDDAT", r + 1}, {"IDGOS", mix(r) % kTaxpayers + 1}};
        });
        // A few taxpayers without balances and balances of gone taxpayers,
        // so that the full join has both kinds of unmatched rows.
        build("SoldCalc.dbf", kBalances, [](int r) {
            return std::map<QString, double>{{"IDRES", r + 1},
                                             {"IDGOS", r % 4 == 3 ? kTaxpayers + 1 + r % 500 : r / 4 + 1}};
        });
        build("Chitante.dbf", kReceipts, [](int r) {
            return std::map<QString, double>{{"IDCHIT", r + 1}, {"IDGOS", mix(r + 7) % kTaxpayers + 1}, {"IDANUL", 0}};
        });
        lite_exec("CREATE INDEX GospodarIdgos ON Gospodar (IDGOS)");
        lite_exec("CREATE INDEX DatoriiIdgos ON Datorii (IDGOS)");
        lite_exec("CREATE INDEX DatoriiIddat ON Datorii (IDDAT)");
        lite_exec("CREATE INDEX SoldCalcIdgos ON SoldCalc (IDGOS)");
        lite_exec("CREATE INDEX ChitanteIdgos ON Chitante (IDGOS)");
        lite_exec("ANALYZE");
        addIndex(engine, "Gospodar.dbf", "IDGOS");
        addIndex(engine, "Datorii.dbf", "IDGOS");
        addIndex(engine, "Datorii.dbf", "IDDAT");
        addIndex(engine, "SoldCalc.dbf", "IDGOS");
        addIndex(engine, "Chitante.dbf", "IDGOS");
    }
    ~Town() { sqlite3_close(lite); }

    void addIndex(db::Engine &e, const char *file, const char *column)
    {
        auto t = e.writableTable(path(file));
        t->addIndex(t->fieldIndex(column));
    }

    QString sql(const QString &text) const
    {
        QString s = text;
        for (const char *t : {"Gospodar", "Datorii", "SoldCalc", "Chitante"})
            s.replace(QStringLiteral("{%1}").arg(t), QStringLiteral("\"%1/%2.dbf\"").arg(folder, t));
        return s;
    }
    static QString liteSql(const QString &text)
    {
        QString s = text;
        for (const char *t : {"Gospodar", "Datorii", "SoldCalc", "Chitante"})
            s.replace(QStringLiteral("{%1}").arg(t), t);
        return s;
    }
};

Town &town()
{
    static Town t;
    return t;
}

// Runs a statement on SQLite reading every column of every row, as our
// engine does when it hands back a result set.
qint64 liteRun(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    qint64 rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            else benchmark::DoNotOptimize(sqlite3_column_double(st, i));
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_finalize(st);
    return rows;
}

qint64 oursRun(db::Engine &e, const QString &sql)
{
    const db::ResultSet rs = db::execute(e, sql);
    return rs.isQuery ? rs.rows.size() : rs.rowsAffected;
}

enum Side { Ours, Lite };

// One case: a statement (with %1 replaced per iteration when given) on one side.
void runCase(benchmark::State &state, Side side, const char *text, int keyRange)
{
    Town &t = town();
    const QString ours = t.sql(QString::fromUtf8(text));
    const QString lite = Town::liteSql(QString::fromUtf8(text));
    quint32 i = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const QString key = QString::number(keyRange ? mix(++i) % quint32(keyRange) + 1 : 0);
        rows += side == Ours ? oursRun(t.engine, keyRange ? ours.arg(key) : ours)
                             : liteRun(t.lite, keyRange ? lite.arg(key) : lite);
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

const char *kLookup = "SELECT * FROM {Datorii} WHERE IDGOS=%1";
const char *kGroupBy =
    "SELECT IDGOS, SUM(REST-REDUC) AS TREST, COUNT(*) AS NR FROM {Datorii} WHERE REST>0 "
    "GROUP BY IDGOS HAVING SUM(REST-REDUC)>20000";
const char *kFullJoin =
    "SELECT B.ROL, B.NUMEP, A.GRUPA, A.DATORI - A.DEPOZI AS LR, A.SUMA AS CURENT "
    "FROM {SoldCalc} A FULL JOIN {Gospodar} B ON A.IDGOS=B.IDGOS";

void BM_Lookup_Ours(benchmark::State &s) { runCase(s, Ours, kLookup, kTaxpayers); }
void BM_Lookup_SQLite(benchmark::State &s) { runCase(s, Lite, kLookup, kTaxpayers); }
void BM_GroupByHaving_Ours(benchmark::State &s) { runCase(s, Ours, kGroupBy, 0); }
void BM_GroupByHaving_SQLite(benchmark::State &s) { runCase(s, Lite, kGroupBy, 0); }
void BM_FullJoin_Ours(benchmark::State &s) { runCase(s, Ours, kFullJoin, 0); }
void BM_FullJoin_SQLite(benchmark::State &s) { runCase(s, Lite, kFullJoin, 0); }

// 1,000 single-row UPDATEs by key, each its own atomic statement.
void updates(benchmark::State &state, Side side)
{
    Town &t = town();
    const char *text = "UPDATE {Datorii} SET SUMA2=SUMA2+1, REST=REST-1 WHERE IDDAT=%1";
    const QString ours = t.sql(QString::fromUtf8(text));
    const QString lite = Town::liteSql(QString::fromUtf8(text));
    // The town's debt lines are a fixture's, written past the money store.
    const testsupport::MoneyFixtureScope fixture;
    quint32 i = 0;
    for (auto _ : state) {
        for (int k = 0; k < kUpdates; ++k) {
            const QString key = QString::number(mix(++i) % kDebts + 1);
            if (side == Ours) oursRun(t.engine, ours.arg(key));
            else liteRun(t.lite, lite.arg(key));
        }
    }
    state.counters["statements"] = kUpdates;
}
void BM_Updates1000_Ours(benchmark::State &s) { updates(s, Ours); }
void BM_Updates1000_SQLite(benchmark::State &s) { updates(s, Lite); }

// The first query on a table not yet opened: a fresh engine (or connection)
// per iteration. "Scan" filters on a column no index covers; "Lookup" asks
// for one taxpayer's receipts, which SQLite finds through its stored index
// and we through the index an earlier session stored beside the table.
void firstQuery(benchmark::State &state, Side side, const char *text, bool earlierLookups = false)
{
    Town &t = town();
    const QString ours = t.sql(QString::fromUtf8(text));
    const QString lite = Town::liteSql(QString::fromUtf8(text));
    if (side == Ours && earlierLookups) {
        // The earlier session: its second lookup builds the index and stores it.
        db::Engine earlier;
        earlier.setPrivateFolder(t.folder);
        earlier.setDataFolder(t.folder);
        for (int k = 0; k < 2; ++k) oursRun(earlier, ours.arg(k + 1));
    }
    quint32 i = 0;
    for (auto _ : state) {
        const QString sql = (side == Ours ? ours : lite).arg(mix(++i) % kTaxpayers + 1);
        if (side == Ours) {
            db::Engine fresh;
            fresh.setPrivateFolder(t.folder);
            fresh.setDataFolder(t.folder);
            oursRun(fresh, sql);
        } else {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(t.liteFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            liteRun(db, sql);
            sqlite3_close(db);
        }
    }
}
const char *kFirstScan =
    "SELECT SERIA, NR, DATAI, TOTAL FROM {Chitante} WHERE INCANUME=\"ADMIN\" AND TOTAL>49990 AND IDGOS<>%1";
const char *kFirstLookup = "SELECT * FROM {Chitante} WHERE IDGOS=%1";
void BM_FirstQueryScan_Ours(benchmark::State &s) { firstQuery(s, Ours, kFirstScan); }
void BM_FirstQueryScan_SQLite(benchmark::State &s)
{
    firstQuery(s, Lite, QString(kFirstScan).replace("\"ADMIN\"", "'ADMIN'").toUtf8().constData());
}
void BM_FirstQueryLookup_Ours(benchmark::State &s) { firstQuery(s, Ours, kFirstLookup, true); }
void BM_FirstQueryLookup_SQLite(benchmark::State &s) { firstQuery(s, Lite, kFirstLookup); }

BENCHMARK(BM_Lookup_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup_SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupByHaving_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByHaving_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullJoin_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullJoin_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Updates1000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Updates1000_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstQueryScan_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstQueryScan_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstQueryLookup_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstQueryLookup_SQLite)->Unit(benchmark::kMillisecond);

using RatioReporter = bench::TimesReporter;

struct Memory {
    qint64 heapKiB = 0;
    qint64 fileKiB = 0;
};

// Heap in use (malloc's count, so freed blocks kept by malloc do not hide
// new ones) and resident pages of mapped files.
Memory memoryNow()
{
    Memory m;
    m.heapKiB = qint64(mallinfo2().uordblks + mallinfo2().hblkhd) / 1024;
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return m;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("RssFile:")) m.fileKiB = line.mid(8).trimmed().split(' ').first().toLongLong();
    return m;
}

// The memory a fresh engine holds for one table after a full scan and an
// index build: heap (indexes, descriptors) and mapped file pages, next to
// the file's size.
void reportMemory(Town &t)
{
    std::printf("\nMemory per table (fresh engine, after a full scan and an index on IDGOS):\n");
    std::printf("%-14s %10s %10s %10s %8s\n", "table", "file KiB", "heap KiB", "mapped KiB", "total/file");
    for (const char *file : {"Gospodar.dbf", "Datorii.dbf", "SoldCalc.dbf", "Chitante.dbf"}) {
        const qint64 fileKiB = QFileInfo(t.path(file)).size() / 1024;
        const Memory before = memoryNow();
        {
            db::Engine fresh;
            oursRun(
                fresh,
                t.sql(QStringLiteral("SELECT COUNT(*) FROM {%1} WHERE ROL<>\"x\"").arg(QFileInfo(file).baseName())));
            auto table = fresh.writableTable(t.path(file));
            table->addIndex(table->fieldIndex("IDGOS"));
            const Memory after = memoryNow();
            const qint64 heap = after.heapKiB - before.heapKiB, mapped = after.fileKiB - before.fileKiB;
            std::printf("%-14s %10lld %10lld %10lld %8.2f\n", file, (long long)fileKiB, (long long)heap,
                        (long long)mapped, double(heap + mapped) / double(qMax<qint64>(1, fileKiB)));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // As SQLite's "synchronous = OFF" above: our engine skips its syncs too.
    qputenv("BIRLOVA_DB_NOSYNC", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QElapsedTimer timer;
    timer.start();
    Town &t = town();
    std::printf("town written in both engines in %lld ms (%d taxpayers, %d debts, %d balances, %d receipts)\n",
                (long long)timer.elapsed(), kTaxpayers, kDebts, kBalances, kReceipts);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The cases with a target; the others are kept no worse than before.
    const std::map<std::string, double> targets = {
        {"FirstQueryLookup", 1.5}, {"FirstQueryScan", 1.0}, {"FullJoin", 1.0}};
    std::printf("\nRatio ours/SQLite:\n");
    for (const auto &[name, ours] : reporter.times) {
        const auto cut = name.rfind("_Ours");
        if (cut == std::string::npos) continue;
        auto lite = reporter.times.find(name.substr(0, cut) + "_SQLite" + name.substr(cut + 5));
        if (lite == reporter.times.end()) continue;
        const std::string kind = name.substr(3, cut - 3);
        const auto target = targets.find(kind);
        if (target == targets.end()) std::printf("%-28s %8.2f\n", kind.c_str(), ours / lite->second);
        else std::printf("%-28s %8.2f  (target at most %.1f)\n", kind.c_str(), ours / lite->second, target->second);
    }
    reportMemory(t);
    std::printf("peak memory of the run: %zu KiB\n", bench::peakMemoryKiB());
    benchmark::Shutdown();
    return 0;
}
