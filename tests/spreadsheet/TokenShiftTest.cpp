// Moving references in token arrays: rows and columns inserted and deleted,
// copies by an offset, sheet copies and shared-formula expansion.
#include "XlsTestSupport.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaShift.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <gtest/gtest.h>

using namespace xls;
using xlstest::word;

namespace {

// Checks how token arrays change when the cells, sheets or names they refer to move. The helpers
// ref, area and ref3d build tokens by hand through colWord, which keeps the column in the low byte
// and the relative flags in the top two bits. The shift tests change an array in place and compare
// hex text, so a mismatch can be read byte by byte. A TShiftContext says which sheet changed,
// which sheet holds the formula and how reference numbers map to sheets. Other tests renumber
// sheets, expand shared formulas and renumber names inside whole record bodies.
int colWord(int col, bool rowRel, bool colRel) { return (col & 0xFF) | (rowRel ? 0x8000 : 0) | (colRel ? 0x4000 : 0); }
// Value-class cell and area tokens; rel = both row and column relative.
QByteArray ref(int row, int col, bool rel = true, quint8 id = 0x44)
{
    return char(id) + word(row) + word(colWord(col, rel, rel));
}
// Both rows are stored before both columns, so the corners are not kept as pairs. The rel flag
// applies to both corners, and the cases pass 0x2B as id for an area whose cells are all gone.
QByteArray area(int r1, int c1, int r2, int c2, bool rel = true, quint8 id = 0x25)
{
    return char(id) + word(r1) + word(r2) + word(colWord(c1, rel, rel)) + word(colWord(c2, rel, rel));
}
QByteArray ref3d(int ixti, int row, int col, bool rel = true)
{
    return char(0x5A) + word(ixti) + word(row) + word(colWord(col, rel, rel));
}

// Positions count from 0, so a change at row 10 has firstRow 9. A positive rowCount or colCount
// inserts and a negative one deletes; relRow and relCol are the offset of a copy, which moves only
// the relative references.
struct ShiftCase {
    const char *what;
    QByteArray tokens;
    int firstRow, rowCount, relRow, firstCol, colCount, relCol;
    QByteArray expected;
};

} // namespace

TEST(TokenShift, RowsColumnsAndCopies)
{
    // Deleting rows 10 to 12 is 9, -3. A5:A11 covers rows 4 to 10; its end lies in the deleted
    // block and falls back to row 8, just above it. A11:A20 covers 10 to 19; its start moves to
    // row 9 and its end to 19 - 3 = 16. A reference pushed past row 0 or column 255 becomes an
    // error token of the same length, while whole rows and columns keep their full span.
    const ShiftCase cases[] = {
        // Five rows inserted at row 10.
        {"A9 stays", ref(8, 0), 9, 5, 0, 0, 0, 0, ref(8, 0)},
        {"A10 to A15", ref(9, 0), 9, 5, 0, 0, 0, 0, ref(14, 0)},
        {"$A$10 to $A$15", ref(9, 0, false), 9, 5, 0, 0, 0, 0, ref(14, 0, false)},
        {"A5:A12 to A5:A17", area(4, 0, 11, 0), 9, 5, 0, 0, 0, 0, area(4, 0, 16, 0)},
        {"A:A stays", area(0, 0, 65535, 0, false), 9, 5, 0, 0, 0, 0, area(0, 0, 65535, 0, false)},
        // Rows 10 to 12 deleted.
        {"A11 to #REF!", ref(10, 0), 9, -3, 0, 0, 0, 0, ref(10, 0, true, 0x4A)},
        {"A13 to A10", ref(12, 0), 9, -3, 0, 0, 0, 0, ref(9, 0)},
        {"A5:A11 to A5:A9", area(4, 0, 10, 0), 9, -3, 0, 0, 0, 0, area(4, 0, 8, 0)},
        {"A11:A20 to A10:A17", area(10, 0, 19, 0), 9, -3, 0, 0, 0, 0, area(9, 0, 16, 0)},
        {"A10:A12 to #REF!", area(9, 0, 11, 0), 9, -3, 0, 0, 0, 0, area(9, 0, 11, 0, true, 0x2B)},
        {"A1:A8 above stays", area(0, 0, 7, 0), 9, -3, 0, 0, 0, 0, area(0, 0, 7, 0)},
        // Copies.
        {"A1+$B$1 3 rows down", ref(0, 0) + ref(0, 1, false) + char(0x03), 0, 0, 3, 0, 0, 0,
         ref(3, 0) + ref(0, 1, false) + char(0x03)},
        {"A1 3 rows up", ref(0, 0), 0, 0, -3, 0, 0, 0, ref(0, 0, true, 0x4A)},
        {"A1:B2 2 columns right", area(0, 0, 1, 1), 0, 0, 0, 0, 0, 2, area(0, 2, 1, 3)},
        {"IV1 one column right", ref(0, 255), 0, 0, 0, 0, 1, 0, ref(0, 255, true, 0x4A)},
        {"IV1 copied one column right", ref(0, 255), 0, 0, 0, 0, 0, 1, ref(0, 255, true, 0x4A)},
        // Columns inserted and deleted.
        {"C1 column inserted at B", ref(0, 2), 0, 0, 0, 1, 1, 0, ref(0, 3)},
        {"C1 column B deleted", ref(0, 2), 0, 0, 0, 1, -1, 0, ref(0, 1)},
        {"B1:D1 column C deleted", area(0, 1, 0, 3), 0, 0, 0, 2, -1, 0, area(0, 1, 0, 2)},
        {"B1:D1 columns B:C deleted", area(0, 1, 0, 3), 0, 0, 0, 1, -2, 0, area(0, 1, 0, 1)},
        {"C1:C5 column C deleted", area(0, 2, 4, 2), 0, 0, 0, 2, -1, 0, area(0, 2, 4, 2, true, 0x2B)},
        {"1:1 whole row keeps IV", area(0, 0, 0, 255, false), 0, 0, 0, 3, -1, 0, area(0, 0, 0, 255, false)},
        // Tokens the walker only steps over.
        {"string, number, SUM",
         QByteArray::fromHex("170300414243") + QByteArray::fromHex("1f000000000000f03f") + ref(9, 0)
             + QByteArray::fromHex("1904010004000800") + QByteArray::fromHex("19100000")
             + QByteArray::fromHex("42010400"),
         9, 5, 0, 0, 0, 0,
         QByteArray::fromHex("170300414243") + QByteArray::fromHex("1f000000000000f03f") + ref(14, 0)
             + QByteArray::fromHex("1904010004000800") + QByteArray::fromHex("19100000")
             + QByteArray::fromHex("42010400")},
    };
    for (const auto &c : cases) {
        // The shift works in place, so each case runs on its own copy of the const table entry.
        QByteArray t = c.tokens;
        ShiftTokenReferences(t, 0, t.size(), c.firstRow, c.rowCount, c.relRow, c.firstCol, c.colCount, c.relCol,
                             TShiftContext{});
        EXPECT_EQ(t.toHex(' '), c.expected.toHex(' ')) << c.what;
    }
}

