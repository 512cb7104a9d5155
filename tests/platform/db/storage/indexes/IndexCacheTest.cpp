// The index stored beside a table: lookups through it give the rows of a
// scan, and every change of the table (our writers, a foreign program, a
// rewrite) or damage to the file makes it ignored, never wrong; what stands
// under an index's name is never followed nor waited on.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/files/FileLock.h"
#include "platform/db/storage/files/PowerCut.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "platform/db/storage/indexes/IndexStores.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;
using testsupport::writeFile;

namespace {

// Row i: IDGOS i%17+1 (NULL every 13th), NUME "N<i%7>" (blank every 5th),
// every 11th deleted.
QString makeTable(const testsupport::ScratchHome &home)
{
    const QString path = home.file("Chitante.dbf");
    auto t = DbfTable::create(path, {{"IDCHIT", 'N', 8, 0}, {"IDGOS", 'N', 11, 0}, {"NUME", 'C', 10, 0}});
    t->beginWrite();
    for (int i = 0; i < 300; ++i) {
        const int r = t->append({Value::fromNumber(i), i % 13 == 0 ? Value::null() : Value::fromNumber(i % 17 + 1),
                                 i % 5 == 0 ? Value::fromText("") : Value::fromText(QStringLiteral("N%1").arg(i % 7))});
        if (i % 11 == 0) t->markDeleted(r);
    }
    t->commitWrite();
    return path;
}

const QStringList kCases = {"IDGOS=1",
                            "IDGOS=17",
                            "IDGOS=5.0",
                            "IDGOS=99",
                            "IDGOS=0",
                            "IDGOS=NULL",
                            "NUME=\"N1\"",
                            "NUME=\"N1  \"",
                            "NUME=\"n1\"",
                            "NUME=\"N9\"",
                            "NUME=\"\"",
                            "NUME IS NULL",
                            "IDGOS=3 AND NUME=\"N2\""};

// The IDCHIT of the rows a fresh engine finds (its first statement).
QList<double> found(const QString &path, const QString &where)
{
    Engine fresh;
    QList<double> ids;
    for (const auto &row : execute(fresh, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE " + where).rows)
        ids << row[0].number;
    std::sort(ids.begin(), ids.end());
    return ids;
}

QMap<QString, QList<double>> foundAll(const QString &path)
{
    QMap<QString, QList<double>> out;
    for (const QString &w : kCases) out[w] = found(path, w);
    return out;
}

QString cacheOf(const QString &path, const char *column) { return IndexCache::pathFor(path, column); }

bool servedByStoredIndex(const QString &path, const char *column)
{
    auto t = DbfTable::open(path);
    t->beginRead();
    const bool stored = t->hasStoredIndex(t->fieldIndex(column));
    t->endRead();
    return stored;
}

// A process that looks up a column twice builds its index and stores it
// (once the table's last change is older than a tick of the file clock).
void storeIndexes(const QString &path)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        Engine e;
        for (int i = 0; i < 2; ++i) {
            execute(e, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE IDGOS=2");
            execute(e, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE NUME=\"N2\"");
        }
        if (servedByStoredIndex(path, "IDGOS") && servedByStoredIndex(path, "NUME")) return;
        QThread::msleep(100);
    }
    FAIL() << "no index was stored";
}

// A table of `count` records (id, IDGOS = id % taxpayers + 1) whose IDGOS
// index is stored; false when none could be stored.
bool makeStoredTaxpayerTable(const QString &path, const char *idColumn, int count, int taxpayers)
{
    {
        auto t = DbfTable::create(path, {{idColumn, 'N', 8, 0}, {"IDGOS", 'N', 11, 0}});
        QVector<QVector<Value>> rows;
        for (int i = 0; i < count; ++i) rows.append({Value::fromNumber(i), Value::fromNumber(i % taxpayers + 1)});
        t->appendAll(rows);
    }
    for (int attempt = 0; attempt < 40 && !servedByStoredIndex(path, "IDGOS"); ++attempt) {
        QThread::msleep(110);
        auto t = DbfTable::open(path);
        t->beginRead();
        t->addIndex(1);
        t->endRead();
    }
    return servedByStoredIndex(path, "IDGOS");
}

} // namespace

TEST(IndexCache, LookupsThroughStoredIndexGiveTheRowsOfAScan)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    const auto scanned = foundAll(path); // no stored index yet: plain scans
    EXPECT_EQ(scanned["IDGOS=1"].size(), 15);
    storeIndexes(path);
    EXPECT_TRUE(servedByStoredIndex(path, "IDGOS"));
    EXPECT_TRUE(servedByStoredIndex(path, "NUME"));
    EXPECT_EQ(foundAll(path), scanned);
    EXPECT_TRUE(IndexCache::isCacheFileName(QFileInfo(cacheOf(path, "IDGOS")).fileName()));
    Engine e; // many lookups of one process: read, then loaded whole
    for (int round = 0; round < 3; ++round)
        for (const QString &w : kCases)
            EXPECT_EQ(execute(e, "SELECT COUNT(*) FROM " + db::quote(path) + " WHERE " + w).rows[0][0].number,
                      scanned[w].size())
                << w.toStdString();
    EXPECT_TRUE(e.table(path)->hasIndex(1));
}

