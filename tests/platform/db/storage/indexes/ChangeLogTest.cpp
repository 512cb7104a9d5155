// The change log beside a table: another workstation's indexes (in memory
// and stored) are brought up to date by reading again only the records its
// commits changed; a damaged, hostile or short log, or a writer killed
// around it, only makes them rebuilt, never wrong, and is never followed
// nor waited on.
#include "platform/db/storage/indexes/ChangeLog.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace db;
using filecalls::Call;

namespace {

constexpr int kIdgos = 1, kNume = 2;

// Row i: IDCHIT i, IDGOS i%17+1, NUME "N<i%7>".
QString makeTable(const testsupport::ScratchHome &home)
{
    const QString path = home.file("Chitante.dbf");
    auto t = DbfTable::create(path, {{"IDCHIT", 'N', 8, 0}, {"IDGOS", 'N', 11, 0}, {"NUME", 'C', 10, 0}});
    QVector<QVector<Value>> rows;
    for (int i = 0; i < 300; ++i)
        rows.append(
            {Value::fromNumber(i), Value::fromNumber(i % 17 + 1), Value::fromText(QStringLiteral("N%1").arg(i % 7))});
    t->appendAll(rows);
    return path;
}

// A reader's handle with both indexes built under its read lock.
std::unique_ptr<DbfTable> reader(const QString &path)
{
    auto r = DbfTable::open(path);
    r->beginRead();
    r->addIndex(kIdgos);
    r->addIndex(kNume);
    r->endRead();
    return r;
}

// Another workstation's two commits: two rows appended, the keys of rows 4
// and 7 changed, then row 10's.
void otherWorkstationWrites(const QString &path)
{
    auto w = DbfTable::open(path);
    w->beginWrite();
    w->append({Value::fromNumber(300), Value::fromNumber(3), Value::fromText("NOU")});
    w->append({Value::fromNumber(301), Value::fromNumber(500), Value::fromText("N1")});
    w->update(4, kIdgos, Value::fromNumber(9));
    w->update(7, kNume, Value::fromText("SCHIMBAT"));
    w->commitWrite();
    w->update(10, kIdgos, Value::fromNumber(3));
}

// Every key's records through the handle's index, against a plain reading
// of every record (deleted ones found by none); "" when they agree.
QString disagreements(DbfTable &t)
{
    QStringList out;
    t.beginRead();
    const auto text = [](const Value &v) { return v.type == ValueType::Number ? QString::number(v.number) : v.text; };
    QMap<QPair<int, QString>, QPair<Value, QVector<int>>> scanned;
    for (const auto &[field, gone] : {QPair<int, Value>{kIdgos, Value::fromNumber(5)}, {kNume, Value::fromText("N0")}})
        scanned[{field, text(gone)}].first = gone;
    for (int r = 0; r < t.recordCount(); ++r)
        for (int f : {kIdgos, kNume}) {
            const Value v = t.value(r, f);
            auto &entry = scanned[{f, text(v)}];
            entry.first = v;
            if (!t.isDeleted(r)) entry.second.append(r);
        }
    for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
        QByteArray bytes;
        const QVector<int> got = t.lookup(it.key().first, it->first, &bytes);
        if (got != it->second || bytes.size() != got.size() * t.recordLength())
            out << QStringLiteral("%1=%2").arg(it.key().first).arg(it.key().second);
    }
    t.endRead();
    return out.join(' ');
}

// A fresh handle stores its index (once the table's last change is older
// than a tick of the file clock).
void storeIndex(const QString &path)
{
    for (int attempt = 0; attempt < 40; ++attempt) {
        QThread::msleep(110);
        auto t = DbfTable::open(path);
        t->beginRead();
        t->addIndex(kIdgos);
        t->endRead();
        t.reset();
        t = DbfTable::open(path);
        t->beginRead();
        const bool stored = t->hasStoredIndex(kIdgos);
        t->endRead();
        if (stored) return;
    }
    FAIL() << "no index was stored";
}

quint32 crc32Of(const QByteArray &b)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : b) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

} // namespace

