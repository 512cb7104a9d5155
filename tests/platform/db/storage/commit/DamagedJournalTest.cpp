// Rollback journals beside a table: a dead writer's journal (whole, or cut
// in its last entry or in its header) puts the table back, and a file that
// is not one of ours is removed; a journal whose sizes or offsets no write
// batch leaves, one written for another table, or one of the table's own
// batch cut short of what it synced before writing the table or failing a
// checksum there, is never applied, and opening the table fails with its
// name while table and journal stay as they are.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/Crc32.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTranslator>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace db;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QVector<FieldDef> kFields = {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}, {"DENUM", 'C', 20, 0}};

QByteArray i64(qint64 v) { return QByteArray(reinterpret_cast<const char *>(&v), 8); }
QByteArray i32(qint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); }

// A field of a journal or a table as the engine reads it: its bytes copied,
// wherever they lie (a name's length sits at any offset).
template <typename T>
T fieldAt(const QByteArray &bytes, qsizetype at)
{
    T v;
    memcpy(&v, bytes.constData() + at, sizeof v);
    return v;
}

// What a writer leaves at each step of one batch: the table and the journal
// after the first and after the second changed row.
struct DeadWriter {
    QByteArray original;
    QByteArray tableAfter[2];
    QByteArray journalAfter[2];
};

// Its table is named as the one the cases open, in a folder of its own.
DeadWriter deadWriter(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = folder + "/Datorii.dbf";
    DeadWriter w;
    {
        auto t = DbfTable::create(path, kFields);
        // Enough rows that the two changed ones lie in blocks of their own.
        for (int i = 0; i < 2000; ++i)
            t->append({Value::fromNumber(i + 1), Value::fromNumber(100 + i), Value::fromText("rand")});
    }
    w.original = readFile(path);
    auto t = DbfTable::open(path);
    t->beginWrite();
    for (int step = 0; step < 2; ++step) {
        t->update(step * 1500, 1, Value::fromNumber(7));
        w.tableAfter[step] = readFile(path);
        w.journalAfter[step] = readFile(Journal::pathFor(path));
    }
    t->rollbackWrite();
    EXPECT_EQ(readFile(path), w.original);
    return w;
}

// The same journal as the previous version wrote it: its header without
// the table's name (a journal that names no record), and without the marks
// of a batch that writes its id into the table (an empty first entry, and
// the same again after what it synced before writing the table).
QByteArray previousVersion(const QByteArray &journal)
{
    const QByteArray nonce = journal.mid(8, 8);
    const qint64 size = fieldAt<qint64>(journal, 16);
    const qsizetype header = commit::journalHeader(nonce, size, "Datorii.dbf", {}, {}).size();
    QByteArray unnamed = "BRLJRNL2" + nonce + i64(size) + QByteArray(commit::kRecordNonceSize + 2, '\0');
    unnamed += i32(qint32(crc32(0, unnamed.constData(), unnamed.size())));
    QByteArray entries = journal.mid(header);
    const QByteArray mark = commit::journalEntry(nonce, 0, {});
    return unnamed + entries.replace(mark, QByteArray());
}

// A table's header as a batch of the given id (8 bytes, kept in header
// bytes 16-19 and 24-27) left it at the given generation (bytes 20-23).
QByteArray stamped(QByteArray table, const QByteArray &id, quint32 generation)
{
    return table.replace(16, 12, id.left(4) + i32(qint32(generation)) + id.mid(4, 4));
}
QByteArray batchIdOf(const QByteArray &table) { return table.mid(16, 4) + table.mid(24, 4); }
quint32 generationOf(const QByteArray &table) { return fieldAt<quint32>(table, 20); }

} // namespace

