// The dBASE table file: layout on disk, values in and out, checks on write,
// pack, restructure, the production-index flag and damaged files.
#include "platform/Cp1250.h"
#include "platform/db/storage/table/DbfTable.h"
#include "platform/db/storage/FieldCodec.h"
#include <QRandomGenerator>
#include <cmath>
#include <cstdlib>
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace db;
using testsupport::readFile;

namespace {

QVector<FieldDef> sampleFields()
{
    return {{"IDGOS", 'N', 11, 0}, {"NUMEP", 'C', 10, 0}, {"CANT", 'N', 10, 4}, {"DINDATA", 'D', 8, 0}};
}

QVector<Value> row(double id, const QString &name, double cant, const QDate &date)
{
    return {Value::fromNumber(id), name.isNull() ? Value::null() : Value::fromText(name), Value::fromNumber(cant),
            Value::fromDate(date)};
}

} // namespace

TEST(DbfTable, WritesDbaseThreeHeaderAndReadsValuesBack)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    const QDate before = QDate::currentDate();
    {
        auto t = DbfTable::create(path, sampleFields());
        EXPECT_EQ(t->append(row(1, QStringLiteral("Ștefan Țuț"), 1.5, QDate(2022, 1, 1))), 0);
        EXPECT_EQ(t->append({Value::fromNumber(2), Value::fromText(""), Value::null(), Value::null()}), 1);
    }
    const QByteArray b = readFile(path);
    EXPECT_EQ(quint8(b[0]), 0x03);
    const QDate updated(1900 + quint8(b[1]), quint8(b[2]), quint8(b[3])); // the last change's day
    EXPECT_TRUE(updated == before || updated == QDate::currentDate()) << updated.toString().toStdString();
    EXPECT_EQ(quint8(b[29]), 0xC8);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(quint8(b.back()), 0x1A);
    EXPECT_TRUE(
        b.contains("\xAA"
                   "tefan \xDEu\xFE")); // cedilla forms in Windows-1250

    auto t = DbfTable::open(path);
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->fieldIndex("numep"), 1);
    EXPECT_EQ(t->value(0, 1).text, QStringLiteral("Ştefan Ţuţ"));
    EXPECT_EQ(t->value(0, 2).number, 1.5);
    EXPECT_EQ(t->value(0, 3).date(), QDate(2022, 1, 1));
    for (int f = 1; f < 4; ++f) EXPECT_TRUE(t->value(1, f).isNull()) << f;
}

// Many rows appended with one write (encoded in pieces on several threads)
// leave the file byte for byte as when appended one by one (but for the
// change counter, bumped once per write), and the index on a column finds
// them; a row that does not fit refuses the lot, with the error of the
// first such row.
TEST(DbfTable, AppendingManyRowsAtOnceWritesWhatOneByOneWrites)
{
    // Without the stamp of the batch that wrote last: its id and the generation.
    auto withoutCounter = [](QByteArray b) { return b.remove(16, 12); };
    testsupport::ScratchHome home;
    QVector<QVector<Value>> rows;
    for (int i = 0; i < 3000; ++i)
        rows << row(i % 7, QStringLiteral("NUME %1").arg(i), i / 4.0, QDate(2022, 1, 1 + i % 28));
    auto one = DbfTable::create(home.file("one.dbf"), sampleFields());
    auto all = DbfTable::create(home.file("all.dbf"), sampleFields());
    one->append(rows[0]);
    all->append(rows[0]);
    all->addIndex(0);
    one->beginWrite();
    for (int i = 1; i < rows.size(); ++i) one->append(rows[i]);
    one->commitWrite();
    all->appendAll(rows.mid(1));
    EXPECT_EQ(withoutCounter(readFile(home.file("one.dbf"))), withoutCounter(readFile(home.file("all.dbf"))));
    EXPECT_EQ(all->lookup(0, Value::fromNumber(3)).size(), 429);

    EXPECT_THROW(all->appendAll({rows[1], row(1e12, "x", 0, QDate(2022, 1, 1))}), DbError);
    QVector<QVector<Value>> bad = rows;
    bad[1700] = row(1, "x", 1e12, QDate(2022, 1, 1)); // CANT does not fit
    bad[2900] = row(1e12, "x", 0, QDate(2022, 1, 1)); // nor IDGOS, further on
    try {
        all->appendAll(bad);
        ADD_FAILURE() << "appended";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("CANT")) << qPrintable(e.message());
    }
    EXPECT_EQ(all->recordCount(), 3000);
    EXPECT_EQ(withoutCounter(readFile(home.file("one.dbf"))), withoutCounter(readFile(home.file("all.dbf"))));
}