// An empty table's index is stored (no entries, no postings: nothing copied
// from an empty buffer, which the sanitizer build checks) and serves its
// lookups; a row appended later is found.
TEST(IndexCache, AnEmptyTablesIndexIsStoredAndServesLookups)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDCHIT", 0, 1));
    EXPECT_TRUE(found(path, "IDGOS=1").isEmpty());
    Engine e;
    execute(e, "INSERT INTO " + db::quote(path) + " (IDCHIT, IDGOS) VALUES (5, 1)");
    EXPECT_EQ(found(path, "IDGOS=1"), QList<double>{5});
}

// A workstation's lookups of a large table read its stored index until
// they have cost about what loading it whole would: a cashier's few dozen
// lookups of a table of 20,000 records never load its 20,000 entries.
TEST(IndexCache, AFewLookupsOfALargeTableDoNotLoadItsIndexWhole)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 20000, 5000));
    auto t = DbfTable::open(path);
    t->beginRead();
    for (int idgos = 1; idgos <= 40; ++idgos)
        EXPECT_EQ(t->lookup(1, Value::fromNumber(idgos * 97)),
                  (QVector<int>{idgos * 97 - 1, idgos * 97 + 4999, idgos * 97 + 9999, idgos * 97 + 14999}));
    t->endRead();
    EXPECT_FALSE(t->hasIndex(1));
    EXPECT_EQ(t->indexWork().scans, 0);
}

// A day's receipts on a big table leave thousands of records changed since
// its index was stored: a fresh handle still serves from the stored index
// and the change log, reading only those records, not the whole index.
TEST(IndexCache, ThousandsOfChangesSinceTheIndexWasStoredAreServedFromIt)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Chitante.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDCHIT", 200000, 50000));
    // 3,000 records move to taxpayers of their own, in three commits.
    {
        Engine e;
        for (int from = 0; from < 3000; from += 1000)
            execute(e, QStringLiteral("UPDATE %1 SET IDGOS=IDCHIT+100000 WHERE IDCHIT>=%2 AND IDCHIT<%3")
                           .arg(db::quote(path))
                           .arg(from)
                           .arg(from + 1000));
    }
    auto t = DbfTable::open(path);
    t->beginRead();
    EXPECT_EQ(t->lookup(1, Value::fromNumber(100007)), QVector<int>{7});
    EXPECT_EQ(t->lookup(1, Value::fromNumber(8)), (QVector<int>{50007, 100007, 150007}));
    EXPECT_EQ(t->lookup(1, Value::fromNumber(2999 + 100000)), QVector<int>{2999});
    EXPECT_EQ(t->lookup(1, Value::fromNumber(3001)), (QVector<int>{3000, 53000, 103000, 153000}));
    t->endRead();
    EXPECT_FALSE(t->hasIndex(1));
    EXPECT_EQ(t->indexWork().scans, 0);
    EXPECT_EQ(t->indexWork().reread, 3000);
}