// Guards R13 (with the next test), R8 (a journal whose sizes or offsets no
// batch leaves is refused) and R2 (a tail never synced is ignored).
TEST(DamagedJournals, OnlyAJournalAWriterCanLeaveIsApplied)
{
    testsupport::ScratchHome home;
    const DeadWriter w = deadWriter(home.file("writer"));
    const QByteArray &whole = w.journalAfter[1];
    const qint64 size = w.original.size();
    // The journal's header (its nonce seeds the checksums), then the entries
    // as the writer saved them; made up ones are whole, checksums and all.
    const QByteArray nonce = whole.mid(8, 8);
    const QByteArray header = commit::journalHeader(nonce, size, "Datorii.dbf", {}, {});
    ASSERT_TRUE(whole.startsWith(header));
    const QByteArray entries = whole.mid(header.size());
    auto withSize = [&](qint64 s) { return commit::journalHeader(nonce, s, "Datorii.dbf", {}, {}) + entries; };
    // Of the previous version: only its saved header (the generation the
    // table had, and its record count), with an original size that cuts
    // the records it counts.
    const QByteArray cutting = previousVersion(commit::journalHeader(nonce, 4096, "Datorii.dbf", {}, {})
                                               + commit::journalEntry(nonce, 0, w.original.left(4096)));
    auto plus = [&](qint64 offset, const QByteArray &bytes) {
        return whole + commit::journalEntry(nonce, offset, bytes);
    };
    // The table with its header as another batch, or a batch that writes no
    // id (an earlier version's), left it at the next change.
    const quint32 found = generationOf(w.original);
    const QByteArray foundId = batchIdOf(w.original);
    const QByteArray anotherBatch = stamped(w.tableAfter[1], QByteArray(8, '\x5a'), found + 1);
    const QByteArray noIdWritten = stamped(w.tableAfter[1], foundId, found + 1);
    struct Case {
        const char *what;
        QByteArray table, journal;
        bool applied;
    };
    const Case cases[] = {
        {"a whole journal", w.tableAfter[1], whole, true},
        // The previous version's batch moved the generation but wrote no id.
        {"a whole journal of the previous version", noIdWritten, previousVersion(whole), true},
        // R13: the batch's id tells the table as its batch found it or left
        // it from any other state at the same change.
        {"the table as the batch found it (its first write never made)", w.original, whole, true},
        {"the table as another batch left it at the next change", anotherBatch, whole, false},
        {"the table as a batch that writes no id left it at the next change", noIdWritten, whole, false},
        {"of the previous version, the table as another batch left it at the next change", anotherBatch,
         previousVersion(whole), false},
        {"its saved header cut short of the batch id", w.tableAfter[1],
         header + commit::journalEntry(nonce, 0, {}) + commit::journalEntry(nonce, 0, w.original.left(24)), false},
        {"of the previous version, its original size cutting its records", noIdWritten, cutting, false},
        {"cut in its last entry", w.tableAfter[0], whole.chopped(5), true},
        {"cut in the header of its last entry", w.tableAfter[0],
         w.journalAfter[0] + whole.mid(w.journalAfter[0].size(), 7), true},
        {"cut in its own header", w.original, whole.left(11), true},
        {"empty", w.original, QByteArray(), true},
        {"original size of 2^40", w.tableAfter[1], withSize(qint64(1) << 40), false},
        {"original size one past the table", w.tableAfter[1], withSize(w.tableAfter[1].size() + 1), false},
        {"original size 0", w.tableAfter[1], withSize(0), false},
        {"original size negative", w.tableAfter[1], withSize(-1), false},
        {"entry at a negative offset", w.tableAfter[1], plus(-32, "abcd"), false},
        {"entry past the original end", w.tableAfter[1], plus(size, "abcd"), false},
        {"entry running over the original end", w.tableAfter[1], plus(size - 2, "abcd"), false},
        {"entry at an offset near 2^63", w.tableAfter[1], plus(std::numeric_limits<qint64>::max() - 1, "abcd"), false},
        // A tail the writer never synced: what the disk held there, or an
        // entry whose bytes were not all written.
        {"a tail of stray bytes", w.tableAfter[1], whole + QByteArray(40, '\x7f'), true},
        {"an entry of negative length", w.tableAfter[1], whole + i64(0) + i32(-4) + "abcd" + i32(0), true},
        {"an entry whose bytes were not all written", w.tableAfter[1],
         whole + plus(0, QByteArray(64, 'x')).mid(whole.size()).replace(20, 8, "00000000"), true},
        {"not one of ours", w.original, QByteArray("Stimate contribuabil, va rugam sa achitati"), true},
    };
    Engine engine;
    const QString path = home.file("Datorii.dbf");
    const QString journal = Journal::pathFor(path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *sql : {"SELECT IDDAT, SUMA FROM %1 ORDER BY IDDAT", "INSERT INTO %1 (IDDAT) VALUES (2001)"}) {
            engine.closeAll();
            writeFile(path, c.table);
            writeFile(journal, c.journal);
            if (c.applied) {
                if (QByteArray(sql).startsWith("SELECT")) {
                    const ResultSet rs = execute(engine, QString(sql).arg(quote(path)));
                    ASSERT_EQ(rs.rows.size(), 2000);
                    for (int i = 0; i < 2000; ++i) ASSERT_EQ(rs.rows[i][1].number, 100 + i);
                    engine.closeAll();
                    EXPECT_EQ(readFile(path), w.original) << "the original bytes exactly";
                    EXPECT_FALSE(testsupport::journalLeft(journal));
                }
                continue;
            }
            try {
                execute(engine, QString(sql).arg(quote(path)));
                ADD_FAILURE() << "no error for " << sql;
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains("Datorii.dbf")) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("journal")) << e.message().toStdString();
            }
            engine.closeAll();
            EXPECT_EQ(readFile(path), c.table) << "the table as it was";
            EXPECT_EQ(readFile(journal), c.journal) << "the journal as it was";
        }
    }
    // A copy for a backup refuses the damaged journal and leaves no file.
    writeFile(path, w.tableAfter[1]);
    writeFile(journal, withSize(qint64(1) << 40));
    const QString copy = home.file("copy/Datorii.dbf");
    QDir().mkpath(home.file("copy"));
    EXPECT_THROW(Engine::copyTable(path, copy), DbError);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(Journal::pathFor(copy)));
    EXPECT_EQ(QFileInfo(path).size(), w.tableAfter[1].size());
}

