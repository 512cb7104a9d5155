// Our compound-file reader and writer: trees of storages and streams of
// every size come back as written, and olefile reads what we write,
// including a stream large enough to need the extra allocation sectors.
#include "XlsTestSupport.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/storage/CompoundFile.h"
#include "support/TestSupport.h"
#include "support/Files.h"
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 24);
    }
    return b;
}

TXlsStorage stream(const QString &name, const QByteArray &data) { return {name, false, data, {}}; }

void expectSame(const std::vector<TXlsStorage> &a, const std::vector<TXlsStorage> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Name, b[i].Name);
        EXPECT_EQ(a[i].IsStorage, b[i].IsStorage);
        EXPECT_TRUE(a[i].Data == b[i].Data) << a[i].Name.toStdString();
        expectSame(a[i].Children, b[i].Children);
    }
}

// The names in directory order, as both our reader and the platform list them.
TCompoundFile sampleTree(qsizetype bigSize)
{
    TCompoundFile f;
    f.RootClsid = QByteArray(16, '\0');
    TXlsStorage macros{QStringLiteral("_VBA_PROJECT_CUR"), true, {}, {}};
    macros.Children = {stream(QStringLiteral("PROJECT"), pattern(700, 1)),
                       stream(QStringLiteral("PROJECTwm"), pattern(4096, 2))};
    f.Children = {stream(QStringLiteral("Book"), pattern(4095, 3)),
                  stream(QStringLiteral("Workbook"), pattern(bigSize, 4)),
                  stream(QString(QChar(5)) + QStringLiteral("SummaryInformation"), pattern(1, 5)), macros};
    std::stable_sort(f.Children.begin(), f.Children.end(),
                     [](const TXlsStorage &a, const TXlsStorage &b) { return CompoundNameLess(a.Name, b.Name); });
    return f;
}
} // namespace

TEST(CompoundFile, TreesComeBackAsWritten)
{
    for (qsizetype size : {qsizetype(0), qsizetype(64), qsizetype(4096), qsizetype(600000)}) {
        const TCompoundFile f = sampleTree(size);
        const QByteArray bytes = WriteCompoundFile(f);
        EXPECT_TRUE(IsCompoundFile(bytes));
        EXPECT_EQ(bytes.size() % 512, 0);
        const TCompoundFile back = ReadCompoundFile(bytes, QStringLiteral("t"));
        expectSame(back.Children, f.Children);
    }
}

TEST(CompoundFile, OlefileReadsWhatWeWrite)
{
    // More than 109 allocation sectors: the table continues in extra sectors.
    const TCompoundFile f = sampleTree(9 * 1024 * 1024 + 123);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    writeFile(path, WriteCompoundFile(f));
    const auto r = testsupport::runPython(QStringLiteral(R"(
import sys, hashlib, olefile
o = olefile.OleFileIO(sys.argv[1])
for p in sorted(o.listdir(streams=True, storages=False)):
    print('/'.join(p).encode('unicode_escape').decode(), o.get_size(p), hashlib.md5(o.openstream(p).read()).hexdigest())
)"),
                                          {path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto md5 = [](const QByteArray &b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
    };
    const QString expected =
        QStringLiteral(
            "\\x05SummaryInformation 1 %1\nBook 4095 %2\nWorkbook %3 %4\n"
            "_VBA_PROJECT_CUR/PROJECT 700 %5\n_VBA_PROJECT_CUR/PROJECTwm 4096 %6\n")
            .arg(md5(pattern(1, 5)), md5(pattern(4095, 3)))
            .arg(9 * 1024 * 1024 + 123)
            .arg(md5(pattern(9 * 1024 * 1024 + 123, 4)), md5(pattern(700, 1)), md5(pattern(4096, 2)));
    EXPECT_EQ(QString::fromUtf8(r.out), expected);
    expectSame(ReadCompoundFile(readFile(path), path).Children, f.Children);
}

TEST(CompoundFile, DamagedContainersFailWithTheFileMessage)
{
    const QByteArray good = WriteCompoundFile(sampleTree(5000));
    const QString invalid = QStringLiteral("The file \"x.xls\" is invalid");
    QByteArray loop = good;
    SetCardinal(loop, 0x30, 0); // the directory starts in the first sector, which is the allocation table
    const QByteArray cases[] = {QByteArray(), QByteArray("Nume;Suma\n"), good.left(511), good.left(1500), loop};
    for (const QByteArray &bytes : cases) {
        try {
            ReadCompoundFile(bytes, QStringLiteral("x.xls"));
            ADD_FAILURE() << "read " << bytes.size() << " bytes";
        } catch (const XlsError &e) {
            EXPECT_EQ(e.message(), invalid) << bytes.size();
        }
    }
}
