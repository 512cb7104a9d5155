// Files written by other programs: foreign field types, the production-index
// flag without its .mdx, damaged or truncated files, and files cut short
// while open.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/exec/Executor.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;
using db::ResultSet;
using testsupport::writeFile;

namespace {

QByteArray sampleFile()
{
    qint32 big = -70000;
    QByteArray i(4, '\0');
    memcpy(i.data(), &big, 4);
    return testsupport::dbfBytes(
        {{"NAME", 'C', 4, 0}, {"RATE", 'F', 8, 3}, {"OK", 'L', 1, 0}, {"CNT", 'I', 4, 0}, {"NOTE", 'M', 10, 0}},
        {QByteArray(" ab  ") + "   1.250" + "T" + i + "        12",
         QByteArray("*zzzz") + "        " + "?" + QByteArray(4, '\0') + "          "},
        char(0x83));
}

// Datorii.dbf of the sample's rows, its header flagged as having a
// production index, with a Datorii.mdx beside it; the table's path.
QString flaggedWithIndex(testsupport::ScratchHome &home)
{
    const QString path = home.file("Datorii.dbf");
    QByteArray bytes = sampleFile();
    bytes[28] = 1;
    writeFile(path, bytes);
    writeFile(home.file("Datorii.mdx"), "index");
    return path;
}

} // namespace

TEST(ForeignFiles, ReadsFloatLogicalIntegerAndMemoFields)
{
    testsupport::ScratchHome home;
    const QString path = home.file("foreign.dbf");
    writeFile(path, sampleFile());
    auto t = DbfTable::open(path);
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->value(0, 0).text, "ab");
    EXPECT_DOUBLE_EQ(t->value(0, 1).number, 1.25);
    EXPECT_EQ(t->value(0, 2).type, ValueType::Bool);
    EXPECT_EQ(t->value(0, 2).number, 1);
    EXPECT_EQ(t->value(0, 3).number, -70000);
    EXPECT_TRUE(t->value(0, 4).isNull()); // memo text is not read
    EXPECT_TRUE(t->isDeleted(1));
    EXPECT_TRUE(t->value(1, 1).isNull());
    EXPECT_TRUE(t->value(1, 2).isNull());
    // Writing keeps the foreign columns' bytes.
    t->update(0, 0, Value::fromText("cd"));
    EXPECT_EQ(t->value(0, 3).number, -70000);
}

TEST(ForeignFiles, ProductionIndexFlagWithoutMdxIsToleratedAndCleared)
{
    testsupport::ScratchHome home;
    const QString path = flaggedWithIndex(home);
    {
        auto t = DbfTable::open(path, OpenMode::Exclusive);
        t->pack();
        EXPECT_EQ(t->recordCount(), 1);
    }
    // flagged again, with no index beside
    QByteArray bytes = sampleFile();
    bytes[28] = 1;
    writeFile(path, bytes);
    DbfTable::dropProductionIndex(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll()[28], 0);
    EXPECT_FALSE(QFile::exists(home.file("Datorii.mdx")));
    DbfTable::dropProductionIndex(home.file("missing.dbf")); // nothing to do, no error
}

// The index beside a table goes through the storage's file calls: the
// tests' hook sees its removal, and one the hook fails leaves the index
// there with an error naming it.
TEST(ForeignFiles, TheIndexBesideIsRemovedThroughTheFileCalls)
{
    testsupport::ScratchHome home;
    const QString path = flaggedWithIndex(home);
    {
        FaultInjector hook;
        hook.setRecording(true);
        hook.failCalls(filecalls::Call::Unlink, ".mdx", EACCES);
        try {
            DbfTable::dropProductionIndex(path);
            ADD_FAILURE() << "not failed";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains("Datorii.mdx")) << e.what();
        }
        EXPECT_TRUE(hook.log().contains("unlink Datorii.mdx")) << hook.log().join(", ").toStdString();
    }
    EXPECT_TRUE(QFile::exists(home.file("Datorii.mdx")));
    DbfTable::dropProductionIndex(path);
    EXPECT_FALSE(QFile::exists(home.file("Datorii.mdx")));
}