namespace {

struct WriteCase {
    FieldDef field;
    Value value;
    const char *stored; // bytes on disk; nullptr: an error naming table and column
};

Value num(double d) { return Value::fromNumber(d); }
Value txt(const char *s) { return Value::fromText(QString::fromUtf8(s)); }

} // namespace

TEST(DbfTable, ConvertsAndChecksValuesOnWrite)
{
    const WriteCase cases[] = {
        {{"SUMA", 'N', 6, 0}, num(12.9), "    12"},
        {{"SUMA", 'N', 6, 0}, num(-12.9), "   -12"},
        {{"SUMA", 'N', 6, 0}, num(999999), "999999"},
        {{"SUMA", 'N', 6, 0}, num(1000000), nullptr},
        {{"SUMA", 'N', 6, 0}, num(-100000), nullptr},
        {{"SUMA", 'N', 6, 0}, num(0.29 * 100), "    29"}, // binary noise removed first
        {{"CANT", 'N', 9, 4}, num(0.1 + 0.2), "   0.3000"},
        {{"CANT", 'N', 9, 4}, num(1.00009), "   1.0000"}, // truncated, not rounded
        {{"CANT", 'N', 9, 4}, num(-0.00001), "   0.0000"},
        {{"CANT", 'N', 9, 4}, num(1234.5), "1234.5000"},
        {{"CANT", 'N', 9, 4}, num(12345), nullptr},
        {{"CANT", 'N', 9, 4}, txt(" 2.5 "), "   2.5000"},
        {{"CANT", 'N', 9, 4}, txt("abc"), nullptr},
        {{"ROL", 'C', 5, 0}, txt("abcdefgh"), "abcde"}, // text cut to the width
        {{"ROL", 'C', 5, 0}, num(12.5), "12.5 "},
        {{"ROL", 'C', 5, 0}, txt("ăâîșț"), "\xE3\xE2\xEE\xBA\xFE"},
        {{"DATAI", 'D', 8, 0}, Value::fromDate(QDate(2022, 3, 31)), "20220331"},
        {{"DATAI", 'D', 8, 0}, txt("30.09.2022"), "20220930"},
        {{"DATAI", 'D', 8, 0}, txt("31.02.2022"), nullptr},
        {{"DATAI", 'D', 8, 0}, Value::null(), "        "},
    };
    testsupport::ScratchHome home;
    int n = 0;
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.field.name.toStdString() + " case " + std::to_string(n));
        const QString path = home.file(QStringLiteral("T%1.dbf").arg(n++));
        auto t = DbfTable::create(path, {{"ID", 'N', 4, 0}, c.field});
        t->append({num(1), Value::null()});
        const QByteArray before = readFile(path);
        if (!c.stored) {
            try {
                t->update(0, 1, c.value);
                ADD_FAILURE() << "no error";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(c.field.name)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(t->name())) << e.message().toStdString();
            }
            EXPECT_THROW(t->append({num(2), c.value}), DbError);
            EXPECT_EQ(readFile(path), before); // nothing written
            EXPECT_EQ(t->recordCount(), 1);
        } else {
            t->update(0, 1, c.value);
            EXPECT_EQ(t->rawField(0, 1), QByteArray(c.stored));
        }
    }
}

TEST(DbfTable, ReadsBlankAsNullAndTrimsTrailingBlanks)
{
    testsupport::ScratchHome home;
    auto t = DbfTable::create(home.file("a.dbf"), {{"T", 'C', 6, 0}, {"N", 'N', 5, 2}, {"D", 'D', 8, 0}});
    t->append({txt("  ab  "), Value::null(), Value::null()});
    t->append({txt("      "), num(0), Value::null()});
    EXPECT_EQ(t->value(0, 0).text, QStringLiteral("  ab"));
    EXPECT_TRUE(t->value(1, 0).isNull());
    EXPECT_TRUE(t->value(0, 1).isNull());
    EXPECT_EQ(t->value(1, 1).type, ValueType::Number);
    EXPECT_TRUE(t->value(0, 2).isNull());
}