// Once a stored index is behind the table by a thousand-odd changed
// records, a workstation that finds the table quiet stores it again from
// the stored file and those records (keys moved, records appended, deleted
// ones kept under their keys): later workstations read none of them again,
// scan nothing, and find what a scan finds.
TEST(IndexCache, AStoredIndexFarBehindIsStoredAgainWhenTheTableIsQuiet)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 200000, 50000));
    {
        auto t = DbfTable::open(path);
        t->beginWrite();
        for (int r = 0; r < 1000; r += 2) t->update(r, 1, Value::fromNumber(60000 + r)); // keys of their own
        for (int r = 1; r < 100; r += 2) t->markDeleted(r);
        t->commitWrite();
        t->beginWrite();
        QVector<QVector<Value>> rows;
        for (int i = 0; i < 600; ++i) rows.append({Value::fromNumber(200000 + i), Value::fromNumber(i % 700 + 1)});
        t->appendAll(rows);
        t->commitWrite();
    }
    // Record r: IDGOS r % 50000 + 1, but even r < 1000: 60000 + r (odd r < 100
    // deleted); 200000 + i: i % 700 + 1.
    auto expected = [](int idgos) {
        QVector<int> out;
        for (int r = 0; r < 200000; ++r) // a lookup leaves the deleted out
            if ((r < 1000 && r % 2 == 0 ? 60000 + r : r % 50000 + 1) == idgos && !(r < 100 && r % 2 == 1)) out << r;
        for (int i = 0; i < 600; ++i)
            if (i % 700 + 1 == idgos) out << 200000 + i;
        return out;
    };
    const QList<int> keys = {1, 2, 3, 600, 601, 700, 701, 49999, 50000, 60000, 60002, 60998};
    auto lookAll = [&](DbfTable &t) {
        t.beginRead();
        for (int idgos : keys) {
            QVector<int> found = t.lookup(1, Value::fromNumber(idgos));
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected(idgos)) << idgos;
        }
        t.endRead();
    };
    // Right away the table is not quiet: served with the changed records.
    auto busy = DbfTable::open(path);
    lookAll(*busy);
    EXPECT_GT(busy->indexWork().reread, 1000);
    QThread::msleep(150);
    auto quiet = DbfTable::open(path);
    lookAll(*quiet);
    auto later = DbfTable::open(path);
    lookAll(*later);
    EXPECT_EQ(later->indexWork().reread, 0);
    EXPECT_EQ(later->indexWork().scans, 0);
    EXPECT_EQ(quiet->indexWork().scans, 0);
}

// A key most records hold is not read record by record through the index
// (nor copied out whole): the lookup reports it and the statement scans,
// with the rows a lookup would give.
TEST(IndexCache, AKeyMostRecordsHoldIsLeftToAScan)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 20000, 1)); // IDGOS 1 for every record
    {
        auto t = DbfTable::open(path);
        t->beginWrite();
        t->update(7, 1, Value::fromNumber(2));
        t->commitWrite();
    }
    auto t = DbfTable::open(path);
    t->beginRead();
    QByteArray bytes;
    bool over = false;
    EXPECT_TRUE(t->lookup(1, Value::fromNumber(1), &bytes, 2500, &over).isEmpty());
    EXPECT_TRUE(over);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(t->lookup(1, Value::fromNumber(2), &bytes, 2500, &over), QVector<int>{7});
    EXPECT_FALSE(over);
    EXPECT_EQ(t->lookup(1, Value::fromNumber(1), &bytes, 20000, &over).size(), 19999);
    EXPECT_FALSE(over);
    t->endRead();
    Engine e;
    const auto rows = execute(e, "SELECT IDDEB FROM " + db::quote(path) + " WHERE IDGOS=1 AND IDDEB<10").rows;
    QList<double> ids;
    for (const auto &row : rows) ids << row[0].number;
    EXPECT_EQ(ids, (QList<double>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
}

TEST(IndexCache, ChangesByOtherHandlesAndForeignProgramsAreSeen)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    const QString table = db::quote(path);
    storeIndexes(path);
    // A handle that already used the stored index, and a writer of its own.
    Engine reader, writer;
    EXPECT_EQ(found(path, "IDGOS=3").size(),
              execute(reader, "SELECT IDCHIT FROM " + table + " WHERE IDGOS=3").rows.size());
    const QList<double> before = found(path, "IDGOS=3");

    execute(writer, "INSERT INTO " + table + " (IDCHIT, IDGOS, NUME) VALUES (1000, 3, \"N2\")");
    execute(writer, "UPDATE " + table + " SET IDGOS=3 WHERE IDCHIT=1");
    QList<double> expected = before;
    expected << 1 << 1000;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found(path, "IDGOS=3"), expected);
    EXPECT_EQ(execute(reader, "SELECT COUNT(*) FROM " + table + " WHERE IDGOS=3").rows[0][0].number, expected.size());
    EXPECT_FALSE(found(path, "IDGOS=2").contains(1)); // row 1 had IDGOS 2

    // A foreign program changes the key of row 4 (IDGOS 5) in place and
    // puts the file's modification time back: neither the size, the record
    // count nor the generation moves.
    storeIndexes(path);
    ASSERT_TRUE(found(path, "IDGOS=5").contains(4));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    auto t = DbfTable::open(path);
    const int rec = 4, field = t->fieldIndex("IDGOS");
    const qint64 at = 32 * 4 + 1 + qint64(rec) * t->recordLength() + 1 + 8;
    t.reset();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "          9", 11, at), 11);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);
    ::close(fd);
    EXPECT_EQ(field, 1);
    EXPECT_FALSE(found(path, "IDGOS=5").contains(4));
    EXPECT_TRUE(found(path, "IDGOS=9").contains(4));
}