// Every cut and many random byte changes give a table that reads or a
// DbError, never a crash.
TEST(DamagedFiles, TruncatedOrCorruptedFilesRaiseDbError)
{
    testsupport::ScratchHome home;
    const QByteArray good = sampleFile();
    const QString path = home.file("bad.dbf");
    auto readAll = [&] {
        auto t = DbfTable::open(path);
        QVector<Value> row;
        for (int r = 0; r < t->recordCount(); ++r) t->readRecord(r, row);
        return t->recordCount();
    };
    int errors = 0;
    for (int cut = 0; cut < good.size() - 1; ++cut) {
        writeFile(path, good.left(cut));
        try {
            readAll();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains("bad.dbf")) << e.message().toStdString();
            ++errors;
        }
    }
    EXPECT_EQ(errors, good.size() - 1);
    writeFile(path, good.left(good.size() - 1)); // only the end marker lost: harmless
    EXPECT_EQ(readAll(), 2);
    QRandomGenerator random(2022);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = good;
        for (int k = 0; k < 3; ++k) bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        writeFile(path, bytes);
        try {
            readAll();
        } catch (const DbError &) {
        }
    }
}

// A table of header faults: each reached through SQL gives the engine's
// error naming the file and the fault, for a read and for a write alike;
// damaged values inside records read as NULL.
TEST(DamagedFiles, HeaderFaultsGiveAClearErrorThroughSql)
{
    testsupport::ScratchHome home;
    Engine engine;
    engine.setPrivateFolder(home.path());
    engine.setDataFolder(home.path());
    const QVector<FieldDef> fields = {{"ROL", 'C', 4, 0}, {"SUMA", 'N', 6, 2}, {"DATA", 'D', 8, 0}};
    const QByteArray good =
        testsupport::dbfBytes(fields, {QByteArray(" 12    1.50") + "20220131", QByteArray(" 13    2.25") + "20220201"});
    auto set16 = [](QByteArray b, int at, quint16 v) {
        memcpy(b.data() + at, &v, 2);
        return b;
    };
    auto set32 = [](QByteArray b, int at, quint32 v) {
        memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto setByte = [](QByteArray b, int at, char v) {
        b[at] = v;
        return b;
    };
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), "the file is too short"},
        {"only a header start", good.left(20), "the file is too short"},
        {"not a table at all", QByteArray("Stimate contribuabil, va rugam sa achitati pana la data scadentei."),
         "bad header length"},
        {"header length below one descriptor", set16(good, 8, 32), "bad header length"},
        {"header length past the end", set16(good, 8, 60000), "bad header length"},
        {"no descriptors", testsupport::dbfBytes({}, {}), "no fields"},
        {"field of width 0", setByte(good, 32 + 16, 0), "bad field descriptor 1"},
        {"field without a name", setByte(good, 64, 0), "bad field descriptor 2"},
        {"date field of width 4", setByte(good, 96 + 16, 4), "bad width of field DATA"},
        {"record shorter than its fields", set16(good, 10, 10), "fields longer than the record"},
        {"more records than the file holds", set32(good, 4, 3), "shorter than its 3 records"},
        {"record count at its maximum", set32(good, 4, 0xFFFFFFFFu), "shorter than its"},
        {"header ends at its last descriptor", set16(good, 8, 32 + 3 * 32), "ends before the terminator"},
        {"header ends a descriptor early", set16(good, 8, 32 + 2 * 32 + 1), "ends before the terminator"},
        {"header ends inside the first descriptor", set16(good, 8, 40), "ends before the terminator"},
        {"header one byte past the terminator", set16(good, 8, 32 + 3 * 32 + 2), "header length does not agree"},
        {"header one byte past the terminator, first row deleted",
         setByte(set16(good, 8, 32 + 3 * 32 + 2), 32 + 3 * 32 + 1, '*'), "header length does not agree"},
    };
    const QString path = home.file("bad.dbf");
    for (const Case &c : cases) {
        for (const char *sql : {"SELECT * FROM \"bad\"", "INSERT INTO \"bad\" (ROL) VALUES (\"1\")"}) {
            engine.closeAll();
            writeFile(path, c.bytes);
            try {
                execute(engine, sql);
                ADD_FAILURE() << c.what << ": no error for " << sql;
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains("bad.dbf")) << c.what << ": " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.message().toStdString();
            }
        }
    }
    // Damaged values: letters in a number, an impossible date, a missing
    // header terminator byte; the row still reads.
    QByteArray values = good;
    const int firstRecord = 32 + 3 * 32 + 1;
    values.replace(firstRecord + 5, 6, "1x.5 z");
    values.replace(firstRecord + 11, 8, "20221399");
    values[32 + 3 * 32] = ' ';
    engine.closeAll();
    writeFile(path, values);
    const ResultSet rs = execute(engine, "SELECT ROL, SUMA, DATA FROM \"bad\"");
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(rs.rows[0][0].text, "12");
    EXPECT_TRUE(rs.rows[0][1].isNull());
    EXPECT_TRUE(rs.rows[0][2].isNull());
    EXPECT_EQ(rs.rows[1][1].number, 2.25);
}