// Texts are read right however many come and in what order, repeated or
// not, on several threads at once: far more distinct short texts than a
// thread keeps for reuse, Romanian letters among them, and long ones.
TEST(DbfTable, TextsReadRightWhateverCameBefore)
{
    const FieldDef f{"T", 'C', 40, 0};
    auto expected = [](int i) {
        return i % 7 == 0    ? QStringLiteral("Ştefan %1 Ţară").arg(i)
               : i % 11 == 0 ? QStringLiteral("%1").arg(i).repeated(9).left(38)
                             : QStringLiteral("V%1").arg(i % 3000);
    };
    auto readAll = [&](int seed) {
        QRandomGenerator rng{quint32(seed)};
        for (int k = 0; k < 40000; ++k) {
            const int i = int(rng.bounded(6000));
            const QByteArray bytes = cp1250::encode(expected(i)).leftJustified(40, ' ');
            const Value v = fieldcodec::decode(bytes.constData(), f);
            if (v.text != expected(i)) return false;
        }
        return true;
    };
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = readAll(t); });
    for (std::thread &t : threads) t.join();
    for (bool b : ok) EXPECT_TRUE(b);
}

// Number fields read exactly as strtod reads their text, also the odd
// forms foreign files hold; what is not a number is NULL.
TEST(DbfTable, NumberFieldsReadAsStrtodReadsThem)
{
    const FieldDef f{"N", 'N', 20, 4};
    auto read = [&](const QByteArray &text) {
        const QByteArray bytes = text.rightJustified(20, ' ');
        return fieldcodec::decode(bytes.constData(), f);
    };
    const char *odd[] = {"-0",
                         "+7",
                         "007.50",
                         ".5",
                         "5.",
                         "-.25",
                         "1,5",
                         "123456789012345",
                         "1234567890123456",
                         "0.1234567890123456",
                         "1e3",
                         "-2.5E-1",
                         "9999999999.9999"};
    for (const char *t : odd)
        EXPECT_EQ(read(t).number, std::strtod(QByteArray(t).replace(',', '.').constData(), nullptr)) << t;
    for (const char *t : {"", "-", ".", "+-1", "1.2.3", "12-", "1 -", "abc", "0x10", "--1"})
        EXPECT_TRUE(read(t).isNull()) << t;
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = rng.bounded(5);
        const qint64 m = qint64(rng.generate64() % 1000000000000000ULL) / qint64(std::pow(10, rng.bounded(15)));
        QByteArray t = QByteArray::number(m);
        if (decimals)
            t = t.rightJustified(decimals + 1, '0').insert(t.rightJustified(decimals + 1, '0').size() - decimals, '.');
        if (rng.bounded(2)) t.prepend('-');
        ASSERT_EQ(read(t).number, std::strtod(t.constData(), nullptr)) << t.constData();
    }
}

TEST(DbfTable, PackRemovesDeletedRowsOnlyWhenExclusive)
{
    testsupport::ScratchHome home;
    const QString path = home.file("Datorii.dbf");
    {
        auto t = DbfTable::create(path, sampleFields());
        for (int i = 1; i <= 3; ++i) t->append(row(i, QStringLiteral("N%1").arg(i), i, QDate(2022, 1, i)));
        t->markDeleted(1);
        EXPECT_TRUE(t->isDeleted(1));
        EXPECT_THROW(t->pack(), DbError);                                 // shared handle
        EXPECT_THROW(DbfTable::open(path, OpenMode::Exclusive), DbError); // in use
    }
    auto t = DbfTable::open(path, OpenMode::Exclusive);
    EXPECT_THROW(DbfTable::open(path, OpenMode::Shared), DbError);
    t->pack();
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->value(0, 1).text, "N1");
    EXPECT_EQ(t->value(1, 1).text, "N3");
    EXPECT_EQ(t->value(1, 3).date(), QDate(2022, 1, 3));
    EXPECT_EQ(readFile(path).size(), 32 + 4 * 32 + 1 + 2 * 40 + 1);
}

TEST(DbfTable, RestructuresOneColumnKeepingRows)
{
    testsupport::ScratchHome home;
    const QString path = home.file("RegCasa.dbf");
    {
        auto t = DbfTable::create(path, {{"IDRC", 'N', 11, 0}, {"PLATIT", 'N', 10, 0}, {"DOCJUS", 'C', 8, 0}});
        t->append({num(1), num(-12345), txt("chit")});
        t->append({num(2), Value::null(), txt("ordin")});
    }
    auto t = DbfTable::open(path, OpenMode::Exclusive);
    t->restructureField("platit", {QString(), 'N', 12, 4});
    EXPECT_EQ(t->fields()[1], (FieldDef{"PLATIT", 'N', 12, 4}));
    EXPECT_EQ(t->rawField(0, 1), " -12345.0000");
    EXPECT_EQ(t->value(1, 2).text, "ordin");
    const QByteArray before = readFile(path);
    EXPECT_THROW(t->restructureField("PLATIT", {QString(), 'N', 5, 0}), DbError);
    EXPECT_EQ(readFile(path), before);
    t->restructureField("PLATIT", {QString(), 'N', 6, 0});
    EXPECT_EQ(t->value(0, 1).number, -12345);
    EXPECT_TRUE(t->value(1, 1).isNull());
}