// Guards R13: a journal is applied only to the table as its batch found
// it or left it. One of an earlier statement of the same table (one that
// committed, or one killed after its first write to the table whose journal
// a read then applied), put back under the journal's name once later
// statements committed (of this version, or one of an earlier version that
// moves the generation but writes no batch id; written into the emptied
// journal, the very file a workstation that wrote keeps open, or copied in
// as a new file; as this version or the previous one wrote it), is refused
// with a message naming it, by a fresh engine and by one that had the table
// open, for a read and for a write; every row committed stays.
TEST(DamagedJournals, AnEarlierStatementsJournalNeverTakesBackLaterCommits)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    const QString journal = Journal::pathFor(path);
    enum Earlier { Committed, KilledAndRepaired };
    // 65 rows appended; the first row's SUMA set to 300, by this version or
    // as an earlier version writes it (the generation moved, no batch id).
    enum Later { Append65, Update, EarlierVersionsUpdate };
    struct Case {
        const char *what;
        Earlier earlier;
        QVector<Later> later;
        bool inPlace, live, previous;
    };
    const Case cases[] = {
        {"written into the emptied journal, a fresh engine", Committed, {Append65}, true, false, false},
        {"written into the emptied journal, the engine that wrote", Committed, {Append65}, true, true, false},
        {"copied in, a fresh engine", Committed, {Append65}, false, false, false},
        {"copied in, the engine that wrote", Committed, {Append65}, false, true, false},
        {"of the previous version, copied in, the engine that wrote", Committed, {Append65}, false, true, true},
        {"a killed writer's, one commit after, written into the emptied journal",
         KilledAndRepaired,
         {Append65},
         true,
         true,
         false},
        {"a killed writer's, one commit after, copied in", KilledAndRepaired, {Append65}, false, false, false},
        {"a killed writer's, two commits after", KilledAndRepaired, {Append65, Update}, true, false, false},
        {"a killed writer's, an earlier version's commit after",
         KilledAndRepaired,
         {EarlierVersionsUpdate},
         false,
         true,
         false},
        {"a killed writer's of the previous version, one commit after",
         KilledAndRepaired,
         {Append65},
         false,
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        {
            auto t = DbfTable::create(path, kFields);
            for (int i = 0; i < 10; ++i)
                t->append({Value::fromNumber(i + 1), Value::fromNumber(100), Value::fromText("rand")});
        }
        Engine live;
        ASSERT_EQ(execute(live, "SELECT COUNT(*) FROM " + quote(path)).rows[0][0].number, 10);
        // The earlier statement, its journal read while it writes.
        QByteArray earlier;
        if (c.earlier == Committed) {
            auto t = DbfTable::open(path);
            t->beginWrite();
            t->update(3, 1, Value::fromNumber(7));
            earlier = readFile(journal);
            t->commitWrite();
        } else {
            // Killed after its first write; the next read puts the table back.
            testsupport::killedAt(home.file("ready"), [&](const auto &stopHere) {
                auto t = DbfTable::open(path);
                t->beginWrite();
                t->update(3, 1, Value::fromNumber(7));
                stopHere();
            });
            earlier = readFile(journal);
            const ResultSet rs = execute(live, "SELECT SUMA FROM " + quote(path) + " ORDER BY IDDAT");
            ASSERT_EQ(rs.rows.size(), 10);
            ASSERT_EQ(rs.rows[3][0].number, 100);
            ASSERT_FALSE(testsupport::journalLeft(journal));
        }
        ASSERT_FALSE(earlier.isEmpty());
        if (c.previous) earlier = previousVersion(earlier);
        // The later statements, each reported written.
        for (const Later later : c.later) {
            if (later == Append65) {
                QVector<QVector<Value>> rows;
                for (int i = 0; i < 65; ++i)
                    rows.append({Value::fromNumber(101 + i), Value::fromNumber(200), Value::fromText("nou")});
                testsupport::Statement s(live);
                s.write(path)->appendAll(rows);
                s.commit();
            } else if (later == Update) {
                execute(live, "UPDATE " + quote(path) + " SET SUMA = 300 WHERE IDDAT = 1");
            } else {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                const QByteArray head = f.read(32);
                f.seek(fieldAt<quint16>(head, 8) + 1 + 11);
                f.write("    300");
                f.seek(20);
                f.write(i32(qint32(generationOf(head) + 1)));
            }
        }
        const bool appended = c.later.contains(Append65);
        const QByteArray table = readFile(path);
        const auto inode = [&] {
            struct stat st {};
            return ::stat(QFile::encodeName(journal).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t emptied = inode();
        if (!c.inPlace) QFile::remove(journal);
        writeFile(journal, earlier);
        EXPECT_EQ(inode() == emptied, c.inPlace);
        Engine fresh;
        Engine &engine = c.live ? live : fresh;
        for (const QString sql : {"SELECT COUNT(*) FROM %1", "INSERT INTO %1 (IDDAT) VALUES (500)"}) {
            try {
                execute(engine, sql.arg(quote(path)));
                ADD_FAILURE() << "the journal was taken by " << sql.toStdString();
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains("Datorii.dbf-journal")) << e.message().toStdString();
            }
        }
        live.closeAll();
        fresh.closeAll();
        EXPECT_EQ(readFile(path), table) << "the table byte for byte";
        EXPECT_EQ(readFile(journal), earlier) << "the journal as it was";
        QFile::remove(journal);
        const ResultSet rs = execute(fresh, "SELECT SUMA FROM " + quote(path) + " ORDER BY IDDAT");
        ASSERT_EQ(rs.rows.size(), appended ? 75 : 10);
        EXPECT_EQ(rs.rows[0][0].number, c.later.back() == Append65 ? 100 : 300);
        EXPECT_EQ(rs.rows[3][0].number, c.earlier == Committed ? 7 : 100);
        if (appended) {
            EXPECT_EQ(rs.rows[74][0].number, 200);
        }
        fresh.closeAll();
    }
}

namespace {

// What a writer of two tables of one layout leaves in `folder`, in a child
// that stays in its batch: UndelDebit and UndelChit each with a row changed
// and one appended, in one transaction or (UndelDebit alone) in a statement.
pid_t startWriter(const QString &folder, bool transaction)
{
    const QString ready = folder + "/ready";
    QFile::remove(ready);
    const pid_t pid = fork();
    if (pid == 0) {
        Engine engine;
        std::optional<Engine::Transaction> tx;
        if (transaction) tx.emplace(engine);
        for (const char *name : {"UndelDebit.dbf", "UndelChit.dbf"}) {
            testsupport::Statement s(engine);
            auto t = s.write(folder + "/" + name);
            t->update(0, 1, Value::fromNumber(7));
            t->append({Value::fromNumber(99), Value::fromNumber(1), Value::fromText("nou")});
            if (!transaction) {
                writeFile(ready, "1");
                pause();
            }
            s.commit();
        }
        writeFile(ready, "1");
        pause();
        _exit(0);
    }
    while (!QFile::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pid;
}

} // namespace

// A journal is applied only to the table it was written for: another
// table's, copied or left under a table's journal name, whatever its
// transaction's state, is refused with a message naming the table and the
// journal, and the table stays byte for byte (not cut to the other's size).
// Guards R3 and R8.
TEST(DamagedJournals, AnotherTablesJournalIsNeverApplied)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    const QVector<FieldDef> autoFields = {
        {"IDAUTO", 'N', 11, 0}, {"IDGOS", 'N', 11, 0}, {"NRAUTO", 'C', 12, 0}, {"MARCA", 'C', 20, 0}};
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(QStringLiteral(":/translations/birlova_ro.qm")));
    QCoreApplication::installTranslator(&romanian);
    enum Writer { Dead, Running };
    struct Case {
        const char *what;
        bool transaction;
        Writer writer;
        bool ended; // the record emptied: the transaction committed
        const char *target;
    };
    const Case cases[] = {
        {"a dead writer's, its transaction unfinished", true, Dead, false, "AutoDet.dbf"},
        {"a dead writer's, its transaction ended", true, Dead, true, "AutoDet.dbf"},
        {"a running writer's", true, Running, false, "AutoDet.dbf"},
        {"a dead writer's statement alone", false, Dead, false, "AutoDet.dbf"},
        {"the journal of a table of the same layout in the same transaction", true, Dead, false, "UndelChit.dbf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        {
            auto t = DbfTable::create(folder + "/AutoDet.dbf", autoFields);
            for (int i = 0; i < 900; ++i)
                t->append({Value::fromNumber(i + 1), Value::fromNumber(i / 3 + 1), Value::fromText("B-01-ABC"),
                           Value::fromText("DACIA")});
            auto d = DbfTable::create(folder + "/UndelDebit.dbf", kFields);
            for (int i = 0; i < 3; ++i)
                d->append({Value::fromNumber(i + 1), Value::fromNumber(100), Value::fromText("debit")});
            auto ch = DbfTable::create(folder + "/UndelChit.dbf", kFields);
            for (int i = 0; i < 40; ++i)
                ch->append({Value::fromNumber(i + 500), Value::fromNumber(200 + i), Value::fromText("chitanta")});
        }
        const pid_t writer = startWriter(folder, c.transaction);
        if (c.writer == Dead) {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
        if (c.ended) QFile(folder + "/UndelDebit.dbf-tx-journal").resize(0);
        const QString target = folder + "/" + c.target;
        const QString journal = Journal::pathFor(target);
        const QByteArray planted = readFile(Journal::pathFor(folder + "/UndelDebit.dbf"));
        ASSERT_FALSE(planted.isEmpty());
        QFile::remove(journal);
        writeFile(journal, planted);
        const QByteArray table = readFile(target);
        Engine engine;
        try {
            execute(engine, "SELECT COUNT(*) FROM " + quote(target));
            ADD_FAILURE() << "the journal was taken";
        } catch (const DbError &e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(QString(c.target) + " ")) << m.toStdString();
            EXPECT_TRUE(m.contains(QString(c.target) + "-journal")) << m.toStdString();
            EXPECT_TRUE(m.contains("deteriorat")) << m.toStdString();
        }
        engine.closeAll();
        EXPECT_EQ(readFile(target), table) << "the table byte for byte";
        EXPECT_EQ(readFile(journal), planted) << "the journal as it was";
        if (c.writer == Running) {
            kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
        }
    }
    QCoreApplication::removeTranslator(&romanian);
}