TEST(IndexCache, DamagedOrForeignStoredIndexIsIgnored)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    auto scanned = foundAll(path);
    storeIndexes(path);
    QFile f(cacheOf(path, "IDGOS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    ASSERT_GT(good.size(), 400);
    auto flipped = [&](qint64 at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x5A);
        return b;
    };
    auto posting = [&](qint64 fromEnd, quint32 rec) { // a record number changed to another real one
        QByteArray b = good;
        memcpy(b.data() + b.size() - 4 * fromEnd, &rec, 4);
        return b;
    };
    quint32 keyCount = 0;
    memcpy(&keyCount, good.constData() + 104, 4);
    const qint64 entries = 160, keys = entries + 24 * qint64(keyCount);
    ASSERT_EQ(keyCount, 18u); // 17 numbers and NULL
    // clang-format off
    const QList<QByteArray> damaged = {
        QByteArray(), good.left(100), good.left(good.size() - 4), good + QByteArray(4, '\0'),
        QByteArray(good.size(), 'x'), flipped(8), flipped(60), flipped(entries + 2),
        flipped(entries + 24 * 9 + 12), flipped(keys + 5), flipped(keys + 8 * 12 + 6),
        flipped(good.size() / 2), flipped(good.size() - 3), posting(1, 0), posting(40, 7)};
    // clang-format on
    QStringList cases = kCases;
    for (int id = 1; id <= 17; ++id) cases << QStringLiteral("IDGOS=%1").arg(id);
    for (const QString &w : cases) scanned[w] = found(path, w);
    for (int i = 0; i < damaged.size(); ++i) {
        for (const QString &w : cases) { // each the first lookup of a process
            writeFile(cacheOf(path, "IDGOS"), damaged[i]);
            EXPECT_EQ(found(path, w), scanned[w]) << "damage " << i << ", " << w.toStdString();
        }
        writeFile(cacheOf(path, "IDGOS"), damaged[i]);
        auto t = DbfTable::open(path); // the stored index loaded whole
        t->beginRead();
        t->addIndex(1);
        for (int id = 1; id <= 17; ++id) {
            QList<double> ids;
            for (int r : t->lookup(1, Value::fromNumber(id))) ids << t->value(r, 0).number;
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(ids, scanned[QStringLiteral("IDGOS=%1").arg(id)]) << "damage " << i << ", loaded, " << id;
        }
        t->endRead();
    }
}

// In an index of many keys the upper steps of a lookup's search are kept
// between lookups and the last ones read a run of entries at once: damage
// to an upper entry, its key, an entry of a run or its postings is still
// caught by whichever lookup reaches it, and the lookup gives the rows of
// a scan.
TEST(IndexCache, DamageInALargeStoredIndexIsCaughtWhereverALookupReadsIt)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 2000, 1000));
    QFile f(cacheOf(path, "IDGOS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    quint32 keyCount = 0, keyOffset = 0;
    memcpy(&keyCount, good.constData() + 104, 4);
    ASSERT_EQ(keyCount, 1000u);
    const qint64 entries = 160, keys = entries + 24 * qint64(keyCount);
    auto flipped = [&](qint64 at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x5A);
        return b;
    };
    const qint64 upper = entries + 24 * 500; // the first entry every search visits
    memcpy(&keyOffset, good.constData() + upper, 4);
    const QList<QByteArray> damaged = {good,
                                       flipped(upper + 12),
                                       flipped(keys + keyOffset),
                                       flipped(entries + 24 * 3 + 8),
                                       flipped(entries + 24 * 700 + 20),
                                       flipped(good.size() - 4 * 1500)};
    // The keys of the damaged entries (a search ends at its key's entry),
    // and a sample of the others.
    QVector<int> targets;
    for (int entry : {3, 500, 700}) {
        quint32 at = 0;
        memcpy(&at, good.constData() + entries + 24 * entry, 4);
        double key = 0;
        memcpy(&key, good.constData() + keys + at, 8);
        targets << int(key);
    }
    for (int idgos = 1; idgos <= 1000; idgos += 37) targets << idgos;
    for (int i = 0; i < damaged.size(); ++i) {
        // A handle's first lookups (the upper entries kept between them);
        // then each key the first lookup of a handle, the damage written
        // again (a lookup that finds it stores the index anew).
        writeFile(cacheOf(path, "IDGOS"), damaged[i]);
        auto kept = DbfTable::open(path);
        kept->beginRead();
        for (int idgos = 1000; idgos > 990; --idgos)
            ASSERT_EQ(kept->lookup(1, Value::fromNumber(idgos)), (QVector<int>{idgos - 1, idgos + 999}))
                << "damage " << i << ", kept, " << idgos;
        kept->endRead();
        for (int idgos : targets) {
            writeFile(cacheOf(path, "IDGOS"), damaged[i]);
            auto t = DbfTable::open(path);
            t->beginRead();
            ASSERT_EQ(t->lookup(1, Value::fromNumber(idgos)), (QVector<int>{idgos - 1, idgos + 999}))
                << "damage " << i << ", " << idgos;
            t->endRead();
            if (i == 0) {
                ASSERT_EQ(t->indexWork().scans, 0);
            }
        }
    }
}