// Padding after the header's terminator that the file size accounts for
// (a zero byte, a 263-byte back link) is skipped: the records read whole.
TEST(ForeignFiles, PaddingAfterTheHeaderTerminatorOpens)
{
    testsupport::ScratchHome home;
    const QVector<FieldDef> fields = {{"ROL", 'C', 4, 0}, {"SUMA", 'N', 6, 2}};
    const QByteArray good = testsupport::dbfBytes(fields, {QByteArray(" 12    1.50"), QByteArray("*13    2.25")});
    const int terminator = 32 + 2 * 32;
    for (int padding : {1, 2, 263}) {
        QByteArray bytes = good;
        bytes.insert(terminator + 1, QByteArray(padding, '\0'));
        const quint16 header = quint16(terminator + 1 + padding);
        memcpy(bytes.data() + 8, &header, 2);
        const QString path = home.file(QStringLiteral("padded%1.dbf").arg(padding));
        writeFile(path, bytes);
        auto t = DbfTable::open(path);
        ASSERT_EQ(t->recordCount(), 2) << padding;
        EXPECT_EQ(t->value(0, 0).text, "12") << padding;
        EXPECT_EQ(t->value(0, 1).number, 1.5) << padding;
        EXPECT_FALSE(t->isDeleted(0)) << padding;
        EXPECT_TRUE(t->isDeleted(1)) << padding;
        EXPECT_EQ(t->value(1, 1).number, 2.25) << padding;
    }
}

// Other programs' tables may pad their records past the fields: the fields
// are read and written at their offsets and the tail is never touched. A
// character field's decimals byte widens it only when the widths then fill
// the record exactly.
TEST(ForeignFiles, PaddedRecordsKeepTheirTailAndLongCharactersFillTheRecord)
{
    testsupport::ScratchHome home;
    Engine engine;
    const QString path = home.file("agricol.dbf");
    const QString table = db::quote(path);
    auto withRecordLength = [](QByteArray b, quint16 length) {
        memcpy(b.data() + 10, &length, 2);
        return b;
    };
    QByteArray tail;
    for (int i = 0; tail.size() < 292; ++i) tail += QByteArray::number(i) + '|';
    tail.truncate(292);
    // NAME C(4) carries a stray decimals byte 1: widened it would run over
    // CODE and 256 bytes of the tail.
    const QByteArray padded = withRecordLength(
        testsupport::dbfBytes({{"NAME", 'C', 4, 1}, {"CODE", 'C', 3, 0}}, {" abcdXYZ" + tail}), 1 + 4 + 3 + 292);
    writeFile(path, padded);
    ResultSet rs = execute(engine, "SELECT NAME, CODE FROM " + table);
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].text, "abcd");
    EXPECT_EQ(rs.rows[0][1].text, "XYZ");
    execute(engine, "UPDATE " + table + " SET CODE=\"QQ\", NAME=\"ef\"");
    execute(engine, "INSERT INTO " + table + " (NAME, CODE) VALUES (\"gh\", \"R\")");
    engine.closeAll();
    const int first = 32 + 2 * 32 + 1, length = 300;
    QByteArray bytes = testsupport::readFile(path);
    ASSERT_EQ(bytes.size(), first + 2 * length + 1);
    EXPECT_EQ(bytes.mid(first, 8), QByteArray(" ef  QQ "));
    EXPECT_EQ(bytes.mid(first + 8, 292), tail) << "the tail of a written record stays";
    EXPECT_EQ(bytes.mid(8, 4), padded.mid(8, 4)) << "header and record length kept";
    EXPECT_EQ(bytes.mid(32, first - 32), padded.mid(32, first - 32)) << "the descriptors kept";
    {
        auto t = DbfTable::open(path, OpenMode::Exclusive);
        t->markDeleted(1);
        t->pack();
        EXPECT_EQ(t->recordLength(), length);
    }
    bytes = testsupport::readFile(path);
    ASSERT_EQ(bytes.size(), first + length + 1);
    EXPECT_EQ(bytes.mid(first + 8, 292), tail) << "a pack keeps the tail";

    // A long character field: low byte 44 and high byte 1 give 300, and
    // the widths then fill the record exactly.
    const QByteArray note = QByteArray(299, 'n') + 'N';
    writeFile(path,
              withRecordLength(testsupport::dbfBytes({{"NOTE", 'C', 44, 1}, {"CODE", 'C', 3, 0}}, {" " + note + "XYZ"}),
                               1 + 300 + 3));
    rs = execute(engine, "SELECT NOTE, CODE FROM " + table);
    ASSERT_EQ(rs.rows.size(), 1);
    EXPECT_EQ(rs.rows[0][0].text, QString::fromLatin1(note));
    EXPECT_EQ(rs.rows[0][1].text, "XYZ");
}