TEST(TokenShift, OnlyReferencesIntoTheChangedSheetMove)
{
    TShiftContext info;
    info.ChangedSheet = 0;
    info.AdjustedSheet = 1; // a formula of the second sheet
    // Reference number 7 leads to the changed sheet 0 and the rest to sheet 1. A plain ref belongs
    // to the formula's own sheet 1, so of the three tokens only the one with 7 moves, from row 9
    // to 14.
    info.SheetOfRef = [](int ref) { return ref == 7 ? 0 : 1; };
    QByteArray t = ref(9, 0) + ref3d(7, 9, 0) + ref3d(3, 9, 0);
    ShiftTokenReferences(t, 0, t.size(), 9, 5, 0, 0, 0, 0, info);
    EXPECT_EQ(t.toHex(' '), (ref(9, 0) + ref3d(7, 14, 0) + ref3d(3, 9, 0)).toHex(' '));
}

TEST(TokenShift, SheetCopyRenumbersReferencesAndNames)
{
    auto makeName = [](const QByteArray &text, int sheet) {
        // The 15 bytes before the text hold the text length at byte 3 and the sheet at byte 8,
        // counted from 1. Passing -1 stores 0, which makes the name global.
        QByteArray d(15, 0);
        d[3] = char(text.size());
        SetWord(d, 8, quint32(sheet + 1));
        return std::make_unique<TNameRecord>(quint16(0x18), d + text);
    };
    TBaseRecordList names;
    names.Add(makeName("Zona", 0));
    names.Add(makeName("Zona", 1));
    names.Add(makeName("Zona", 2));
    names.Add(makeName("Total", -1));
    TShiftContext info;
    // Here sheet 0 is the source and sheet 2 its copy. Reference 0 points at the source and
    // becomes RefOfSheet(2) = 12, while reference 1 points at another sheet and stays.
    info.ChangedSheet = 2;
    info.AdjustedSheet = 0;
    info.SheetOfRef = [](int ref) { return ref; };
    info.RefOfSheet = [](int sheet) { return sheet + 10; };
    info.Names = &names;
    // Name numbers count from 1 in list order. Name 1 is Zona of sheet 0 and becomes name 3, the
    // Zona of sheet 2; name 2 belongs to sheet 1 and name 4 is global, so both stay.
    const QByteArray name1 = QByteArray::fromHex("2301000000"), name2 = QByteArray::fromHex("2302000000");
    QByteArray t = ref3d(0, 1, 1) + ref3d(1, 1, 1) + name1 + name2 + QByteArray::fromHex("2304000000");
    ShiftTokenSheets(t, 0, t.size(), info);
    EXPECT_EQ(t.toHex(' '), (ref3d(12, 1, 1) + ref3d(1, 1, 1) + QByteArray::fromHex("2303000000") + name2
                             + QByteArray::fromHex("2304000000"))
                                .toHex(' '));
}