// A stored index is made durable through the storage's file calls, as the
// tables are: the hook sees its sync when asked to, and an index whose sync
// fails is not stored (lookups still give the rows of a scan). A kill
// test's count leaves those calls out: whether an index is stored depends
// on the clock, and the count must not.
TEST(IndexCache, StoredIndexIsSyncedThroughTheFileCalls)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    const auto scanned = foundAll(path);
    QThread::msleep(150); // the table quiet for longer than a tick of the file clock
    {
        FaultInjector counting;
        counting.setRecording(true);
        Engine e;
        for (int i = 0; i < 2; ++i) execute(e, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE IDCHIT=2");
        EXPECT_TRUE(e.table(path)->hasIndex(0));
        EXPECT_TRUE(QFile::exists(cacheOf(path, "IDCHIT")));
        EXPECT_TRUE(counting.log().filter("-index").isEmpty()) << counting.log().join('\n').toStdString();
    }
    {
        FaultInjector failing(FaultInjector::Action::Fail, 1, EIO);
        failing.onlyCalls({filecalls::Call::Sync});
        failing.setLasting(true);
        failing.setRecording(true);
        failing.setCountingIndexes(true);
        Engine e;
        for (int i = 0; i < 2; ++i) execute(e, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE IDGOS=2");
        EXPECT_TRUE(e.table(path)->hasIndex(1));
        EXPECT_EQ(failing.log().filter("-index").size(), 1) << failing.log().join('\n').toStdString();
    }
    EXPECT_FALSE(QFile::exists(cacheOf(path, "IDGOS")));
    EXPECT_TRUE(QDir(home.path()).entryList({"*.tmp*"}, QDir::Files).isEmpty());
    EXPECT_EQ(foundAll(path), scanned);
    storeIndexes(path);
    EXPECT_TRUE(servedByStoredIndex(path, "IDGOS"));
}

TEST(IndexCache, RewritesAndDropRemoveStoredIndexes)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    const QString table = db::quote(path);
    storeIndexes(path);
    {
        Engine e;
        execute(e, "ALTER TABLE " + table + " ADD OBS CHAR(5)");
    }
    EXPECT_FALSE(QFile::exists(cacheOf(path, "IDGOS")));
    EXPECT_FALSE(QFile::exists(cacheOf(path, "NUME")));
    const auto scanned = foundAll(path);

    storeIndexes(path);
    DbfTable::open(path, OpenMode::Exclusive)->pack();
    EXPECT_FALSE(QFile::exists(cacheOf(path, "IDGOS")));
    EXPECT_EQ(foundAll(path), scanned);
    storeIndexes(path); // record numbers moved: stored anew
    EXPECT_EQ(foundAll(path), scanned);

    Engine e;
    execute(e, "DROP TABLE " + table);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
}