// The reader's two indexes follow the other workstation's commits: new rows
// are found, a changed key moves (its old key no longer finds the row), and
// only the five records named by the log are read again, with no scan.
TEST(ChangeLog, OtherWorkstationsCommitsAreReadAgainNotScanned)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    auto r = reader(path);
    ASSERT_EQ(r->indexWork().scans, 2);
    otherWorkstationWrites(path);
    r->beginRead();
    EXPECT_TRUE(r->lookup(kIdgos, Value::fromNumber(5)).indexOf(4) < 0);
    EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(9)).count(4), 1);
    EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(500)), QVector<int>{301});
    EXPECT_EQ(r->lookup(kNume, Value::fromText("SCHIMBAT")), QVector<int>{7});
    EXPECT_TRUE(r->lookup(kNume, Value::fromText("N0")).indexOf(7) < 0);
    r->endRead();
    EXPECT_EQ(disagreements(*r), "");
    EXPECT_EQ(r->indexWork().scans, 2);
    EXPECT_EQ(r->indexWork().reread, 5);
    // The reader's own write keeps the moved row right.
    r->update(4, kIdgos, Value::fromNumber(5));
    EXPECT_EQ(disagreements(*r), "");
    EXPECT_EQ(r->indexWork().scans, 2);
}

// Another program (an editor of dBASE files, a script) writes records in
// place and leaves the generation word as it was: a reader's in-memory
// indexes see it at its next statement, by the moved file times, and are
// built again. Its own commits and another workstation's are still read
// from the log, with no scan.
TEST(ChangeLog, AnotherProgramsWriteThatKeepsTheGenerationIsSeen)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    auto r = reader(path);
    const QByteArray before = testsupport::readFile(path);
    QThread::msleep(30); // past a tick of the file clock since the table was made
    // Row 4's IDGOS 5 becomes 9, row 7's NUME "N0" becomes "ALTUL".
    const qint64 headerLength = quint8(before[8]) | quint8(before[9]) << 8;
    const qint64 recordLength = quint8(before[10]) | quint8(before[11]) << 8;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(headerLength + 4 * recordLength + 1 + 8);
    file.write(QByteArray("9").rightJustified(11, ' '));
    file.seek(headerLength + 7 * recordLength + 1 + 8 + 11);
    file.write(QByteArray("ALTUL").leftJustified(10, ' '));
    file.close();
    const QByteArray after = testsupport::readFile(path);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.left(32), before.left(32)) << "the header, and in it the generation, as it was";
    r->beginRead();
    EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(9)).count(4), 1);
    EXPECT_TRUE(r->lookup(kIdgos, Value::fromNumber(5)).indexOf(4) < 0);
    EXPECT_EQ(r->lookup(kNume, Value::fromText("ALTUL")), QVector<int>{7});
    r->endRead();
    EXPECT_EQ(disagreements(*r), "");
    const int scans = r->indexWork().scans;
    EXPECT_EQ(scans, 4) << "both indexes built again";
    otherWorkstationWrites(path);
    EXPECT_EQ(disagreements(*r), "");
    r->update(4, kIdgos, Value::fromNumber(5));
    EXPECT_EQ(disagreements(*r), "");
    EXPECT_EQ(r->indexWork().scans, scans);
}

// A reader that has read the log follows it as other processes append to
// it, and when it is removed and made again under the same name (the same
// file number may come back): only the log's new entries are read, and
// the indexes stay right without a scan.
TEST(ChangeLog, AReaderFollowsTheLogItReadAsItGrowsAndIsMadeAgain)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    auto r = reader(path);
    const auto elsewhere = [](const std::function<void()> &work) {
        return testsupport::inChild([&]() -> QString {
                   work();
                   return QString();
               })
            .timedOut;
    };
    const struct {
        const char *what;
        std::function<void()> work;
    } rounds[] = {
        {"two commits", [&] { otherWorkstationWrites(path); }},
        {"one more", [&] { DbfTable::open(path)->update(20, kIdgos, Value::fromNumber(77)); }},
        {"the log made again",
         [&] {
             // Made again in the file the reader read (as when the file
             // number comes back), longer: it might pass for that one grown.
             const QString log = ChangeLog::pathFor(path), kept = log + ".kept";
             QFile::rename(log, kept);
             DbfTable::open(path)->appendAll(
                 QVector<QVector<Value>>(420, {Value::fromNumber(9), Value::fromNumber(6), Value::fromText("N2")}));
             const QByteArray made = testsupport::readFile(log);
             QFile::remove(log);
             QFile::rename(kept, log);
             QFile f(log);
             if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(made);
         }},
        {"and grown", [&] { DbfTable::open(path)->update(40, kIdgos, Value::fromNumber(79)); }},
    };
    for (const auto &round : rounds) {
        SCOPED_TRACE(round.what);
        ASSERT_FALSE(elsewhere(round.work));
        EXPECT_EQ(disagreements(*r), "");
        EXPECT_EQ(r->indexWork().scans, 2);
    }
}

