// Durable single-row UPDATEs, each a statement of its own by an indexed key
// on a table of 20,000 rows, and durable one-row INSERTs (an activity log's
// lines) on the same table: ours (the change lasts once the statement
// returns: the journal, which declares what the statement leaves in the
// table, synced before the table is written, and the table synced; a
// journal found again beside a table holding that is removed unapplied, so
// its emptying needs no sync) against SQLite with a rollback journal at
// "synchronous = EXTRA" (the journal's removal synced with its folder: the
// change lasts once the statement returns, as ours) and at "FULL" (the
// journal's removal not synced: a power cut right after may take the change
// back, as ours did before it synced the emptied journal). The target: ours
// at most 0.5x SQLite's time at EXTRA. The table lies on the disk of the
// temporary folder; every sync reaches it.
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/BenchSupport.h"
#include "support/TimesReporter.h"
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kRows = 20000;
constexpr int kUpdates = 200;

using bench::mix;

void liteExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        std::abort();
    }
}

// The same rows in both: a key, an amount and a name.
struct Tables {
    QString folder = bench::scratchFolder("durable");
    db::Engine engine;
    QString table = folder + "/Randuri.dbf";

    Tables()
    {
        engine.setPrivateFolder(folder);
        engine.setDataFolder(folder); // journaled and synced, as SQLite's
        auto t = db::DbfTable::create(table, {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 12, 2}, {"DENUM", 'C', 40, 0}});
        t->beginWrite();
        QVector<QVector<db::Value>> rows;
        for (int r = 0; r < kRows; ++r)
            rows.append({db::Value::fromNumber(r + 1), db::Value::fromNumber(double(mix(quint32(r)) % 50000)),
                         db::Value::fromText(QStringLiteral("Taxa %1").arg(r))});
        t->appendAll(rows);
        t->commitWrite();
        t.reset();
        auto w = engine.writableTable(table);
        w->addIndex(w->fieldIndex("IDDAT"));
    }

    // A SQLite file of the same rows at the sync level given.
    QString lite(const char *synchronous) const
    {
        const QString file = folder + "/" + synchronous + ".sqlite";
        if (QFile::exists(file)) return file;
        sqlite3 *db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        liteExec(db, "CREATE TABLE Randuri (IDDAT INTEGER, SUMA REAL, DENUM TEXT)");
        liteExec(db, "BEGIN");
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Randuri VALUES (?, ?, ?)", -1, &ins, nullptr);
        for (int r = 0; r < kRows; ++r) {
            sqlite3_bind_int(ins, 1, r + 1);
            sqlite3_bind_double(ins, 2, double(mix(quint32(r)) % 50000));
            sqlite3_bind_text(ins, 3, QStringLiteral("Taxa %1").arg(r).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        liteExec(db, "COMMIT");
        liteExec(db, "CREATE INDEX RanduriIddat ON Randuri (IDDAT)");
        sqlite3_close(db);
        return file;
    }
};

Tables &tables()
{
    static Tables t;
    return t;
}

// Each statement names the number it is given.
void ours(benchmark::State &state, const QString &statement)
{
    Tables &t = tables();
    quint32 i = 0;
    for (auto _ : state)
        for (int k = 0; k < kUpdates; ++k) db::execute(t.engine, statement.arg(t.table).arg(mix(++i) % kRows + 1));
    state.counters["statements"] = kUpdates;
}
void BM_DurableUpdates_Ours(benchmark::State &s)
{
    ours(s, QStringLiteral("UPDATE \"%1\" SET SUMA=SUMA+1 WHERE IDDAT=%2"));
}
void BM_DurableInserts_Ours(benchmark::State &s)
{
    ours(s, QStringLiteral("INSERT INTO \"%1\" VALUES (%2, 1, 'Linie')"));
}

void lite(benchmark::State &state, const char *synchronous, const char *statement)
{
    sqlite3 *db = nullptr;
    sqlite3_open(tables().lite(synchronous).toUtf8().constData(), &db);
    liteExec(db, "PRAGMA journal_mode = DELETE");
    liteExec(db, (std::string("PRAGMA synchronous = ") + synchronous).c_str());
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, statement, -1, &st, nullptr);
    quint32 i = 0;
    for (auto _ : state)
        for (int k = 0; k < kUpdates; ++k) {
            sqlite3_bind_int(st, 1, int(mix(++i) % kRows + 1));
            if (sqlite3_step(st) != SQLITE_DONE) std::abort();
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["statements"] = kUpdates;
}
constexpr const char *kLiteUpdate = "UPDATE Randuri SET SUMA=SUMA+1 WHERE IDDAT=?";
constexpr const char *kLiteInsert = "INSERT INTO Randuri VALUES (?, 1, 'Linie')";
void BM_DurableUpdates_SQLiteExtra(benchmark::State &s) { lite(s, "EXTRA", kLiteUpdate); }
void BM_DurableUpdates_SQLiteFull(benchmark::State &s) { lite(s, "FULL", kLiteUpdate); }
void BM_DurableInserts_SQLiteExtra(benchmark::State &s) { lite(s, "EXTRA", kLiteInsert); }
void BM_DurableInserts_SQLiteFull(benchmark::State &s) { lite(s, "FULL", kLiteInsert); }

// Timed by the clock: a sync waits for the disk, not on the processor.
BENCHMARK(BM_DurableUpdates_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DurableUpdates_SQLiteExtra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DurableUpdates_SQLiteFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DurableInserts_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DurableInserts_SQLiteExtra)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DurableInserts_SQLiteFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Every sync made, as the program makes them on the data folder.
    qunsetenv("BIRLOVA_DB_NOSYNC");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A case's time per iteration, its name without what the runner adds ("/real_time").
    const auto time = [&](const std::string &name) {
        for (const auto &[run, t] : reporter.times)
            if (run.substr(0, run.find('/')) == name) return t;
        return 0.0;
    };
    for (const std::string kind : {"Updates", "Inserts"})
        for (const std::string lite : {"SQLiteExtra", "SQLiteFull"}) {
            const double ours = time("BM_Durable" + kind + "_Ours"), theirs = time("BM_Durable" + kind + "_" + lite);
            if (ours > 0 && theirs > 0) std::printf("%s, ours / %s: %.2f\n", kind.c_str(), lite.c_str(), ours / theirs);
        }
    const double ours = time("BM_DurableUpdates_Ours");
    if (ours > 0 && time("BM_DurableUpdates_SQLiteExtra") > 0)
        std::printf("target: ours at most 0.50 of SQLite at EXTRA: %s\n",
                    ours / time("BM_DurableUpdates_SQLiteExtra") <= 0.5 ? "met" : "NOT met");
    return 0;
}