// The name of a stored index in a folder others can write: a link (to a
// whole index outside, or dangling), a hard link to the table, a FIFO or a
// folder under it is ignored, never followed nor waited on; lookups give
// the rows of a scan and nothing outside the folder is written.
TEST(IndexCache, NothingUnderAnIndexNameIsFollowedOrWaitedOn)
{
    enum Kind { LinkToIndex, DanglingLink, HardLinkToTable, Fifo, Folder };
    const struct {
        const char *what;
        Kind kind;
    } cases[] = {{"link to a whole index outside", LinkToIndex},
                 {"dangling link", DanglingLink},
                 {"hard link to the table", HardLinkToTable},
                 {"FIFO", Fifo},
                 {"folder", Folder}};
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    const QByteArray tableBytes = testsupport::readFile(path);
    const QList<double> scanned = found(path, "IDGOS=3");
    storeIndexes(path);
    const QString index = cacheOf(path, "IDGOS");
    const QByteArray whole = testsupport::readFile(index);
    ASSERT_FALSE(whole.isEmpty());
    for (const auto &c : cases) {
        QTemporaryDir outsideDir;
        const QString outside = outsideDir.filePath("index");
        writeFile(outside, whole); // made from the table as it is
        const auto outsideBefore = testsupport::tree(outsideDir.path());
        if (QFileInfo(index).isDir() && !QFileInfo(index).isSymLink()) QDir(index).removeRecursively();
        QFile::remove(index);
        const QByteArray at = QFile::encodeName(index);
        switch (c.kind) {
        case LinkToIndex: ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), at.constData()), 0); break;
        case DanglingLink:
            ASSERT_EQ(::symlink(QFile::encodeName(outside + ".made").constData(), at.constData()), 0);
            break;
        case HardLinkToTable: ASSERT_EQ(::link(QFile::encodeName(path).constData(), at.constData()), 0); break;
        case Fifo: ASSERT_EQ(::mkfifo(at.constData(), 0644), 0); break;
        case Folder: ASSERT_TRUE(QDir().mkpath(index)); break;
        }
        const testsupport::ChildResult r = testsupport::inChild([&]() -> QString {
            if (servedByStoredIndex(path, "IDGOS")) return "served by what stands under the name";
            QStringList ids;
            for (int round = 0; round < 2; ++round) { // a fresh process, then one storing its index
                Engine e;
                for (int i = 0; i < 2; ++i) {
                    QStringList once;
                    for (const auto &row : execute(e, "SELECT IDCHIT FROM " + db::quote(path) + " WHERE IDGOS=3").rows)
                        once << QString::number(row[0].number);
                    once.sort();
                    ids << once;
                }
            }
            return ids.join(' ');
        });
        ASSERT_FALSE(r.timedOut) << c.what;
        ASSERT_EQ(r.signal, 0) << c.what;
        QStringList expected;
        for (int round = 0; round < 4; ++round) {
            QStringList once;
            for (double id : scanned) once << QString::number(id);
            once.sort();
            expected << once;
        }
        EXPECT_EQ(r.text.toStdString(), expected.join(' ').toStdString()) << c.what;
        EXPECT_EQ(testsupport::readFile(path), tableBytes) << c.what;
        EXPECT_EQ(testsupport::tree(outsideDir.path()), outsideBefore) << c.what;
        EXPECT_FALSE(QFile::exists(outside + ".made")) << c.what;
    }
}

namespace {

// At each stored index put in place (renamed over its name), whether each
// of the tables could be locked for writing then by another (an open file
// of its own, as another workstation's).
class LocksAtIndexStore : public filecalls::Hook {
public:
    explicit LocksAtIndexStore(QStringList tables) : m_tables(std::move(tables)), m_previous(filecalls::g_hook)
    {
        filecalls::setHook(this);
    }
    ~LocksAtIndexStore() override { filecalls::setHook(m_previous); }
    int before(filecalls::Call call, const QString &file) override
    {
        if (call != filecalls::Call::Rename || !IndexCache::isCacheFileName(QFileInfo(file).fileName())) return 0;
        ++stores;
        for (const QString &t : std::as_const(m_tables)) {
            const int fd = ::open(QFile::encodeName(t).constData(), O_RDWR | O_CLOEXEC);
            FileLock lock(fd);
            if (fd >= 0 && lock.tryLock(FileLock::kStatementRegion, FileLock::Write))
                lock.unlock(FileLock::kStatementRegion);
            else held << QFileInfo(t).fileName();
            if (fd >= 0) ::close(fd);
        }
        return 0;
    }
    int stores = 0;
    QStringList held; // a table locked at a store
private:
    QStringList m_tables;
    filecalls::Hook *m_previous;
};

// `count` records of the taxpayer table moved to keys of their own (one
// commit), then left alone for longer than a tick of the file clock.
void moveRecords(const QString &path, int count)
{
    auto t = DbfTable::open(path);
    t->beginWrite();
    for (int r = 0; r < count; ++r) t->update(r * 7, 1, Value::fromNumber(900000 + r));
    t->commitWrite();
    QThread::msleep(150);
}

QVector<int> scanFor(DbfTable &t, int idgos)
{
    QVector<int> out;
    for (int r = 0; r < t.recordCount(); ++r)
        if (!t.isDeleted(r) && t.value(r, 1).number == idgos) out << r;
    return out;
}

} // namespace