// A process opening the table afresh serves its lookups from the index
// stored before the other workstation's commits and the log, first per
// lookup, then loaded whole; it scans nothing.
TEST(ChangeLog, AFreshHandleUsesTheOlderStoredIndexWithTheLog)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    storeIndex(path);
    otherWorkstationWrites(path);
    auto fresh = DbfTable::open(path);
    fresh->beginRead();
    EXPECT_TRUE(fresh->hasStoredIndex(kIdgos));
    EXPECT_EQ(fresh->lookup(kIdgos, Value::fromNumber(9)).count(4), 1);
    EXPECT_EQ(fresh->lookup(kIdgos, Value::fromNumber(5)).indexOf(4), -1);
    EXPECT_EQ(fresh->lookup(kIdgos, Value::fromNumber(3)).count(10), 1);
    EXPECT_FALSE(fresh->hasIndex(kIdgos));
    fresh->addIndex(kIdgos); // loaded whole
    fresh->endRead();
    EXPECT_EQ(disagreements(*fresh), "");
    EXPECT_EQ(fresh->indexWork().scans, 1); // NUME alone, never stored
}

// A writer (a collection holds its tables' write locks before it reads)
// is served by the older stored index with the log and scans nothing: it
// sees another workstation's later change of a record the log already
// named, and its own batch's changes, a record changed twice included.
TEST(ChangeLog, AWriterUsesTheStoredIndexAndSeesEveryChange)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    storeIndex(path);
    otherWorkstationWrites(path);
    for (bool ownWrites : {false, true}) {
        SCOPED_TRACE(ownWrites ? "its own writes" : "another's writes");
        auto w = DbfTable::open(path);
        const auto has = [&](int key, int rec) { return w->lookup(kIdgos, Value::fromNumber(key)).count(rec) == 1; };
        w->beginWrite();
        EXPECT_TRUE(w->hasStoredIndex(kIdgos));
        EXPECT_TRUE(has(ownWrites ? 12 : 9, 4));
        EXPECT_FALSE(has(5, 4));
        EXPECT_TRUE(has(3, 10));
        if (ownWrites) {
            w->update(20, kIdgos, Value::fromNumber(9)); // row 20 had IDGOS 4
            EXPECT_TRUE(has(9, 20));
            w->update(20, kIdgos, Value::fromNumber(11));
            EXPECT_FALSE(has(9, 20));
            EXPECT_TRUE(has(11, 20));
            w->append({Value::fromNumber(302), Value::fromNumber(9), Value::fromText("NOU")});
            EXPECT_TRUE(has(9, 302));
            w->commitWrite();
        } else {
            w->rollbackWrite();
            DbfTable::open(path)->update(4, kIdgos, Value::fromNumber(12));
            w->beginWrite();
            EXPECT_FALSE(has(9, 4));
            EXPECT_TRUE(has(12, 4));
            w->rollbackWrite();
        }
        EXPECT_FALSE(w->hasIndex(kIdgos));
        EXPECT_EQ(w->indexWork().scans, 0);
    }
    EXPECT_EQ(disagreements(*DbfTable::open(path)), "");
}

