// Our tables read right in independent readers (python3's dbf module and
// LibreOffice), and the files they write open in our engine.
#include "platform/db/storage/table/DbfTable.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Each test first has an outside program turn the table from writeSample into text, then opens a
// table that program wrote and checks its values through DbfTable. The s and t here carry a comma
// below, which Windows-1250 lacks, so the text read back is compared with the cedilla constant
// instead.
const QString kRomanian = QString::fromUtf8("ăâîșțĂÂÎȘȚ");
const QString kRomanianOnDisk = QString::fromUtf8("ăâîşţĂÂÎŞŢ"); // cedilla forms

void writeSample(const QString &path)
{
    // CANT keeps four decimals, so 1.25 comes out as 1.2500 in the CSV, while Python prints the
    // bare number.
    auto t = DbfTable::create(
        path,
        {{"IDGOS", 'N', 11, 0}, {"NUMEP", 'C', 40, 0}, {"CANT", 'N', 9, 4}, {"DATAI", 'D', 8, 0}, {"SUMA", 'N', 7, 0}});
    t->append({Value::fromNumber(1), Value::fromText(kRomanian), Value::fromNumber(1.25),
               Value::fromDate(QDate(2022, 3, 31)), Value::fromNumber(-12)});
    // Nulls in a text, a number and a date column: both readers must show them as empty fields.
    t->append({Value::fromNumber(2), Value::null(), Value::null(), Value::null(), Value::null()});
    // The leading blanks are data and must survive; the Python script strips on the right only.
    t->append({Value::fromNumber(3), Value::fromText("  x"), Value::fromNumber(-0.5), Value::null(),
               Value::fromNumber(999999)});
    // Records count from 0, so this marks IDGOS 3. Python still lists the row, flagged True; the
    // CSV leaves it out.
    t->markDeleted(2);
}

// LibreOffice headless with an input filter of our choice.
QString convert(const QString &file, const QString &inFilter, const QString &format, const QString &outDir)
{
    // A fresh profile for each run keeps the conversion apart from the user's settings and any
    // LibreOffice already open. It must outlive the run below.
    QTemporaryDir profile;
    testsupport::run("soffice",
                     {"-env:UserInstallation=file://" + profile.path(), "--headless", "--norestore",
                      "--infilter=" + inFilter, "--convert-to", format, "--outdir", outDir, file},
                     {}, 240000);
    // The extension is the part of the format before the first colon: lo.csv with "dbf:dBase:33"
    // gives lo.dbf in outDir. A failed conversion shows only when the caller opens this path.
    return QDir(outDir).filePath(QFileInfo(file).completeBaseName() + "." + format.section(':', 0, 0));
}

} // namespace

TEST(IndependentReaders, PythonDbfModuleReadsAndWritesTables)
{
    testsupport::ScratchHome home;
    const QString ours = home.file("Gospodar.dbf");
    writeSample(ours);
    auto read = testsupport::runPython(
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1]); t.open()\n"
        "for r in t:\n"
        "    print(dbf.is_deleted(r), '|'.join('' if r[f] is None else str(r[f]).rstrip() for f in t.field_names))\n",
        {ours});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(read.out),
              "False 1|" + kRomanianOnDisk + "|1.25|2022-03-31|-12\nFalse 2||||\nTrue 3|  x|-0.5||999999\n");

    const QString theirs = home.file("PY.DBF");
    auto write = testsupport::runPython(
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1], 'NUME C(20); SUMA N(8,2); DATA D; OK L', codepage='cp1250', dbf_type='db3')\n"
        "t.open(dbf.READ_WRITE)\n"
        "t.append(('\\u0102\\u015f\\u0163', -1.5, dbf.Date(2022, 1, 2), True))\n"
        "t.append(('', None, None, False))\n"
        "t.close()\n",
        {theirs});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    auto t = DbfTable::open(theirs);
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->value(0, 0).text, QString::fromUtf8("Ăşţ"));
    EXPECT_EQ(t->value(0, 1).number, -1.5);
    EXPECT_EQ(t->value(0, 2).date(), QDate(2022, 1, 2));
    EXPECT_EQ(t->value(0, 3).number, 1);
    // A blank text field and a missing number both read as null.
    EXPECT_TRUE(t->value(1, 0).isNull());
    EXPECT_TRUE(t->value(1, 1).isNull());
}

TEST(IndependentReaders, LibreOfficeReadsAndWritesTables)
{
    testsupport::ScratchHome home;
    const QString ours = home.file("Gospodar.dbf");
    writeSample(ours);
    const QString out = home.file("out");
    QDir().mkpath(out);
    // Character set 33 is Windows-1250 for LibreOffice's dBASE filter.
    const QString csv = convert(ours, "dBase:33", "csv:Text - txt - csv (StarCalc):44,34,76", out);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << csv.toStdString();
    // Skipping empty parts drops the piece after the last newline, so the size counts real lines.
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3); // header and the two live rows
    EXPECT_EQ(lines[1], "1," + kRomanianOnDisk + ",1.2500,03/31/22,-12");
    EXPECT_EQ(lines[2], "2,,,,");

    QFile source(home.file("lo.csv"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(QString::fromUtf8("NUME,SUMA,DATA\nŞtefan Ţuţ,12.5,2022-03-31\nă,-3,\n").toUtf8());
    // Closing flushes the text to disk before soffice reads it.
    source.close();
    auto t = DbfTable::open(convert(home.file("lo.csv"), "CSV:44,34,76,1", "dbf:dBase:33", out));
    // The CSV's first line became the field names, not a record.
    ASSERT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->value(0, 0).text, QString::fromUtf8("Ştefan Ţuţ"));
    EXPECT_EQ(t->value(0, 1).number, 12.5);
    EXPECT_EQ(t->value(0, 2).date(), QDate(2022, 3, 31));
    EXPECT_EQ(t->value(1, 1).number, -3);
    // Nothing follows the last comma of the second row, so its date is null.
    EXPECT_TRUE(t->value(1, 2).isNull());
}