// An index due to be stored (built by a scan, loaded far behind the table,
// or looked up far behind it) is written only once the thread lets go of
// its last lock of any table: a statement's read lock, the write lock of a
// batch of another table, a transaction's tables. Another workstation can
// take every one of them while it is written, and the index then serves
// the next handle as the table is.
TEST(IndexCache, AnIndexIsStoredOnlyOnceEveryLockIsLetGo)
{
    enum Way { ScanInTransaction, LoadBesideABatch, LookupBesideABatch };
    for (const Way way : {ScanInTransaction, LoadBesideABatch, LookupBesideABatch}) {
        SCOPED_TRACE(int(way));
        testsupport::ScratchHome home;
        const QString path = home.file("Debit.dbf"), other = home.file("Sold.dbf");
        {
            auto o = DbfTable::create(other, {{"IDSOLD", 'N', 8, 0}});
            o->append({Value::fromNumber(1)});
        }
        if (way == ScanInTransaction) {
            auto t = DbfTable::create(path, {{"IDDEB", 'N', 8, 0}, {"IDGOS", 'N', 11, 0}});
            QVector<QVector<Value>> rows;
            for (int i = 0; i < 3000; ++i) rows.append({Value::fromNumber(i), Value::fromNumber(i % 500 + 1)});
            t->appendAll(rows);
            t.reset();
            QThread::msleep(150);
        } else {
            ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 20000, 5000));
            moveRecords(path, way == LoadBesideABatch ? 200 : 1100);
        }
        LocksAtIndexStore hook({path, other});
        if (way == ScanInTransaction) {
            Engine e;
            e.begin();
            e.lockTablesForWrite({path, other});
            for (int i = 0; i < 2; ++i) execute(e, "SELECT IDDEB FROM " + db::quote(path) + " WHERE IDGOS=7");
            EXPECT_TRUE(e.table(path)->hasIndex(1));
            execute(e, "UPDATE " + db::quote(other) + " SET IDSOLD=2");
            EXPECT_EQ(hook.stores, 0);
            e.commit();
        } else {
            auto batch = DbfTable::open(other);
            auto t = DbfTable::open(path);
            batch->beginWrite();
            t->beginRead();
            if (way == LoadBesideABatch) t->addIndex(1);
            else EXPECT_EQ(t->lookup(1, Value::fromNumber(900007)), QVector<int>{49});
            t->endRead();
            batch->update(0, 0, Value::fromNumber(2));
            EXPECT_EQ(hook.stores, 0);
            batch->commitWrite();
        }
        EXPECT_EQ(hook.stores, 1);
        EXPECT_TRUE(hook.held.isEmpty()) << hook.held.join(' ').toStdString();
        // The next handle reads none of the changes again and finds what a scan finds.
        auto next = DbfTable::open(path);
        next->beginRead();
        for (int idgos : {7, 8, 4999, 900000, 900007, 901099})
            EXPECT_EQ(next->lookup(1, Value::fromNumber(idgos)), scanFor(*next, idgos)) << idgos;
        next->endRead();
        EXPECT_EQ(next->indexWork().reread, 0);
        EXPECT_EQ(next->indexWork().scans, 0);
    }
}

// The program's window has its stores written on a thread of their own:
// the thread that let go of its locks goes on at once, and the index is
// in place once that thread is done.
TEST(IndexCache, AStoreAsideRunsOffTheThreadThatLetGo)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 20000, 5000));
    moveRecords(path, 1100);
    const QByteArray stored = testsupport::readFile(cacheOf(path, "IDGOS"));
    struct Thread : filecalls::Hook {
        filecalls::Hook *previous = filecalls::g_hook;
        std::atomic<int> here{0}, aside{0};
        Qt::HANDLE self = QThread::currentThreadId();
        Thread() { filecalls::setHook(this); }
        ~Thread() override { filecalls::setHook(previous); }
        int before(filecalls::Call, const QString &file) override
        {
            if (IndexCache::isCacheFileName(QFileInfo(file).fileName()))
                ++(QThread::currentThreadId() == self ? here : aside);
            return 0;
        }
    } calls;
    Engine::setIndexStoresAside(true);
    {
        auto t = DbfTable::open(path);
        t->beginRead();
        EXPECT_EQ(t->lookup(1, Value::fromNumber(900007)), QVector<int>{49});
        t->endRead();
    }
    indexstores::waitAside();
    Engine::setIndexStoresAside(false);
    EXPECT_EQ(calls.here, 0);
    EXPECT_GE(calls.aside, 3); // its writes, sync and rename at least
    EXPECT_NE(testsupport::readFile(cacheOf(path, "IDGOS")), stored);
    auto next = DbfTable::open(path);
    next->beginRead();
    EXPECT_EQ(next->lookup(1, Value::fromNumber(900007)), QVector<int>{49});
    next->endRead();
    EXPECT_EQ(next->indexWork().reread, 0);
}

