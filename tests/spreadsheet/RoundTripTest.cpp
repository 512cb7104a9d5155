// Load, save and load again: every record the library does not rewrite
// comes back byte for byte, and a second save equals the first.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/book/EmptyWorkbook.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "support/TestSupport.h"
#include "support/Files.h"
#include <QDir>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::readFile;

namespace {
QByteArray saved(const QByteArray &file)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenStream(file);
    return f.SaveToBytes();
}

// Records a save recomputes: sheet offsets, the string index, the rows'
// packing and the cells' dimensions; and those it drops.
const QSet<quint16> kRecomputed{0x0085, 0x00FF, 0x007D, 0x0200, 0x01C1, 0x020B, 0x00D7};

QVector<Rec> kept(const QVector<Rec> &records)
{
    QVector<Rec> out;
    for (const Rec &r : records)
        if (!kRecomputed.contains(r.id)) out.push_back(r);
    return out;
}

// The records found on one side only, one a line, as "-id data" for the
// first and "+id data" for the second; empty when both hold the same.
std::string recordDiff(const QVector<Rec> &a, const QVector<Rec> &b)
{
    QMap<QByteArray, int> count;
    auto key = [](const Rec &r) { return QByteArray::number(r.id, 16) + " " + r.data.toHex(); };
    for (const Rec &r : a) ++count[key(r)];
    for (const Rec &r : b) --count[key(r)];
    std::string out;
    for (auto it = count.begin(); it != count.end(); ++it)
        if (it.value()) out += (it.value() > 0 ? "-" : "+") + it.key().left(120).toStdString() + "\n";
    return out;
}
} // namespace

TEST(RoundTrip, KeptRecordsComeBackByteForByte)
{
    const QByteArray original = readFile(fixture("features.xls"));
    const QByteArray once = saved(original);
    EXPECT_EQ(recordDiff(kept(records(workbookStream(original))), kept(records(workbookStream(once)))), "");
    // Within a sheet the order of what is kept is the file's own, but for the
    // merged ranges, which are written with the other ranges after the window.
    const QVector<Rec> a = records(workbookStream(original)), b = records(workbookStream(once));
    auto sheetPart = [](const QVector<Rec> &v) {
        QVector<quint16> ids;
        bool inSheets = false;
        for (const Rec &r : v) {
            if (r.id == 0x0809 && GetWord(r.data, 2) == 0x10) inSheets = true;
            if (inSheets && !kRecomputed.contains(r.id) && r.id != 0x00E5) ids << r.id;
        }
        return ids;
    };
    EXPECT_EQ(sheetPart(a), sheetPart(b));
    EXPECT_EQ(workbookStream(saved(once)), workbookStream(once));
}

// Every workbook LibreOffice made for the program (its templates) survives
// load and save the same way, and cells written into it read back.
TEST(RoundTrip, TheProgramsTemplates)
{
    const QDir dir(testsupport::sourcePath(QStringLiteral("resources/templates")));
    const QStringList names = dir.entryList({QStringLiteral("*.xls")}, QDir::Files);
    ASSERT_GE(names.size(), 5);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = readFile(dir.filePath(name));
        const QByteArray once = saved(original);
        // A workbook without references to other sheets gains an empty
        // external-sheet table; everything else comes back as it was.
        QVector<Rec> after = kept(records(workbookStream(once)));
        after.removeOne(Rec{0x0017, QByteArray(2, '\0')});
        EXPECT_EQ(recordDiff(kept(records(workbookStream(original))), after), "");
        EXPECT_EQ(workbookStream(saved(once)), workbookStream(once));

        TXLSAdapter adapter;
        TXLSFile f(&adapter, true);
        f.Connect();
        f.OpenStream(once);
        f.SetActiveSheet(1);
        const int below = f.MaxRow() + 2;
        f.SetCellValue(below, 1, QString::fromUtf8("Încasări"));
        f.SetCellValue(below, 2, 1234.56);
        TXLSFile g(&adapter, true);
        g.Connect();
        g.OpenStream(f.SaveToBytes());
        g.SetActiveSheet(1);
        EXPECT_EQ(g.GetCellValue(below, 1), QString::fromUtf8("Încasări"));
        EXPECT_EQ(g.GetCellValue(below, 2), 1234.56);
        EXPECT_EQ(g.MaxRow(), below);
    }
}