namespace {

// Where a journal's entries start: after its header, whose record and table
// names have their lengths in front of them.
qsizetype journalHeaderSize(const QByteArray &journal)
{
    const qsizetype record = fieldAt<quint16>(journal, 40);
    const qsizetype table = fieldAt<quint16>(journal, 42 + record);
    return 44 + record + table + 4;
}

// Where each entry of a whole journal starts: the mark first, then the
// header the batch saved, ..., the mark again after what the batch synced
// before its first write to the table, then what it saved later.
QVector<qsizetype> entriesOf(const QByteArray &journal)
{
    QVector<qsizetype> at;
    for (qsizetype pos = journalHeaderSize(journal); pos + 16 <= journal.size();
         pos += 16 + fieldAt<qint32>(journal, pos + 8))
        at << pos;
    return at;
}

// The entry before the mark again: the last one saved before the batch's
// first write to the table.
qsizetype lastSyncedEntry(const QByteArray &journal)
{
    const QVector<qsizetype> at = entriesOf(journal);
    const QByteArray mark = commit::journalMark(journal.mid(8, 8));
    for (qsizetype i = 2; i < at.size(); ++i)
        if (journal.mid(at[i], 16) == mark) return at[i - 1];
    ADD_FAILURE() << "no mark after the saved entries";
    return at.value(1);
}

QByteArray flipped(QByteArray journal, qsizetype at)
{
    journal[at] = char(journal[at] ^ 0x10);
    return journal;
}

// What damage leaves of a journal its batch synced before writing the
// table: cut by one byte (its mark again no longer whole), down to its
// header, inside its header, or below its nonce; or one bit flipped, its
// checksum left as it was, in its header's original size or checksum, in
// its mark, in the header it saved, or in the last entry it saved before
// the table was written.
const std::pair<const char *, std::function<QByteArray(const QByteArray &)>> kDamage[] = {
    {"cut by one byte", [](const QByteArray &j) { return j.chopped(1); }},
    {"cut down to its header", [](const QByteArray &j) { return j.left(journalHeaderSize(j)); }},
    {"cut inside its header", [](const QByteArray &j) { return j.left(journalHeaderSize(j) - 6); }},
    {"cut to 12 bytes", [](const QByteArray &j) { return j.left(12); }},
    {"a bit flipped in its original size", [](const QByteArray &j) { return flipped(j, 17); }},
    {"a bit flipped in its header's checksum",
     [](const QByteArray &j) { return flipped(j, journalHeaderSize(j) - 2); }},
    {"a bit flipped in its mark", [](const QByteArray &j) { return flipped(j, entriesOf(j)[0] + 13); }},
    {"a bit flipped in its saved header", [](const QByteArray &j) { return flipped(j, entriesOf(j)[1] + 12 + 5); }},
    {"a bit flipped in the last entry saved before the table was written",
     [](const QByteArray &j) { return flipped(j, lastSyncedEntry(j) + 12 + 1); }},
};

} // namespace