TEST(TokenShift, SharedFormulaExpansion)
{
    // Stored offsets: row -1 and column -1 relative; the cell is C5 (row 4, column 2).
    QByteArray t = char(0x4C) + word(0xFFFF) + word(0xC0FF) + char(0x2D) + word(0) + word(2) + word(0xC000)
                   + word(0x4001) + char(0x03);
    // The first token adds -1 to row 4 and column 2, giving row 3 and column 1. In the area, the
    // second row has no relative flag and stays 2, while the columns 0 and 1 become 2 and 3. The
    // first row is then 4, above the last row 2, and the corners are not swapped. The ids also
    // change to the plain forms, 0x4C to 0x44 and 0x2D to 0x25.
    ExpandSharedTokens(t, 0, t.size(), 4, 2);
    const QByteArray expected =
        char(0x44) + word(3) + word(0xC001) + char(0x25) + word(4) + word(2) + word(0xC002) + word(0x4003) + char(0x03);
    EXPECT_EQ(t.toHex(' '), expected.toHex(' '));
}

TEST(TokenShift, UnsupportedTokensStopTheWalk)
{
    for (quint8 id : {0x01, 0x18, 0x26, 0x49}) {
        // A valid reference comes first, so the walk must step over it before it meets the bad id;
        // the zeros keep the array from ending early.
        QByteArray t = ref(9, 0) + QByteArray(1, char(id)) + QByteArray(8, 0);
        try {
            ShiftTokenReferences(t, 0, t.size(), 0, 1, 0, 0, 0, 0, TShiftContext{});
            ADD_FAILURE() << id;
        } catch (const ETokenException &e) {
            EXPECT_EQ(e.Token, id);
            // The id is padded with a space and not a zero, so 0x01 reads as "0x 1" in the
            // message.
            EXPECT_EQ(e.message(), QStringLiteral("Error reading formula, Token Id: 0x%1 is not supported")
                                       .arg(QString::number(id, 16).rightJustified(2, QLatin1Char(' '))));
        }
    }
    // A data table cell cannot take an error form.
    QByteArray t = QByteArray::fromHex("020a000000");
    EXPECT_THROW(ShiftTokenReferences(t, 0, t.size(), 10, -1, 0, 0, 0, 0, TShiftContext{}), ETokenException);
    t = QByteArray::fromHex("020a000100");
    // Row 10 moves down by the two inserted rows to 12, and the copy offset takes column 1 to 2.
    ShiftTokenReferences(t, 0, t.size(), 5, 2, 0, 0, 0, 1, TShiftContext{});
    EXPECT_EQ(t.toHex(), QByteArray("020c000200"));
}

TEST(TokenShift, NamesRenumberedInEveryFormulaHolder)
{
    // Names 1 and 3 stay as 1 and 2; name 2 is removed.
    const std::vector<int> newIndex{0, 1, 0, 2};
    auto tokens = [](int name) {
        // The name sits between a number token and an addition, so a walk that misjudges a token's
        // size would miss it.
        return QByteArray::fromHex("1e0100") + char(0x23) + word(name) + word(0) + char(0x03);
    };
    auto holder = [&](TFormulaHolder kind, int name) {
        const QByteArray t = tokens(name);
        // Each kind keeps the token length at its own offset, such as 20 for a cell and 2 for a
        // condition. For a name it is byte 4, set to 9 for tokens of 3 + 5 + 1 bytes, and the
        // one-letter text stands before the tokens.
        switch (kind) {
        case TFormulaHolder::Cell: return QByteArray(20, 0) + word(int(t.size())) + t;
        case TFormulaHolder::Name:
            return QByteArray::fromHex("0000000109") + QByteArray(9, 0) + QByteArray(1, 0) + "N" + t;
        case TFormulaHolder::Condition: return QByteArray::fromHex("0200") + word(int(t.size())) + QByteArray(8, 0) + t;
        case TFormulaHolder::ChartAi: return QByteArray(6, 0) + word(int(t.size())) + t;
        case TFormulaHolder::Shared: return QByteArray(8, 0) + word(int(t.size())) + t;
        case TFormulaHolder::Array: return QByteArray(12, 0) + word(int(t.size())) + t;
        }
        return QByteArray();
    };
    for (TFormulaHolder kind : {TFormulaHolder::Cell, TFormulaHolder::Name, TFormulaHolder::Condition,
                                TFormulaHolder::ChartAi, TFormulaHolder::Shared, TFormulaHolder::Array}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(RenumberedNamesData(kind, holder(kind, 3), newIndex, nullptr), holder(kind, 2));
        EXPECT_EQ(RenumberedNamesData(kind, holder(kind, 1), newIndex, nullptr), holder(kind, 1));
        // The removed name becomes a reference error of the same size.
        QByteArray refError = holder(kind, 0);
        // Only the id byte turns from 0x23 to 0x2A. The four bytes after it are zero in both
        // forms, so the lengths stored in the record stay right.
        refError[refError.indexOf(char(0x23) + word(0) + word(0))] = char(0x2A);
        EXPECT_EQ(RenumberedNamesData(kind, holder(kind, 2), newIndex, nullptr).toHex(), refError.toHex());
    }
}
