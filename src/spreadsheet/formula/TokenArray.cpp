// One walker visits every token of an array and rewrites the reference
// tokens in place; the three public entries set up its parameters.
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <algorithm>

namespace xls {

// Steps through a token array by computed token size and patches row, column, sheet and name
// fields without changing the length of any token. The public entries for shifting, sheet copies
// and shared formulas pack their arguments into a TWalk and pass it to walk, which runs a TWalker;
// renumbering names has its own loop. For each reference, the band change comes first, then the
// copy offsets, then the expansion. A reference that no longer fits becomes an error token of
// equal size. An exception partway leaves the tokens already visited rewritten.
ETokenException::ETokenException(quint8 token)
    : XlsError(xls::text(msg::FormulaTokenNotSupported).arg(hex(token, 2))), Token(token)
{
}

namespace {

// Zero-based last row, which also marks an area reaching the end of the sheet.
constexpr int MaxRow = 65535;
constexpr int MaxCol = 255;

// Filled by position in the public entries, so the field order matters. It holds references, and
// the buffer and context must outlive the walk.
struct TWalk {
    QByteArray &data;
    // Positive counts insert before the first index, negative ones delete starting at it, and zero
    // skips that direction.
    int firstRow, rowCount, firstCol, colCount;
    int relRow, relCol;
    const TShiftContext &info;
    // Enables redirecting sheet indexes and names, and leaves table tokens untouched.
    bool sheetCopy;
    // Minus one means no expansion, since row 0 is a valid target.
    int expRow, expCol;
    bool relativeOnly;
};

// Operand ids come in three classes (0x20, 0x40, 0x60 higher); this is the reference class.
int baseId(quint8 id) { return id < 0x20 ? id : ((id & 0x1F) | 0x20); }

// Keeps the class bits and swaps the base: 0x44 becomes 0x4A. Both take 5 bytes, so the walk stays
// aligned.
void toErrorForm(QByteArray &d, qint64 pos)
{
    const quint8 id = quint8(d[pos]);
    const int base = baseId(id);
    const int cls = id & 0x60;
    switch (base) {
    case 0x24: d[pos] = char(cls | 0x0A); break;
    case 0x25: d[pos] = char(cls | 0x0B); break;
    case 0x3A: d[pos] = char(cls | 0x1C); break;
    case 0x3B: d[pos] = char(cls | 0x1D); break;
    // Already an error form. A token can fail on its row and again on its column, so a second call
    // must be harmless.
    case 0x2A:
    case 0x2B:
    case 0x3C:
    case 0x3D: break;
    // Reached for a table token (0x02), which has no error form here, so losing its target raises.
    default: throw ETokenException(id);
    }
}

// The shift rule: value + count unless the band test or the bounds fail,
// when the token turns into its error form. Returns false then.
bool shiftValue(QByteArray &d, qint64 tokenPos, int &value, int first, int count, int max, bool bandTest)
{
    // Deleting 3 from index 10 hits values 10 to 12; 13 passes and becomes 10.
    if (bandTest && count < 0 && value >= first && value < first - count) {
        toErrorForm(d, tokenPos);
        return false;
    }
    const int v = value + count;
    if (v < 0 || v > max) {
        toErrorForm(d, tokenPos);
        return false;
    }
    // Written only on success, so a failing caller keeps its old coordinate.
    value = v;
    return true;
}

class TWalker {
public:
    explicit TWalker(const TWalk &w) : p(w), d(w.data) {}
    void run(qint64 start, qint64 end);
private:
    const TWalk &p;
    QByteArray &d;

    // The relative flags sit in the column word: 0x8000 for the row, 0x4000 for the column.
    bool isRelRow(quint16 w) const { return !p.relativeOnly || (w & 0x8000); }
    bool isRelCol(quint16 w) const { return !p.relativeOnly || (w & 0x4000); }
    int row(qint64 pos) const { return GetWord(d, pos); }
    int col(qint64 pos) const { return quint8(d[pos]); }
    void setRow(qint64 pos, int v) { SetWord(d, pos, quint32(v)); }
    // Writes the low byte alone, preserving the flags in the byte above.
    void setCol(qint64 pos, int v) { d[pos] = char(v); }

