// Formula and name records: cached results, the result a changed formula
// is saved with, shared formulas handed to a cell, name bounds and names
// built from text.
#include "XlsTestSupport.h"
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/formula/DefinedNames.h"
#include "spreadsheet/formula/FormulaContext.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/records/StringRecords.h"
#include "support/Files.h"
#include "support/LibreOfficeCache.h"
#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;
using namespace xlstest;
using testsupport::convertOnce;
using testsupport::readFile;

namespace {

// FORMULA data at row 4, column 1 with the given result bytes, flags and tokens.
QByteArray formulaData(const QByteArray &result, int flags, const QByteArray &tokens)
{
    return word(4) + word(1) + word(15) + result + word(flags) + QByteArray(4, 0) + word(int(tokens.size())) + tokens;
}

QByteArray saved(const TBaseRecord &r)
{
    TStreamWriter w;
    r.SaveToStream(w);
    return w.take();
}

QByteArray number(double v)
{
    QByteArray b(8, 0);
    SetDouble(b, 0, v);
    return b;
}

const QByteArray kRefA1 = char(0x44) + word(0) + word(0xC000);
const QByteArray kUnknown = QByteArray::fromHex("030000000000ffff");

} // namespace

TEST(FormulaRecords, LoadedResultsStayWithTheirTokens)
{
    TFormulaRecord r(rid::Formula, formulaData(number(3.5), 0, kRefA1));
    EXPECT_EQ(r.GetValue(), QVariant(3.5));
    // Unchanged: written exactly as loaded.
    EXPECT_EQ(saved(r).mid(4), r.Data);
    EXPECT_EQ(saved(r).size(), r.TotalSize());

    // Its reference moved: the result is no longer known; saved as an empty
    // text with "calculate on open", never as an error.
    ShiftTokenReferences(r.Data, 22, r.Data.size(), 0, 3, 0, 0, 0, 0, TShiftContext{});
    EXPECT_FALSE(r.ResultKnown());
    EXPECT_FALSE(r.GetValue().isValid());
    const QByteArray out = saved(r);
    EXPECT_EQ(out.mid(4 + 6, 8).toHex(), kUnknown.toHex());
    EXPECT_EQ(GetWord(out, 4 + 14) & 0x0002, 0x0002);
    EXPECT_EQ(out.mid(4 + 22).toHex(), (char(0x44) + word(3) + word(0xC000)).toHex());

    // A value given again belongs to the new tokens.
    r.SetFormulaValue(7.0);
    EXPECT_TRUE(r.ResultKnown());
    EXPECT_EQ(r.GetValue(), QVariant(7.0));
    EXPECT_EQ(saved(r).mid(4 + 6, 8), number(7.0));
}

TEST(FormulaRecords, TextResultsAndTheStringRecord)
{
    TFormulaRecord r(rid::Formula, formulaData(QByteArray::fromHex("000000000000ffff"), 0, kRefA1));
    EXPECT_EQ(r.GetValue(), QVariant(QString()));
    r.SetStringRecord(std::make_unique<TStringRecord>(rid::String, QByteArray::fromHex("02000061") + "b"));
    EXPECT_EQ(r.GetValue(), QVariant(QStringLiteral("ab")));
    EXPECT_EQ(saved(r).size(), r.TotalSize());
    // Moved: no STRING record follows the empty result.
    ShiftTokenReferences(r.Data, 22, r.Data.size(), 0, 1, 0, 0, 0, 0, TShiftContext{});
    const QByteArray out = saved(r);
    EXPECT_EQ(out.size(), 4 + r.Data.size());
    EXPECT_EQ(out.size(), r.TotalSize());
}

TEST(FormulaRecords, NewFormulaResults)
{
    const struct {
        QVariant value;
        QByteArray result;
        bool stringRecord;
    } cases[] = {
        {true, QByteArray::fromHex("010001000000ffff"), false},
        {false, QByteArray::fromHex("010000000000ffff"), false},
        {2.25, number(2.25), false},
        {42, number(42), false},
        {QDate(2022, 1, 1), number(44562), false},
        {QVariant(), kUnknown, false},
        {QStringLiteral("Total"), QByteArray::fromHex("000000000000ffff"), true},
        {QString(), QByteArray::fromHex("030000000000ffff"), false},
    };
    for (const auto &c : cases) {
        auto r = TFormulaRecord::CreateWithValue(rid::Formula, c.value, 15, 2, 7, 22 + 5);
        SetWord(r->Data, 20, 5);
        r->Data.replace(22, 5, kRefA1);
        const QByteArray out = saved(*r);
        EXPECT_EQ(out.mid(4 + 6, 8).toHex(), c.result.toHex()) << c.value.toString().toStdString();
        EXPECT_EQ(GetWord(out, 4), 7);
        EXPECT_EQ(GetWord(out, 6), 2);
        EXPECT_EQ(out.size() > 4 + 27, c.stringRecord) << c.value.toString().toStdString();
        if (c.value.isValid()) {
            EXPECT_EQ(r->GetValue(), c.value.typeId() == QMetaType::QDate ? QVariant(44562.0)
                                     : c.value.typeId() == QMetaType::Int ? QVariant(42.0)
                                                                          : c.value);
        }
    }
}