// Guards R13 and R2: the table holds its batch's id only once the journal,
// with its mark, the header it saved and all else it saved before the
// batch's first write to the table, closed by the mark again, is durable;
// so a journal of the table's own batch that is cut short of them, or
// fails a checksum among them, was damaged after it was synced: the open
// is refused naming table and journal, both left as they are, and the
// statement's rows are neither kept nor taken back. Of a row appended (one
// entry saves the small table with its header), and of two rows changed as
// a statement saves them (the header's first bytes, then each row).
TEST(DamagedJournals, AJournalOfTheTablesOwnBatchCutShortIsRefused)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    const QString journal = Journal::pathFor(path);
    const std::pair<const char *, std::function<void(DbfTable &)>> batches[] = {
        {"a row appended",
         [](DbfTable &t) {
             t.append({Value::fromNumber(4), Value::fromNumber(7), Value::fromText("nou")});
         }},
        {"two rows changed",
         [](DbfTable &t) {
             t.saveFew({0, 2});
             t.update(0, 1, Value::fromNumber(7));
             t.update(2, 1, Value::fromNumber(7));
         }},
    };
    for (const auto &[batch, write] : batches) {
        SCOPED_TRACE(batch);
        QFile::remove(path);
        QFile::remove(journal);
        {
            auto t = DbfTable::create(path, kFields);
            for (int i = 0; i < 3; ++i)
                t->append({Value::fromNumber(i + 1), Value::fromNumber(100), Value::fromText("rand")});
        }
        const QByteArray original = readFile(path);
        // The emptied journal of the rows' batch goes: the batch's journal
        // ends with its own bytes, not the earlier batch's behind them.
        QFile::remove(journal);
        // The batch left before its commit.
        QByteArray written, whole;
        {
            auto t = DbfTable::open(path);
            t->beginWrite();
            write(*t);
            written = readFile(path);
            whole = readFile(journal);
            t->rollbackWrite();
        }
        ASSERT_EQ(readFile(path), original);
        ASSERT_EQ(batchIdOf(written), whole.mid(8, 8)) << "the table holds the batch's id";
        for (const auto &[what, damage] : kDamage) {
            SCOPED_TRACE(what);
            const QByteArray damaged = damage(whole);
            for (const char *sql : {"SELECT COUNT(*) FROM %1", "INSERT INTO %1 (IDDAT) VALUES (5)"}) {
                writeFile(path, written);
                writeFile(journal, damaged);
                Engine engine;
                try {
                    execute(engine, QString(sql).arg(quote(path)));
                    ADD_FAILURE() << "the journal was taken by " << sql;
                } catch (const DbError &e) {
                    EXPECT_TRUE(e.message().contains("Datorii.dbf ")) << e.message().toStdString();
                    EXPECT_TRUE(e.message().contains("Datorii.dbf-journal")) << e.message().toStdString();
                }
                engine.closeAll();
                EXPECT_EQ(readFile(path), written) << "the table as it was";
                EXPECT_EQ(readFile(journal), damaged) << "the journal as it was";
            }
        }
        // The same journal beside the table as its batch found it (its first
        // write never made) is a tail never synced: the table stands.
        writeFile(path, original);
        writeFile(journal, whole.chopped(1));
        Engine engine;
        EXPECT_EQ(execute(engine, "SELECT COUNT(*) FROM " + quote(path)).rows[0][0].number, 3);
        engine.closeAll();
        EXPECT_EQ(readFile(path), original);
        EXPECT_FALSE(testsupport::journalLeft(journal));
    }
}

