// The statements that find their rows through an index (SELECT, UPDATE of
// one column or several, DELETE) read those records from the file: a run
// of them over a large table brings none of its pages into the process,
// writes what it should, keeps the index right when the key itself
// changes, and refuses a table another program cut short.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace db;

namespace {

constexpr int kRecords = 1 << 16; // 16 to a key, 16 MiB
constexpr int kPerKey = 16;

// Resident pages of mapped files (the tables' mappings among them), KiB.
qint64 residentFileKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("RssFile:")) return line.mid(8).trimmed().split(' ').first().toLongLong();
    return -1;
}

Value num(double v) { return Value::fromNumber(v); }

} // namespace

TEST(PointReads, IndexedStatementsReadTheirRecordsFromTheFile)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    const QString t = db::quote(path);
    {
        auto table =
            DbfTable::create(path, {{"K", 'N', 6, 0}, {"N", 'N', 8, 0}, {"M", 'N', 8, 0}, {"PAD", 'C', 233, 0}});
        QVector<QVector<Value>> rows;
        for (int i = 0; i < kRecords; ++i) rows.append({num(i / kPerKey), num(i), num(0), Value::fromText("X")});
        table->appendAll(rows);
    }
    Engine e;
    // Each kind once (the index is built, the code paths run), then the
    // table's pages let go.
    auto run = [&](int kind, int key) {
        switch (kind) {
        case 0: return int(execute(e, "SELECT N FROM " + t + " WHERE K=?", {num(key)}).rows.size());
        case 1: return execute(e, "UPDATE " + t + " SET M=? WHERE K=?", {num(key), num(key)}).rowsAffected;
        case 2: return execute(e, "UPDATE " + t + " SET N=N+1, M=? WHERE K=?", {num(-key), num(key)}).rowsAffected;
        default:
            return execute(e, "DELETE FROM " + t + " WHERE K=? AND N>=?", {num(key), num(key * kPerKey + 8)})
                .rowsAffected;
        }
    };
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(run(kind, kind), kind == 3 ? 8 : kPerKey);
    e.releaseMappedPages();
    const qint64 before = residentFileKiB();
    // A key every 64 KiB of the file, each kind in turn.
    for (int key = 4; key < kRecords / kPerKey; key += 16)
        EXPECT_EQ(run(key / 16 % 4, key), key / 16 % 4 == 3 ? 8 : kPerKey);
    const qint64 grown = residentFileKiB() - before;
    EXPECT_LT(grown, 1024) << "KiB of mapped pages brought in";

    // The key changed in place: found under the new one only.
    EXPECT_EQ(execute(e, "UPDATE " + t + " SET K=? WHERE K=?", {num(90000), num(5)}).rowsAffected, kPerKey);
    EXPECT_EQ(run(0, 5), 0);
    EXPECT_EQ(run(0, 90000), kPerKey);

    // What was written, read by a fresh engine.
    Engine fresh;
    auto rowsOf = [&](int key) {
        QStringList out;
        for (const QVector<Value> &r : execute(fresh, "SELECT N, M FROM " + t + " WHERE K=?", {num(key)}).rows)
            out << QStringLiteral("%1/%2").arg(r[0].number).arg(r[1].number);
        return out.join(' ');
    };
    // Rows N/M of N from `from` on, `count` of them.
    auto expected = [](int from, const QString &m, int count = kPerKey) {
        QStringList out;
        for (int n = from; n < from + count; ++n) out << QStringLiteral("%1/%2").arg(n).arg(m);
        return out.join(' ');
    };
    EXPECT_EQ(rowsOf(2), expected(33, "-2"));     // N+1, M=-key
    EXPECT_EQ(rowsOf(4), expected(64, "0"));      // read only
    EXPECT_EQ(rowsOf(20), expected(320, "20"));   // M=key
    EXPECT_EQ(rowsOf(36), expected(577, "-36"));  // N+1, M=-key
    EXPECT_EQ(rowsOf(52), expected(832, "0", 8)); // N>=840 deleted
    EXPECT_EQ(rowsOf(5), "");
    EXPECT_EQ(rowsOf(90000), expected(80, "0"));

    // Another program cuts the table short: a statement that reads a record
    // past the cut refuses, and the records before it stay as they were.
    // The header: 32 bytes, four descriptors, the terminator.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 161 + qint64(kRecords / 2) * 256), 0);
    for (int kind : {0, 1, 2, 3}) {
        try {
            run(kind, kRecords / kPerKey - 2);
            ADD_FAILURE() << "kind " << kind << " read past the cut";
        } catch (const DbError &err) {
            EXPECT_TRUE(err.message().contains("damaged")) << err.message().toStdString();
        }
    }
}