// Columns a statement does not set keep their bytes as another program
// wrote them: a byte the code page leaves undefined and a number not in
// our layout would both change if read and written again.
TEST(ForeignFiles, AnUpdateLeavesTheColumnsItDoesNotSetAsTheyWere)
{
    testsupport::ScratchHome home;
    Engine engine;
    const QString path = home.file("foreign.dbf");
    const QString table = db::quote(path);
    writeFile(path,
              testsupport::dbfBytes({{"NAME", 'C', 3, 0}, {"RATE", 'N', 8, 3}, {"OK", 'L', 1, 0}, {"CODE", 'C', 2, 0}},
                                    {QByteArray(" a\x81") + "b1.25    " + "F" + "xx"}));
    execute(engine, "UPDATE " + table + " SET OK=1, CODE=\"QQ\"");
    engine.closeAll();
    const int first = 32 + 4 * 32 + 1;
    const QByteArray bytes = testsupport::readFile(path);
    EXPECT_EQ(bytes.mid(first, 15), QByteArray(" a\x81") + "b1.25    TQQ");
}

namespace {

// Another process cuts the file to `size` bytes, as a copy or a foreign
// program would while this one has it open.
void cutByAnotherProcess(const QString &path, qint64 size)
{
    const pid_t pid = fork();
    if (pid == 0) _exit(::truncate(QFile::encodeName(path).constData(), size) == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

// A table cut short by another process while this one has it mapped (a
// second scan reads it through the mapping): cut to its header, to half
// and to nothing, between two statements or inside a scan, the reader
// gets the engine's "damaged" error naming the table, never a signal.
TEST(DamagedFiles, TableCutShortWhileMappedIsAnErrorNotASignal)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Cut.dbf");
    const int rows = 20000;
    const qint64 header = 32 + 2 * 32 + 1, length = 1 + 8 + 40;
    const qint64 full = header + rows * length + 1;
    enum When { BetweenSelects, BetweenUpdates, InsideScan };
    struct Case {
        const char *what;
        qint64 size;
        When when;
    };
    const Case cases[] = {
        {"to the header, between selects", header, BetweenSelects},
        {"to half, between selects", full / 2, BetweenSelects},
        {"to nothing, between selects", 0, BetweenSelects},
        {"to nothing, between updates", 0, BetweenUpdates},
        {"to half, between updates", full / 2, BetweenUpdates},
        {"to the header, inside a scan", header, InsideScan},
        {"to half, inside a scan", full / 2, InsideScan},
        {"to nothing, inside a scan", 0, InsideScan},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        {
            auto t = DbfTable::create(path, {{"ID", 'N', 8, 0}, {"NUME", 'C', 40, 0}});
            QVector<QVector<Value>> records;
            for (int i = 0; i < rows; ++i) records.append({Value::fromNumber(i), Value::fromText("N")});
            t->appendAll(records);
        }
        ASSERT_EQ(QFileInfo(path).size(), full);
        const testsupport::ChildResult r = testsupport::inChild([&]() -> QString {
            try {
                if (c.when == InsideScan) {
                    // The second scan of a handle gives the records' bytes
                    // straight from the mapping; the cut comes while they
                    // are read.
                    auto t = DbfTable::open(path);
                    t->beginRead();
                    t->noteScan();
                    t->noteScan();
                    QByteArray block;
                    const char *bytes = t->scanRecords(0, rows, block);
                    cutByAnotherProcess(path, c.size);
                    int stars = 0;
                    for (qint64 i = 0; i < rows * length; ++i) stars += bytes[i] == '*';
                    QVector<Value> row;
                    t->readRecord(0, row);
                    return QStringLiteral("no error (%1)").arg(stars);
                }
                Engine e;
                const QString sql = c.when == BetweenSelects
                                        ? "SELECT COUNT(*) FROM " + db::quote(path) + " WHERE NUME<>\"X\""
                                        : "UPDATE " + db::quote(path) + " SET NUME=\"Y\" WHERE ID=-1";
                for (int i = 0; i < 3; ++i) execute(e, sql);
                cutByAnotherProcess(path, c.size);
                execute(e, sql);
                return QStringLiteral("no error");
            } catch (const DbError &e) {
                return e.message();
            }
        });
        EXPECT_EQ(r.signal, 0) << c.what;
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_TRUE(r.text.contains("Cut.dbf") && r.text.contains("damaged")) << c.what << ": " << r.text.toStdString();
    }
}