TEST(FormulaRecords, SharedFormulas)
{
    TFormulaRecord ref(rid::Formula, formulaData(number(1), 0x0008, QByteArray::fromHex("0105000200")));
    quint32 key = 0;
    ASSERT_TRUE(ref.IsSharedFormulaRef(key));
    EXPECT_EQ(key, 2u * 65536 + 5);
    TFormulaRecord plain(rid::Formula, formulaData(number(1), 0, kRefA1));
    EXPECT_FALSE(plain.IsSharedFormulaRef(key));

    // SHRFMLA rows 4..9, column 1: =A(row-1)*2 stored as a relative reference.
    const QByteArray tokens = char(0x4C) + word(0xFFFF) + word(0xC0FF) + QByteArray::fromHex("1e020005");
    const QByteArray shrfmla = word(4) + word(9) + char(1) + char(1) + word(0) + word(int(tokens.size())) + tokens;
    TFormulaRecord cell(rid::Formula, formulaData(number(8), 0x0008, QByteArray::fromHex("0104000100")));
    cell.SetSharedTokens(shrfmla);
    EXPECT_EQ(cell.Tokens().toHex(' '),
              (char(0x44) + word(3) + word(0xC000) + QByteArray::fromHex("1e020005")).toHex(' '));
    EXPECT_EQ(GetWord(cell.Data, 14) & 0x0008, 0);
    EXPECT_EQ(RPNToString(cell.Data, 22, nullptr, nullptr), QStringLiteral("=A4*2"));
    // The same formula for the cell: its loaded result stays.
    EXPECT_EQ(cell.GetValue(), QVariant(8.0));
}

TEST(FormulaRecords, NameBounds)
{
    // 'Sheet1'!$B$3 as a 3-D cell on external sheet 0, name "Zona".
    const QByteArray cell3d = char(0x3A) + word(0) + word(2) + word(0x0001);
    QByteArray d = QByteArray(15, 0) + "Zona" + cell3d;
    d[3] = 4;
    SetWord(d, 4, 7);
    TNameRecord n(rid::Name, d);
    EXPECT_EQ(n.GetFirstRow(), 2);
    EXPECT_EQ(n.GetLastCol(), 1);
    EXPECT_EQ(n.GetRefersToSheet([](int ref) { return ref + 10; }), 10);
    n.SetLastRow(9);
    EXPECT_EQ(n.FormulaLength(), 11);
    EXPECT_EQ(n.Data.mid(19).toHex(' '), (char(0x3B) + word(0) + word(2) + word(9) + word(1) + word(1)).toHex(' '));
    EXPECT_EQ(n.GetFirstRow(), 2);
    EXPECT_EQ(n.GetLastRow(), 9);
    n.SetFirstCol(0x4003); // the whole word: the flags go with it
    EXPECT_EQ(n.GetFirstCol(), 3);

    QByteArray empty = QByteArray(15, 0) + "X";
    empty[3] = 1;
    TNameRecord e(rid::Name, empty);
    e.SetLastRow(5);
    EXPECT_EQ(e.GetLastRow(), -1);
    EXPECT_EQ(e.Data, empty);
}