namespace {

// Cuts the power before the k-th write, sync or rename of a stored index
// (the files as the fate leaves them), following every call.
class CutAtIndexCall : public filecalls::Hook {
public:
    CutAtIndexCall(int k, PowerCut::Fate fate, const QString &stash, quint64 seed) : m_k(k), m_cut(fate, stash, seed)
    {
        filecalls::setHook(this);
    }
    ~CutAtIndexCall() override { filecalls::setHook(nullptr); }
    int before(filecalls::Call, const QString &) override { return 0; }
    int beforeCall(const filecalls::CallInfo &c) override
    {
        using filecalls::Call;
        if ((c.call == Call::Write || c.call == Call::Sync || c.call == Call::Rename)
            && IndexCache::isCacheFileName(QFileInfo(c.file).fileName()) && ++m_count == m_k)
            cut();
        m_cut.before(c);
        return 0;
    }
    void afterCall(const filecalls::CallInfo &c, qint64 result) override { m_cut.after(c, result); }
    [[noreturn]] void cut() { ::_exit(m_cut.cut() ? FaultInjector::kCutExit : FaultInjector::kCutFailedExit); }

private:
    int m_k;
    int m_count = 0;
    PowerCut m_cut;
};

} // namespace

// A power cut at the writes, the sync or the renaming of an index stored
// again (or after it, the folder's names not synced) leaves the old index
// under its name, the new one, or none: a fresh handle opens the table and
// every lookup finds what a scan finds.
TEST(IndexCache, APowerCutAtAnIndexStoreLeavesOldNewOrNoIndexNeverAWrongLookup)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Debit.dbf");
    ASSERT_TRUE(makeStoredTaxpayerTable(path, "IDDEB", 20000, 5000));
    moveRecords(path, 1100);
    const QString index = cacheOf(path, "IDGOS");
    const QByteArray old = testsupport::readFile(index);
    const QString scratch = home.file("cuts");
    QDir().mkpath(scratch);
    const auto putBack = [&] {
        for (const QString &n : QDir(home.path()).entryList({"*-index"}, QDir::Files)) QFile::remove(home.file(n));
        testsupport::writeFile(index, old);
    };
    const auto operation = [&] {
        auto t = DbfTable::open(path);
        t->beginRead();
        t->lookup(1, Value::fromNumber(900007));
        t->endRead();
    };
    // The index the store writes, uncut.
    operation();
    const QByteArray fresh = testsupport::readFile(index);
    ASSERT_NE(fresh, old);
    QVector<int> keys = {1, 2, 8, 50, 4999, 5000, 900000, 900001, 901099};
    int cuts = 0;
    for (const int k : {1, 2, 3, 4, 99}) // 99: after the store
        for (const PowerCut::Fate fate : {PowerCut::Fate::Drop, PowerCut::Fate::Keep, PowerCut::Fate::Tear})
            for (quint64 seed = 1; seed <= (fate == PowerCut::Fate::Tear ? 3u : 1u); ++seed) {
                SCOPED_TRACE(QStringLiteral("cut at %1, %2, seed %3")
                                 .arg(k)
                                 .arg(PowerCut::fateName(fate))
                                 .arg(seed)
                                 .toStdString());
                putBack();
                const pid_t pid = ::fork();
                if (pid == 0) {
                    CutAtIndexCall cut(k, fate, scratch + "/stash", seed);
                    try {
                        operation();
                    } catch (...) {
                        ::_exit(3);
                    }
                    cut.cut();
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                ASSERT_TRUE(WIFEXITED(status));
                ASSERT_EQ(WEXITSTATUS(status), FaultInjector::kCutExit);
                ++cuts;
                const bool there = QFile::exists(index);
                const QByteArray now = testsupport::readFile(index);
                EXPECT_TRUE(!there || now == old || now == fresh) << "a torn or foreign index under the name";
                // Cut before its renaming, or with the folder's names not
                // synced since, the old index stays; kept, the new one.
                if (k <= 3 || fate == PowerCut::Fate::Drop) {
                    EXPECT_EQ(now, old);
                } else if (fate == PowerCut::Fate::Keep) {
                    EXPECT_EQ(now, fresh);
                }
                auto t = DbfTable::open(path);
                t->beginRead();
                for (int idgos : keys) EXPECT_EQ(t->lookup(1, Value::fromNumber(idgos)), scanFor(*t, idgos)) << idgos;
                t->addIndex(1); // loaded whole or built by a scan: the same rows
                for (int idgos : keys) EXPECT_EQ(t->lookup(1, Value::fromNumber(idgos)), scanFor(*t, idgos)) << idgos;
                t->endRead();
            }
    EXPECT_EQ(cuts, 25);
}