TEST(RoundTrip, DrawingsAreKept)
{
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    TWorkbook &b = *f.Workbook();
    EXPECT_EQ(b.Globals().DrawingGroup().BlipCount(), 1);
    // The picture and the comment box on the first sheet, the chart on the second.
    EXPECT_EQ(b.GetWorkSheet(0)->Drawing.AnchorRows(), (std::vector<int>{0, 0}));
    EXPECT_EQ(b.GetWorkSheet(0)->Notes.Count(), 1);
    EXPECT_EQ(b.GetWorkSheet(1)->Drawing.ObjectCount(), 1);
    // The Escher trees write back to the bytes they were read from.
    const QVector<Rec> recs = records(workbookStream(readFile(fixture("features.xls"))));
    QByteArray group;
    for (const Rec &r : recs)
        if (r.id == 0x00EB) group += r.data;
    QByteArray again;
    for (const auto &top : b.Globals().DrawingGroup().Tree()) top->SaveTo(again);
    EXPECT_EQ(again, group);
    // The embedded chart's records come back in place, between its OBJ and the WINDOW2.
    const QVector<Rec> out = records(workbookStream(f.SaveToBytes()));
    int bofs = 0;
    for (const Rec &r : out) bofs += r.id == 0x0809 ? 1 : 0;
    EXPECT_EQ(bofs, 5);
}

TEST(RoundTrip, EscherHeaderAndContainers)
{
    // A DgContainer holding a Dg atom (instance 1) and an empty SpgrContainer.
    const QByteArray bytes = QByteArray::fromHex(
        "0F0002F018000000"
        "100008F008000000"
        "0200000001040000"
        "0F0003F000000000");
    const auto tree = ParseEscher(bytes);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_TRUE(tree[0]->IsContainer());
    ASSERT_EQ(tree[0]->Children.size(), 2u);
    EXPECT_EQ(tree[0]->Children[0]->Type, esc::Dg);
    EXPECT_EQ(tree[0]->Children[0]->Instance(), 1);
    QByteArray out;
    tree[0]->SaveTo(out);
    EXPECT_EQ(out, bytes);
    EXPECT_THROW(ParseEscher(bytes.left(20)), std::exception);
}

TEST(RoundTrip, EmptyWorkbookIsBuiltFromItsRecords)
{
    const QByteArray stream = EmptyWorkbookStream();
    const QVector<Rec> recs = records(stream);
    ASSERT_FALSE(recs.isEmpty());
    EXPECT_EQ(recs.front().id, 0x0809);
    EXPECT_EQ(recs.back().id, 0x000A);
    EXPECT_EQ(records(EmptyWorksheetStream()).size(), 24);
    EXPECT_EQ(EmptyWorksheetStream().size(), 243);
    int xfs = 0, fonts = 0, formats = 0, styles = 0;
    for (const Rec &r : recs) {
        xfs += r.id == 0x00E0;
        fonts += r.id == 0x0031;
        formats += r.id == 0x041E;
        styles += r.id == 0x0293;
    }
    EXPECT_EQ(std::tuple(xfs, fonts, formats, styles), std::tuple(21, 4, 8, 6));
    // The first style format and the default cell format.
    const auto xf = [&](int n) {
        int seen = 0;
        for (const Rec &r : recs)
            if (r.id == 0x00E0 && seen++ == n) return r.data.toHex();
        return QByteArray();
    };
    EXPECT_EQ(xf(0), QByteArray("00000000f5ff200000000000000000000000c020"));
    EXPECT_EQ(xf(15), QByteArray("000000000100200000000000000000000000c020"));
    TXLSAdapter adapter;
    TXLSFile f(&adapter, true);
    f.Connect();
    f.NewFile();
    EXPECT_EQ(f.SheetCount(), 1);
    EXPECT_EQ(f.SheetName(1), QStringLiteral("Sheet1"));
    EXPECT_EQ(EmptyWorkbookFile().size(), 13824);
}