TEST(FormulaRecords, NamesFromText)
{
    struct TCtx : TFormulaContext {
        QByteArray GetArrayData(int, int) const override { return {}; }
        QByteArray GetTableData(int, int) const override { return {}; }
        QString GetSheetRefText(int ref) const override { return QStringLiteral("'S%1'!").arg(ref); }
        int FindSheet(const QString &) const override { return -1; }
        int GetExternSheet(int first, int) override { return first + 5; }
    } ctx;
    const struct {
        TDefinedNameDesc desc;
        QByteArray data;
    } cases[] = {
        {{QStringLiteral("Zona"), QStringLiteral("=A1:B2"), 0, 1},
         QByteArray::fromHex("000000040b000200020000000000") + QByteArray::fromHex("00") + "Zona" + char(0x3B) + word(6)
             + word(0) + word(1) + word(0) + word(1)},
        {{QStringLiteral("Tot"), QStringLiteral("=$C$5"), 0x20, -1},
         QByteArray::fromHex("200000030700000000000000"
                             "0000")
             + QByteArray::fromHex("00") + "Tot" + char(0x3A) + word(5) + word(4) + word(2)},
        {{QStringLiteral("Gol"), QStringLiteral("  "), 0, -1},
         QByteArray::fromHex("000000030000000000000000"
                             "0000")
             + QByteArray::fromHex("00") + "Gol"},
    };
    for (const auto &c : cases) {
        auto n = CreateNameFromDescription(c.desc, &ctx, nullptr);
        EXPECT_EQ(n->Data.toHex(' '), c.data.toHex(' ')) << c.desc.Name.toStdString();
        EXPECT_EQ(n->GetName(), c.desc.Name);
        EXPECT_EQ(n->GetSheetIndex(), c.desc.Sheet);
    }
}

TEST(FormulaRecords, GrownWorkbookAsksForRecalculation)
{
    // The "Date" sheet: detail rows 2..4, SUM(B2:B4) and =1/0 on the total row.
    TXLSAdapter adapter;
    TXLSFile f{&adapter, true};
    f.Connect();
    f.OpenFile(fixture("features.xls"));
    f.SetActiveSheet(1);
    f.InsertAndCopyRows(3, 3, 3, 2, false);
    int unknown = 0, divErrors = 0, errors = 0;
    for (const Rec &r : records(workbookStream(f.SaveToBytes()))) {
        if (r.id != rid::Formula) continue;
        const QByteArray result = r.data.mid(6, 8);
        if (result == kUnknown) {
            ++unknown;
            EXPECT_EQ(GetWord(r.data, 14) & 0x0002, 0x0002);
        }
        if (quint8(result[0]) == 2 && GetWord(result, 6) == 0xFFFF) {
            ++errors;
            if (quint8(result[2]) == 7) ++divErrors;
        }
    }
    // The moved and grown formulas have no result yet; =1/0 keeps its own error.
    EXPECT_GE(unknown, 3);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(divErrors, 1);
}

using Book = FeaturesBook;

TEST(FormulaRecords, CellFormulasAsText)
{
    Book b;
    const struct {
        int sheet, row, col;
        const char *text;
    } cells[] = {
        {1, 2, 3, "=B2*2"},
        {1, 4, 3, "=B4*2"},
        {1, 5, 2, "=SUM(B2:B4)"},
        {1, 5, 3, "=CONCATENATE(\"Nr \",COUNT(B2:B4))"},
        {1, 5, 4, "=1/0"},
        {1, 2, 2, ""},
        {3, 1, 2, "=SUM('Date'!B2:B4)+SUM('Grafic'!B2:B4)"},
    };
    for (const auto &c : cells) {
        b.f.SetActiveSheet(c.sheet);
        EXPECT_EQ(b.f.GetCellFormula(c.row, c.col), QString::fromUtf8(c.text)) << c.row << "," << c.col;
    }
}

TEST(FormulaRecords, FormulasWrittenAsTextAreComputedByLibreOffice)
{
    Book b;
    const char *formulas[] = {
        "=SUM(B2:B4)/2",
        "=Total!B1-B5",
        "=IF(B2>100,\"mare\",\"mic\")",
        "=ROUND(B3*0.16,2)",
        "=CONCATENATE(A1,\"-\",LEN(A2))",
        "='Grafic'!B2*2",
    };
    int col = 1;
    for (const char *text : formulas) {
        b.f.SetCellFormula(9, col, QString::fromUtf8(text));
        EXPECT_EQ(b.f.GetCellFormula(9, col),
                  QString::fromUtf8(text).replace(QStringLiteral("=Total!"), QStringLiteral("='Total'!")));
        ++col;
    }
    // A formula that does not parse leaves the cell as it was; an empty text removes it.
    EXPECT_THROW(b.f.SetCellFormula(9, 1, QStringLiteral("=SUM(")), XlsError);
    EXPECT_EQ(b.f.GetCellFormula(9, 1), QStringLiteral("=SUM(B2:B4)/2"));
    b.f.AssignFormulaAndValue(9, 7, 5.0, QStringLiteral("=2+3"));
    EXPECT_EQ(b.f.GetCellValue(9, 7), QVariant(5.0));
    b.f.SetCellFormula(9, 8, QStringLiteral("=1"));
    b.f.SetCellFormula(9, 8, QString());
    EXPECT_FALSE(b.f.GetCellValueX(9, 8).IsFormula);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("formulas.xls"));
    b.f.Save(file);
    const QStringList csv =
        convertOnce({file}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), dir.filePath("csv"));
    const QStringList lines = QString::fromUtf8(readFile(csv.value(0))).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[8].trimmed(), QStringLiteral("617386.375,3750,mare,12.8,Nume-14,2000,5"));
}