// A handle served by the stored index follows another workstation's
// commits reading only each commit's records, and sees each change: an
// update, an append, a deletion, the same record changed twice. When the
// log can no longer tell what a commit changed, it scans, and is right.
TEST(ChangeLog, AStoredIndexFollowsEachCommitReadingOnlyItsRecords)
{
    enum Break { None, Removed, BadSum, Everything };
    for (const Break broken : {None, Removed, BadSum, Everything}) {
        SCOPED_TRACE(int(broken));
        testsupport::ScratchHome home;
        const QString path = makeTable(home); // rows 4 and 21 have IDGOS 5
        storeIndex(path);
        auto h = DbfTable::open(path);
        // At most 8 lookups: the stored index serves them, none loads it whole.
        const auto has = [&](int key, int rec) {
            h->beginRead();
            const bool found = h->lookup(kIdgos, Value::fromNumber(key)).contains(rec);
            h->endRead();
            return found;
        };
        const auto other = [&] { return DbfTable::open(path); };
        auto reread = [&, last = 0]() mutable {
            const int now = h->indexWork().reread, step = now - last;
            last = now;
            return step;
        };
        other()->update(4, kIdgos, Value::fromNumber(9));
        EXPECT_TRUE(has(9, 4));
        EXPECT_FALSE(has(5, 4));
        EXPECT_EQ(reread(), 1);
        other()->append({Value::fromNumber(300), Value::fromNumber(9), Value::fromText("NOU")});
        EXPECT_TRUE(has(9, 300));
        EXPECT_EQ(reread(), 1);
        if (broken == Everything) {
            QVector<QVector<Value>> rows(ChangeLog::kMaxRecords + 1,
                                         {Value::fromNumber(9), Value::fromNumber(2), Value::fromText("N0")});
            other()->appendAll(rows);
        }
        other()->markDeleted(21);
        if (broken == Removed) QFile::remove(ChangeLog::pathFor(path));
        if (broken == BadSum) {
            QByteArray log = testsupport::readFile(ChangeLog::pathFor(path));
            log[log.size() - 1] = char(log[log.size() - 1] ^ 1);
            testsupport::writeFile(ChangeLog::pathFor(path), log);
        }
        EXPECT_FALSE(has(5, 21));
        if (broken != None) {
            EXPECT_EQ(h->indexWork().scans, 1);
            EXPECT_EQ(disagreements(*h), "");
            continue;
        }
        EXPECT_EQ(reread(), 1);
        other()->update(300, kIdgos, Value::fromNumber(5));
        EXPECT_TRUE(has(5, 300));
        EXPECT_FALSE(has(9, 300));
        EXPECT_EQ(reread(), 1);
        other()->update(4, kIdgos, Value::fromNumber(5));
        EXPECT_TRUE(has(5, 4));
        EXPECT_EQ(reread(), 1);
        EXPECT_FALSE(h->hasIndex(kIdgos));
        EXPECT_EQ(h->indexWork().scans, 0);
        EXPECT_EQ(disagreements(*h), "");
    }
}

// An operation refused after taking its locks (rows changed, nothing to
// cancel) rolls back a batch that wrote nothing: the handle's indexes stay;
// one that wrote rolls back with right answers.
TEST(ChangeLog, ABatchRolledBackKeepsTheIndexesWhenItWroteNothing)
{
    testsupport::ScratchHome home;
    const QString path = makeTable(home);
    auto r = reader(path);
    r->beginWrite();
    EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(5)).size(), 18);
    r->rollbackWrite();
    EXPECT_EQ(disagreements(*r), "");
    EXPECT_EQ(r->indexWork().scans, 2);
    r->beginWrite();
    r->update(4, kIdgos, Value::fromNumber(9));
    r->rollbackWrite();
    EXPECT_EQ(disagreements(*r), "");
}