// The same in a transaction of three tables, killed before its commit: the
// table whose journal is damaged is refused with its journal, and keeps the
// record while its journal still names it; the other two are put back, so
// that no table keeps the transaction while the others lose it. Of tables
// joined as they are written, and of tables locked ahead as a money
// operation locks them, whose pages the record's first write saves ahead
// (the header's, then the last, where the changed row lies).
TEST(DamagedJournals, ACutJournalOfATransactionsTableIsRefusedWhileTheOthersArePutBack)
{
    testsupport::ScratchHome home;
    const QString folder = home.file("data");
    const QStringList tables{"T0.dbf", "T1.dbf", "T2.dbf"};
    struct Transaction {
        const char *what;
        int rows;
        bool lockedAhead;
    };
    const Transaction transactions[] = {{"joined as written", 3, false}, {"locked ahead", 200, true}};
    for (const Transaction &tr : transactions) {
        for (const auto &[what, damage] : kDamage) {
            SCOPED_TRACE(std::string(tr.what) + ", " + what);
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            QMap<QString, QByteArray> original;
            for (const QString &t : tables) {
                auto d = DbfTable::create(folder + "/" + t, kFields);
                for (int i = 0; i < tr.rows; ++i)
                    d->append({Value::fromNumber(i + 1), Value::fromNumber(100), Value::fromText("rand")});
                d.reset();
                original[t] = readFile(folder + "/" + t);
            }
            testsupport::killedAt(home.file("ready"), [&](const auto &stopHere) {
                Engine engine;
                Engine::Transaction tx(engine);
                QStringList paths;
                for (const QString &t : tables) paths << folder + "/" + t;
                if (tr.lockedAhead) engine.lockTablesForWrite(paths);
                for (const QString &t : paths) {
                    execute(engine, QString("UPDATE %1 SET SUMA=7 WHERE IDDAT=%2").arg(quote(t)).arg(tr.rows));
                    execute(engine, "INSERT INTO " + quote(t) + " VALUES (9, 1, 'nou')");
                }
                stopHere();
            });
            QFile::remove(home.file("ready"));
            const QString t1 = folder + "/T1.dbf";
            const QByteArray written = readFile(t1);
            const QByteArray whole = readFile(Journal::pathFor(t1));
            const QByteArray damaged = damage(whole);
            ASSERT_NE(written, original["T1.dbf"]);
            ASSERT_EQ(batchIdOf(written), whole.mid(8, 8)) << "the table holds the batch's id";
            writeFile(Journal::pathFor(t1), damaged);
            Engine engine;
            for (const QString t : {"T1.dbf", "T0.dbf", "T2.dbf", "T1.dbf"}) {
                SCOPED_TRACE(t.toStdString());
                const QString sql = "SELECT COUNT(*) FROM " + quote(folder + "/" + t);
                if (t != "T1.dbf") {
                    EXPECT_EQ(execute(engine, sql).rows[0][0].number, tr.rows);
                    continue;
                }
                try {
                    execute(engine, sql);
                    ADD_FAILURE() << "the journal was taken";
                } catch (const DbError &e) {
                    EXPECT_TRUE(e.message().contains("T1.dbf ")) << e.message().toStdString();
                    EXPECT_TRUE(e.message().contains("T1.dbf-journal")) << e.message().toStdString();
                }
            }
            engine.closeAll();
            EXPECT_EQ(readFile(folder + "/T0.dbf"), original["T0.dbf"]);
            EXPECT_EQ(readFile(folder + "/T2.dbf"), original["T2.dbf"]);
            EXPECT_EQ(readFile(t1), written) << "the table as it was";
            EXPECT_EQ(readFile(Journal::pathFor(t1)), damaged) << "the journal as it was";
            // A header that fails its checksum, or is cut, no longer says
            // which record it names: the record goes with the others.
            const bool namesRecord = damaged.size() >= journalHeaderSize(whole)
                                     && damaged.left(journalHeaderSize(whole)) == whole.left(journalHeaderSize(whole));
            EXPECT_EQ(testsupport::journalsLeft(folder), namesRecord
                                                             ? QStringList({"T0.dbf-tx-journal", "T1.dbf-journal"})
                                                             : QStringList({"T1.dbf-journal"}));
        }
    }
}