TEST(FormulaRecords, TableRecordsFollowRowsAndColumns)
{
    // Rows 4..9, columns 2..3, input cells B2 and (row 65534, column 0).
    auto table = [](int r1, int r2, int c1, int c2, int ir1, int ic1, int ir2, int ic2) {
        QByteArray d =
            word(r1) + word(r2) + char(c1) + char(c2) + word(0x000B) + word(ir1) + word(ic1) + word(ir2) + word(ic2);
        return d;
    };
    QByteArray d = table(4, 9, 2, 3, 1, 1, 65534, 0);
    ShiftTableData(d, 3, 2, 0, 0);
    EXPECT_EQ(d.toHex(' '), table(6, 11, 2, 3, 1, 1, 0xFFFF, 0xFFFF).toHex(' '));
    ShiftTableData(d, 0, 0, 3, 1);
    EXPECT_EQ(d.toHex(' '), table(6, 11, 2, 4, 1, 1, 0xFFFF, 0xFFFF).toHex(' '));
    MoveTableData(d, -1, 1);
    EXPECT_EQ(d.toHex(' '), table(5, 10, 3, 5, 0, 2, 0xFFFF, 0xFFFF).toHex(' '));
    const QByteArray before = d;
    EXPECT_THROW(MoveTableData(d, 0, 251), XlsError);
    EXPECT_EQ(d, before);
}

TEST(FormulaRecords, DefinedNames)
{
    const struct {
        const char *name;
        bool valid;
        int flags;
    } names[] = {
        {"Zona", true, 0},    {"_total", true, 0}, {"C", true, 0},         {"A1", false, 0},      {"AB12", false, 0},
        {"AB1C", true, 0},    {"R", false, 0},     {"1x", false, 0},       {"a b", false, 0},     {"x.y", false, 0},
        {"\x06", true, 0x20}, {"", false, 0},      {"Taxa_2022", true, 0}, {"IV65536", false, 0},
    };
    for (const auto &n : names) {
        int flags = 0;
        EXPECT_EQ(IsValidRangeName(QString::fromLatin1(n.name), flags), n.valid) << n.name;
        EXPECT_EQ(flags, n.flags) << n.name;
    }

    Book b;
    TWorkbookGlobals &g = b.f.Workbook()->Globals();
    const qsizetype before = g.Names().Count();
    AddDefinedName(g, {QStringLiteral("Zona"), QStringLiteral("=B2:B4"), 0, 0});
    ASSERT_EQ(g.Names().Count(), before + 1);
    const int index = int(before + 1);
    EXPECT_EQ(b.f.NamedRangeName(index), QStringLiteral("Zona"));
    EXPECT_EQ(b.f.NamedRangeFirstRow(index), 2);
    EXPECT_EQ(b.f.NamedRangeLastRow(index), 4);
    EXPECT_EQ(b.f.NamedRangeSheet(index), 1);
    // The same name on the same sheet is replaced where it stands.
    AddDefinedName(g, {QStringLiteral("ZONA"), QStringLiteral("=C3"), 0, 0});
    EXPECT_EQ(g.Names().Count(), before + 1);
    EXPECT_EQ(b.f.NamedRangeFirstCol(index), 3);
    EXPECT_EQ(b.f.NamedRangeName(index), QStringLiteral("ZONA"));
    // Refusals change nothing.
    EXPECT_THROW(AddDefinedName(g, {QStringLiteral("A1"), QStringLiteral("=B2"), 0, -1}), XlsError);
    EXPECT_THROW(AddDefinedName(g, {QStringLiteral("Alta"), QStringLiteral("=SUM("), 0, -1}), XlsError);
    EXPECT_EQ(g.Names().Count(), before + 1);
    // The name survives a save and a load.
    TXLSAdapter adapter;
    TXLSFile again{&adapter, true};
    again.Connect();
    again.OpenStream(b.f.SaveToBytes());
    EXPECT_EQ(again.NamedRangeName(index), QStringLiteral("ZONA"));
    EXPECT_EQ(again.NamedRangeFirstRow(index), 3);
}