// What stands under the log's name when the reader comes back: anything
// but the writer's whole log makes it rebuild, with the right rows; nothing
// is followed or waited on, and the writer's next commit writes only a
// fresh log of its own (a link's target stays as it was).
// Guards R10.
TEST(ChangeLog, DamagedOrHostileLogsMakeTheReaderRebuild)
{
    enum Kind { Intact, Truncated, BadSum, BeyondCount, Symlink, Fifo, Folder, Short, Everything };
    const struct {
        const char *what;
        Kind kind;
    } cases[] = {{"intact", Intact},
                 {"cut in an entry", Truncated},
                 {"a wrong sum", BadSum},
                 {"a record number past the count, summed", BeyondCount},
                 {"a link to a whole log outside", Symlink},
                 {"a FIFO", Fifo},
                 {"a folder", Folder},
                 {"the first commit's entry gone", Short},
                 {"a commit too large to list", Everything}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchHome home;
        const QString path = makeTable(home);
        auto r = reader(path);
        // Written by another process: this one has not read the log yet.
        const testsupport::ChildResult writer = testsupport::inChild([&]() -> QString {
            if (c.kind == Everything) {
                QVector<QVector<Value>> rows(ChangeLog::kMaxRecords + 1,
                                             {Value::fromNumber(9), Value::fromNumber(5), Value::fromText("N0")});
                DbfTable::open(path)->appendAll(rows);
            } else {
                otherWorkstationWrites(path);
            }
            return QString();
        });
        ASSERT_FALSE(writer.timedOut);
        const QString log = ChangeLog::pathFor(path);
        const QByteArray whole = testsupport::readFile(log);
        ASSERT_GT(whole.size(), 16);
        QTemporaryDir outside;
        const QString target = outside.filePath("log");
        testsupport::writeFile(target, whole);
        const QByteArray at = QFile::encodeName(log);
        // Entries: a 16-byte header, then the first commit's (4 records
        // after two stamps, 144 bytes), then the second's.
        const int second = 16 + 128 + 4 * 4;
        QByteArray bad = whole;
        switch (c.kind) {
        case Intact:
        case Everything: break;
        case Truncated: bad.chop(9); break;
        case BadSum: bad[second - 10] = char(bad[second - 10] ^ 1); break;
        case BeyondCount: {
            const quint32 past = 400;
            memcpy(bad.data() + second - 8, &past, 4);
            const quint32 s = crc32Of(bad.mid(16, second - 16 - 4));
            memcpy(bad.data() + second - 4, &s, 4);
            break;
        }
        case Short: bad.remove(16, second - 16); break;
        case Symlink:
        case Fifo:
        case Folder: QFile::remove(log); break;
        }
        if (c.kind == Symlink) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), at.constData()), 0);
        } else if (c.kind == Fifo) {
            ASSERT_EQ(::mkfifo(at.constData(), 0644), 0);
        } else if (c.kind == Folder) {
            ASSERT_TRUE(QDir().mkpath(log));
        } else {
            testsupport::writeFile(log, bad);
        }

        const testsupport::ChildResult child = testsupport::inChild([&]() -> QString {
            const QString wrong = disagreements(*r);
            if (!wrong.isEmpty()) return "wrong: " + wrong;
            const int scans = r->indexWork().scans;
            DbfTable::open(path)->update(20, kIdgos, Value::fromNumber(77)); // the writer goes on
            const QString after = disagreements(*r);
            return QStringLiteral("%1 %2 %3").arg(scans).arg(r->indexWork().scans).arg(after.isEmpty() ? "ok" : after);
        });
        ASSERT_FALSE(child.timedOut);
        // Intact: no scan at all; otherwise both indexes rebuilt once, and
        // the writer's fresh log serves the next commit (a folder stays).
        const QString expected = c.kind == Intact ? "2 2 ok" : c.kind == Folder ? "4 6 ok" : "4 4 ok";
        EXPECT_EQ(child.text.toStdString(), expected.toStdString());
        EXPECT_EQ(testsupport::readFile(target), whole);
        EXPECT_EQ(QFileInfo(log).isSymLink(), false);
    }
}

// A writer killed after its log entry and before its commit's end (its
// journal still there), or while writing the entry: the table is put back,
// and the reader's indexes stay right and follow the next commit from the
// log.
// Guards R10.
TEST(ChangeLog, WriterKilledAroundItsLogEntryLeavesIndexesRight)
{
    // The file calls of a commit, to find the log's write and what follows it.
    QStringList calls;
    {
        testsupport::ScratchHome home;
        const QString path = makeTable(home);
        DbfTable::open(path)->update(1, kIdgos, Value::fromNumber(2));
        const testsupport::ChildResult child = testsupport::inChild([&]() -> QString {
            FaultInjector recorder;
            recorder.setRecording(true);
            DbfTable::open(path)->update(4, kIdgos, Value::fromNumber(9));
            return recorder.log().join('|');
        });
        calls = child.text.split('|');
    }
    const int logWrite = int(calls.indexOf("write Chitante.dbf-changes")) + 1;
    ASSERT_GT(logWrite, 0) << calls.join(' ').toStdString();
    ASSERT_EQ(calls.value(logWrite), "truncate Chitante.dbf-journal") << calls.join(' ').toStdString();
    for (const int k : {logWrite, logWrite + 1}) {
        SCOPED_TRACE(k);
        testsupport::ScratchHome home;
        const QString path = makeTable(home);
        DbfTable::open(path)->update(1, kIdgos, Value::fromNumber(2)); // a log to append to
        auto r = reader(path);
        testsupport::inChild([&]() -> QString {
            FaultInjector kill(FaultInjector::Action::Kill, k);
            DbfTable::open(path)->update(4, kIdgos, Value::fromNumber(9));
            return "not killed";
        });
        ASSERT_TRUE(testsupport::journalLeft(path + "-journal"));
        EXPECT_EQ(disagreements(*r), "");
        r->beginRead();
        EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(5)).count(4), 1);
        r->endRead();
        const int scans = r->indexWork().scans;
        DbfTable::open(path)->update(5, kIdgos, Value::fromNumber(9));
        EXPECT_EQ(disagreements(*r), "");
        r->beginRead();
        EXPECT_EQ(r->lookup(kIdgos, Value::fromNumber(9)).count(5), 1);
        r->endRead();
        EXPECT_EQ(r->indexWork().scans, scans);
    }
}