    int referencedSheet(qint64 tokenPos, bool is3d);
    void name(qint64 indexPos);
    void cell(qint64 tokenPos, qint64 fieldPos, bool onChanged);
    void area(qint64 tokenPos, qint64 fieldPos, bool onChanged);
    void moveByOffsets(qint64 tokenPos, qint64 rowPos, qint64 colWordPos);
    void expand(qint64 rowPos, qint64 colWordPos);
    void table(qint64 tokenPos);
};

// Returns the sheet the token named before any rewriting. A token without a sheet index refers to
// the sheet that holds it.
int TWalker::referencedSheet(qint64 tokenPos, bool is3d)
{
    if (!is3d) return p.info.AdjustedSheet;
    const int ref = GetWord(d, tokenPos + 1);
    const int sheet = p.info.SheetOfRef ? p.info.SheetOfRef(ref) : p.info.AdjustedSheet;
    // When sheet 2 is copied to sheet 5, an index that resolves to 2 is replaced by the one for 5.
    if (p.sheetCopy && sheet == p.info.AdjustedSheet && p.info.RefOfSheet)
        SetWord(d, tokenPos + 1, quint32(p.info.RefOfSheet(p.info.ChangedSheet)));
    return sheet;
}

void TWalker::name(qint64 indexPos)
{
    const TBaseRecordList *names = p.info.Names;
    if (!names || !p.sheetCopy) return;
    const int index = GetWord(d, indexPos);
    // Name indexes are 1-based, list positions 0-based; out-of-range indexes stay as they are.
    if (index < 1 || index > names->Count()) return;
    const auto *own = dynamic_cast<const TNameRecord *>((*names)[index - 1]);
    if (!own) return;
    const int sheet = own->GetSheetIndex();
    if (sheet != p.info.AdjustedSheet && sheet != -1) return;
    const QString text = own->GetName();
    // The copy's names must already be in the list; without a match the token keeps its index.
    for (qsizetype i = 0; i < names->Count(); ++i) {
        const auto *n = dynamic_cast<const TNameRecord *>((*names)[i]);
        if (n && n->GetSheetIndex() == p.info.ChangedSheet && n->GetName() == text) {
            SetWord(d, indexPos, quint32(i + 1));
            return;
        }
    }
}

void TWalker::moveByOffsets(qint64 tokenPos, qint64 rowPos, qint64 colWordPos)
{
    // The flags are read once; neither setter alters them.
    const quint16 w = GetWord(d, colWordPos);
    if (p.relRow != 0 && isRelRow(w)) {
        int r = row(rowPos);
        if (shiftValue(d, tokenPos, r, 0, p.relRow, MaxRow, false)) setRow(rowPos, r);
    }
    if (p.relCol != 0 && isRelCol(w)) {
        int c = col(colWordPos);
        if (shiftValue(d, tokenPos, c, 0, p.relCol, MaxCol, false)) setCol(colWordPos, c);
    }
}

void TWalker::expand(qint64 rowPos, qint64 colWordPos)
{
    if (p.expRow < 0) return;
    const quint16 w = GetWord(d, colWordPos);
    // Offsets wrap: 0xFFFF acts as -1, so at row 5 it gives 0x10004, masked to 4.
    if (isRelRow(w)) setRow(rowPos, (row(rowPos) + p.expRow) & 0xFFFF);
    // The column offset is a signed byte under the relative flags: adding
    // to the whole word would carry into the flags when it is negative.
    if (isRelCol(w)) setCol(colWordPos, (col(colWordPos) + p.expCol) & 0xFF);
}

void TWalker::cell(qint64 tokenPos, qint64 f, bool onChanged)
{
    const qint64 rowPos = f, colPos = f + 2;
    if (onChanged) {
        int r = row(rowPos);
        // shiftValue doesn't exclude values before the band when inserting, so the caller must.
        // Inserting 2 rows at 10 leaves row 9 and moves row 10 to 12.
        if (r >= p.firstRow && p.rowCount != 0 && shiftValue(d, tokenPos, r, p.firstRow, p.rowCount, MaxRow, true))
            setRow(rowPos, r);
        int c = col(colPos);
        if (c >= p.firstCol && p.colCount != 0 && shiftValue(d, tokenPos, c, p.firstCol, p.colCount, MaxCol, true))
            setCol(colPos, c);
    }
    // Rereads the fields, so the offsets add to the coordinates already shifted.
    moveByOffsets(tokenPos, rowPos, colPos);
    expand(rowPos, colPos);
}

// Moves one edge pair of an area (rows, or columns) for a band inserted or
// deleted; whole marks the "to the end of the sheet" value the last edge keeps.
static void shiftBand(QByteArray &d, qint64 tokenPos, int &a, int &b, bool &moveA, bool &moveB, int first, int count,
                      int max, int whole)
{
    moveA = moveB = false;
    // On insertion each edge moves on its own: 5..10 with 2 inserted at 8 becomes 5..12.
    if (count >= 0) {
        if (a >= first) moveA = shiftValue(d, tokenPos, a, first, count, max, true);
        if (b >= first && b != whole) moveB = shiftValue(d, tokenPos, b, first, count, max, true);
        return;
    }
    const int n = -count;
    if (a < first) {
        if (b < first || b == whole) return;
        // An end inside the deleted band retreats to just before it. Deleting 10..14 turns 5..12
        // into 5..9, and 5..20 into 5..15.
        moveB = shiftValue(d, tokenPos, b, first, std::max(first - b - 1, -n), max, false);
        return;
    }
    // Both edges lie in the deleted band, so nothing of the area remains.
    if (b < first + n) {
        toErrorForm(d, tokenPos);
        return;
    }
    // A start inside the band lands on its first index: deleting 10..14 turns 12..18 into 10..13.
    moveA = shiftValue(d, tokenPos, a, first, std::max(first - a, -n), max, false);
    if (b != whole) moveB = shiftValue(d, tokenPos, b, first, -n, max, false);
}

void TWalker::area(qint64 tokenPos, qint64 f, bool onChanged)
{
    const qint64 r1Pos = f, r2Pos = f + 2, c1Pos = f + 4, c2Pos = f + 6;
    if (onChanged) {
        if (p.rowCount != 0) {
            int r1 = row(r1Pos), r2 = row(r2Pos);
            bool m1, m2;
            shiftBand(d, tokenPos, r1, r2, m1, m2, p.firstRow, p.rowCount, MaxRow, MaxRow);
            if (m1) setRow(r1Pos, r1);
            if (m2) setRow(r2Pos, r2);
        }
        if (p.colCount != 0) {
            // Deleted columns follow the same rules as deleted rows.
            int c1 = col(c1Pos), c2 = col(c2Pos);
            bool m1, m2;
            shiftBand(d, tokenPos, c1, c2, m1, m2, p.firstCol, p.colCount, MaxCol, MaxCol);
            if (m1) setCol(c1Pos, c1);
            if (m2) setCol(c2Pos, c2);
        }
    }
    // Each corner follows its own relative flags.
    const quint16 w1 = GetWord(d, c1Pos), w2 = GetWord(d, c2Pos);
    // Copying A1:A$5 down by 2 gives A3:A$5, because only the first corner's row is relative.
    auto offsets = [&](qint64 rowPos, qint64 colPos, quint16 w) {
        if (p.relRow != 0 && isRelRow(w)) {
            int r = row(rowPos);
            if (shiftValue(d, tokenPos, r, 0, p.relRow, MaxRow, false)) setRow(rowPos, r);
        }
        if (p.relCol != 0 && isRelCol(w)) {
            int c = col(colPos);
            if (shiftValue(d, tokenPos, c, 0, p.relCol, MaxCol, false)) setCol(colPos, c);
        }
    };
    offsets(r1Pos, c1Pos, w1);
    offsets(r2Pos, c2Pos, w2);
    expand(r1Pos, c1Pos);
    expand(r2Pos, c2Pos);
}

void TWalker::table(qint64 tokenPos)
{
    // A table token carries no sheet index, so it concerns only changes on its own sheet.
    if (p.info.ChangedSheet != p.info.AdjustedSheet || p.sheetCopy) return;
    if (p.expRow > 0 || p.expCol > 0) return;
    int r = row(tokenPos + 1);
    if (r >= p.firstRow && p.rowCount != 0 && shiftValue(d, tokenPos, r, p.firstRow, p.rowCount, MaxRow, true))
        setRow(tokenPos + 1, r);
    // Uses r as the band shift left it, so both movements add up. There are no relative flags to
    // consult here.
    if (p.relRow != 0 && shiftValue(d, tokenPos, r, 0, p.relRow, MaxRow, false)) setRow(tokenPos + 1, r);
    int c = col(tokenPos + 3);
    if (c >= p.firstCol && p.colCount != 0 && shiftValue(d, tokenPos, c, p.firstCol, p.colCount, MaxCol, true))
        setCol(tokenPos + 3, c);
    if (p.relCol != 0 && shiftValue(d, tokenPos, c, 0, p.relCol, MaxCol, false)) setCol(tokenPos + 3, c);
}

void TWalker::run(qint64 start, qint64 end)
{
    qint64 pos = start;
    while (pos < end) {
        // Measured before any rewriting; it stays valid because replacements have equal length.
        const qint64 size = TokenSize(d, pos);
        if (pos + size > d.size()) throw ETokenException(quint8(d[pos]));
        quint8 id = quint8(d[pos]);
        int base = baseId(id);
        // Subtracting 8 maps 0x2C to 0x24 and 0x2D to 0x25 with the class kept. It must precede
        // the switch, which otherwise skips these ids.
        if (p.expRow >= 0 && (base == 0x2C || base == 0x2D)) {
            id = quint8(id - 8);
            d[pos] = char(id);
            base -= 8;
        }
        switch (base) {
        case 0x02: table(pos); break;
        case 0x23: name(pos + 1); break;
        // The name index follows the two-byte sheet index.
        case 0x39: name(pos + 3); break;
        case 0x24:
        case 0x2A: cell(pos, pos + 1, referencedSheet(pos, false) == p.info.ChangedSheet); break;
        // Evaluating the argument may also rewrite the token's sheet index, which is what a sheet
        // copy needs from this call.
        case 0x3A:
        case 0x3C: cell(pos, pos + 3, referencedSheet(pos, true) == p.info.ChangedSheet); break;
        case 0x25:
        case 0x2B: area(pos, pos + 1, referencedSheet(pos, false) == p.info.ChangedSheet); break;
        case 0x3B:
        case 0x3D: area(pos, pos + 3, referencedSheet(pos, true) == p.info.ChangedSheet); break;
        default: break;
        }
        pos += size;
    }
}

void walk(const TWalk &w, qint64 start, qint64 end)
{
    if (start < 0 || end > w.data.size()) throw XlsError(xls::text(msg::ErrorReadingRecord));
    TWalker(w).run(start, end);
}

} // namespace

// The size includes the id byte. The caller must ensure pos is inside the buffer.
qint64 TokenSize(const QByteArray &d, qint64 pos)
{
    const quint8 id = quint8(d[pos]);
    if (id >= 0x03 && id <= 0x16) return 1;
    switch (id) {
    case 0x02: return 5;
    case 0x17:
        if (pos + 2 >= d.size()) throw ETokenException(id);
        return 1 + Biff8StringSize(false, d, pos + 1);
    case 0x19: {
        if (pos + 4 > d.size()) throw ETokenException(id);
        const quint8 flags = quint8(d[pos + 1]);
        // With flag 0x04 a table of count + 1 words follows: a count of 3 gives 4 + 2 * 4 = 12
        // bytes.
        return (flags & 0x04) ? 4 + 2 * (qint64(GetWord(d, pos + 2)) + 1) : 4;
    }
    case 0x1C:
    case 0x1D: return 2;
    case 0x1E:
    case 0x29: return 3;
    case 0x1F: return 9;
    default: break;
    }
    if (id < 0x20) throw ETokenException(id);
    // The three classes share one size: 0x24, 0x44 and 0x64 each take 5 bytes.
    switch (baseId(id)) {
    case 0x20: return 8;
    case 0x21: return 3;
    case 0x22: return 4;
    case 0x23: return 5;
    case 0x39: return 7;
    case 0x24:
    case 0x2A:
    case 0x2C: return 5;
    case 0x3A:
    case 0x3C: return 7;
    case 0x25:
    case 0x2B:
    case 0x2D: return 9;
    case 0x3B:
    case 0x3D: return 11;
    default: throw ETokenException(id);
    }
}

void ShiftTokenReferences(QByteArray &data, qint64 start, qint64 end, int firstRow, int rowCount, int relRowOffset,
                          int firstCol, int colCount, int relColOffset, const TShiftContext &info)
{
    // TWalk takes both bands before both offsets, unlike this function's parameter order.
    walk(TWalk{data, firstRow, rowCount, firstCol, colCount, relRowOffset, relColOffset, info, false, -1, -1, true},
         start, end);
}

void ShiftTokenSheets(QByteArray &data, qint64 start, qint64 end, const TShiftContext &info)
{
    // Zero counts and offsets leave rows and columns alone.
    walk(TWalk{data, 0, 0, 0, 0, 0, 0, info, true, -1, -1, true}, start, end);
}

void ExpandSharedTokens(QByteArray &data, qint64 start, qint64 end, int row, int col)
{
    // Empty callbacks and no names: expansion needs no sheet information.
    const TShiftContext info;
    walk(TWalk{data, 0, 0, 0, 0, 0, 0, info, false, row, col, true}, start, end);
}

void RenumberTokenNames(QByteArray &data, qint64 start, qint64 end, const std::vector<int> &newIndex,
                        const std::function<bool(int)> &isLocalRef)
{
    if (start < 0 || end > data.size()) throw XlsError(xls::text(msg::ErrorReadingRecord));
    for (qint64 pos = start; pos < end;) {
        const qint64 size = TokenSize(data, pos);
        if (pos + size > data.size()) throw ETokenException(quint8(data[pos]));
        const int base = baseId(quint8(data[pos]));
        qint64 at = -1;
        if (base == 0x23) at = pos + 1;
        else if (base == 0x39 && (!isLocalRef || isLocalRef(GetWord(data, pos + 1)))) at = pos + 3;
        if (at >= 0) {
            const int old = GetWord(data, at);
            // Slot 0 is unused, and an index beyond the table stays unchanged.
            if (old >= 1 && size_t(old) < newIndex.size()) {
                // With a table of {0, 1, 0, 2}, old index 3 becomes 2 and old index 2 turns 0x43
                // into 0x4A.
                if (newIndex[size_t(old)] == 0) {
                    // A name that is gone: a reference error of the same size
                    // and class (the sheet reference of a 3-D one kept).
                    data[pos] = char((quint8(data[pos]) & 0x60) | (base == 0x23 ? 0x0A : 0x1C));
                    for (qint64 k = at; k < pos + size; ++k) data[k] = 0;
                } else {
                    SetWord(data, at, quint32(newIndex[size_t(old)]));
                }
            }
        }
        pos += size;
    }
}

} // namespace xls