// Records saved ahead, scattered over the file, cost the journal their
// pages, not whole blocks; a write in the same block but outside those pages
// saves the block after them, and a rollback still puts back every byte.
TEST(DbfTable, RecordsSavedAheadCostTheirPagesAndRollBackWithTheRest)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    auto t = DbfTable::create(path, {{"ID", 'N', 6, 0}, {"PAD", 'C', 249, 0}}); // 256-byte records
    QVector<QVector<Value>> rows;
    for (int i = 0; i < 1024; ++i) rows << QVector<Value>{num(i), txt("X")};
    t->appendAll(rows);
    const QByteArray before = readFile(path);

    t->beginWrite();
    // 300 and 700 lie in blocks 2 and 5 of 32 KiB; 10 in block 0, the
    // header's, which is saved whole.
    t->saveAhead({700, 10, 300});
    EXPECT_LT(QFileInfo(path + "-journal").size(), 32 * 1024 + 3 * 4096);
    t->update(300, 0, num(-1));
    t->update(310, 0, num(-2)); // the next page: block 2 is saved, record 300 already changed in it
    t->update(700, QVector<Value>{num(-3), txt("Y")});
    t->update(10, 0, num(-4));
    t->append({num(-5), txt("Z")});
    EXPECT_NE(readFile(path), before);
    t->rollbackWrite();
    EXPECT_EQ(readFile(path), before);
}

// Saving ahead starts the write-back of the table's pages aside; that
// write-back holds none of the table's locks, so a table closed after its
// commit can be opened exclusively at once.
TEST(DbfTable, AWriteBackStartedAheadKeepsNoLockOfTheClosedTable)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    {
        auto t = DbfTable::create(path, {{"ID", 'N', 6, 0}, {"PAD", 'C', 249, 0}});
        QVector<QVector<Value>> rows;
        for (int i = 0; i < 4096; ++i) rows << QVector<Value>{num(i), txt("X")};
        t->appendAll(rows);
    }
    for (int round = 0; round < 20; ++round) {
        {
            auto t = DbfTable::open(path);
            t->beginWrite();
            t->saveAhead({round * 100, 4000 - round * 100});
            t->update(round * 100, 0, num(-round));
            t->update(4000 - round * 100, 0, num(-round));
            t->commitWrite();
        }
        auto alone = DbfTable::open(path, OpenMode::Exclusive);
        ASSERT_NE(alone, nullptr) << "round " << round;
        EXPECT_EQ(alone->value(round * 100, 0).number, -round);
    }
}

namespace {

// Bytes this process has caused to be written to storage: the kernel counts
// a cached block's whole size when a write first makes it dirty.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("write_bytes:")) return line.mid(12).trimmed().toLongLong();
    return -1;
}

} // namespace

TEST(DbfTable, ReadPageByPageLetsAScatteredWriteDirtyOnlyItsPages)
{
    testsupport::ScratchHome home;
    const QString path = home.file("t.dbf");
    constexpr int Records = 32768; // 8 MiB of 256-byte records, written in one piece and synced
    {
        auto t = DbfTable::create(path, {{"ID", 'N', 6, 0}, {"PAD", 'C', 249, 0}});
        QVector<QVector<Value>> rows;
        for (int i = 0; i < Records; ++i) rows << QVector<Value>{num(i), txt("X")};
        t->appendAll(rows);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(::fsync(file.handle()), 0);
    if (bytesWritten() < 0) GTEST_SKIP() << "no write accounting";

    auto t = DbfTable::open(path);
    t->readPageByPage();
    std::vector<char> piece(size_t(4096) * 256);
    for (int first = 0; first < Records; first += 4096) ASSERT_TRUE(t->readRecordsAt(first, 4096, piece.data()));
    const qint64 before = bytesWritten();
    constexpr qint64 Header = 32 + 2 * 32 + 1;
    for (int k = 0; k < 32; ++k) { // a record in every 256 KiB: its ID's last digit
        const qint64 at = Header + (qint64(k) * 1024 + 17) * 256 + 6;
        ASSERT_EQ(::pwrite(file.handle(), "7", 1, at), 1);
    }
    // Read into large cached blocks, each write would make one dirty whole.
    EXPECT_LE(bytesWritten() - before, 32 * 4096);
    EXPECT_EQ(t->value(1024 + 17, 0).number, 1047); // 1041 with its last digit written
}
