// Formula records under row, column and sheet changes, through the token
// walker; a token the walker cannot handle fails in the record's words.
#include "spreadsheet/formula/FormulaShift.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/TokenArray.h"

namespace xls {

namespace {
TShiftContext context(int changed, int adjusted, TWorkbookGlobals *g)
{
    TShiftContext c;
    c.ChangedSheet = changed;
    c.AdjustedSheet = adjusted;
    if (g) {
        TReferences *refs = &g->References();
        c.SheetOfRef = [refs](int i) { return refs->GetSheet(i); };
        c.RefOfSheet = [refs, g](int sheet) { return refs->AddSheetRange(g->GetSheetCount(), sheet, sheet); };
        c.Names = &g->Names();
    }
    return c;
}

// Runs the walk over the formula's tokens in a copy of its data.
template <class F>
QByteArray walk(const QByteArray &data, F f)
{
    QByteArray d = data;
    if (d.size() < 22) return d;
    const qint64 end = std::min<qint64>(22 + GetWord(d, 20), d.size());
    try {
        f(d, 22, end);
    } catch (const ETokenException &e) {
        raiseWith(msg::FormulaNotSupported,
                  {QString::number(GetWord(d, 0) + 1), QString::number(GetWord(d, 2) + 1), hex(e.Token, 2)});
    }
    return d;
}
} // namespace

QByteArray ShiftedFormulaData(const QByteArray &data, const TRowColShift &s)
{
    const TShiftContext c = context(s.ChangedSheet, s.AdjustedSheet, s.Globals);
    return walk(data, [&](QByteArray &d, qint64 start, qint64 end) {
        ShiftTokenReferences(d, start, end, s.Row, s.RowCount, 0, s.Col, s.ColCount, 0, c);
    });
}

// Where the tokens of a NAME record lie.
std::pair<qint64, qint64> nameTokens(const QByteArray &data)
{
    const int chars = quint8(data[3]);
    const qint64 start = 15 + qint64(chars) * ((quint8(data[14]) & 1) ? 2 : 1);
    return {start, std::min<qint64>(start + GetWord(data, 4), data.size())};
}

// Where the tokens of the two formulas of a CF record lie.
std::vector<std::pair<qint64, qint64>> conditionTokens(const QByteArray &data)
{
    std::vector<std::pair<qint64, qint64>> out;
    const int cce1 = GetWord(data, 2), cce2 = GetWord(data, 4);
    const quint32 flags = GetCardinal(data, 6);
    qint64 pos =
        12 + ((flags & 0x04000000) ? 118 : 0) + ((flags & 0x10000000) ? 8 : 0) + ((flags & 0x20000000) ? 4 : 0);
    for (int cce : {cce1, cce2}) {
        if (cce > 0 && pos + cce <= data.size()) out.emplace_back(pos, pos + cce);
        pos += cce;
    }
    return out;
}

QByteArray ShiftedNameData(const QByteArray &data, const TRowColShift &s)
{
    if (data.size() < 15) return data;
    const auto [start, end] = nameTokens(data);
    TShiftContext c = context(s.ChangedSheet, int(GetWord(data, 8)) - 1, s.Globals);
    QByteArray d = data;
    try {
        ShiftTokenReferences(d, start, end, s.Row, s.RowCount, 0, s.Col, s.ColCount, 0, c);
    } catch (const ETokenException &e) {
        const TNameRecord name(rid::Name, data);
        raiseWith(msg::WorksheetNameToken, {name.GetName(), hex(e.Token, 2)});
    }
    return d;
}

QByteArray ShiftedCFData(const QByteArray &data, const TRowColShift &s)
{
    if (data.size() < 12) return data;
    const TShiftContext c = context(s.ChangedSheet, s.AdjustedSheet, s.Globals);
    QByteArray d = data;
    try {
        for (const auto &[start, end] : conditionTokens(data))
            ShiftTokenReferences(d, start, end, s.Row, s.RowCount, 0, s.Col, s.ColCount, 0, c);
    } catch (const ETokenException &e) {
        raise(msg::BadCondFmtToken, hex(e.Token, 2));
    }
    return d;
}

QByteArray ShiftedChartAiData(const QByteArray &data, const TRowColShift &s)
{
    if (data.size() < 8) return data;
    const qint64 end = std::min<qint64>(8 + GetWord(data, 6), data.size());
    if (end <= 8) return data;
    const TShiftContext c = context(s.ChangedSheet, s.AdjustedSheet, s.Globals);
    QByteArray d = data;
    try {
        ShiftTokenReferences(d, 8, end, s.Row, s.RowCount, 0, s.Col, s.ColCount, 0, c);
    } catch (const ETokenException &e) {
        raise(msg::ChartFormulaToken, hex(e.Token, 2));
    }
    return d;
}

QByteArray MovedFormulaData(const QByteArray &data, int rowOffset, int colOffset)
{
    if (rowOffset == 0 && colOffset == 0) return data;
    const TShiftContext c = context(0, 0, nullptr);
    return walk(data, [&](QByteArray &d, qint64 start, qint64 end) {
        ShiftTokenReferences(d, start, end, 0, 0, rowOffset, 0, 0, colOffset, c);
    });
}

QByteArray CopiedSheetFormulaData(const QByteArray &data, int newSheet, int sourceSheet, TWorkbookGlobals *g)
{
    const TShiftContext c = context(newSheet, sourceSheet, g);
    return walk(data, [&](QByteArray &d, qint64 start, qint64 end) { ShiftTokenSheets(d, start, end, c); });
}

// Where the tokens of a record holding formulas lie.
static std::vector<std::pair<qint64, qint64>> holderTokens(TFormulaHolder kind, const QByteArray &data)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    switch (kind) {
    case TFormulaHolder::Cell:
        if (data.size() >= 22) ranges.emplace_back(22, std::min<qint64>(22 + GetWord(data, 20), data.size()));
        break;
    case TFormulaHolder::Name:
        if (data.size() >= 15) ranges.push_back(nameTokens(data));
        break;
    case TFormulaHolder::Condition:
        if (data.size() >= 12) ranges = conditionTokens(data);
        break;
    case TFormulaHolder::ChartAi:
        if (data.size() >= 8) ranges.emplace_back(8, std::min<qint64>(8 + GetWord(data, 6), data.size()));
        break;
    case TFormulaHolder::Shared:
        if (data.size() >= 10) ranges.emplace_back(10, std::min<qint64>(10 + GetWord(data, 8), data.size()));
        break;
    case TFormulaHolder::Array:
        if (data.size() >= 14) ranges.emplace_back(14, std::min<qint64>(14 + GetWord(data, 12), data.size()));
        break;
    }
    return ranges;
}

// Raises the walk's failure in the words of the record.
[[noreturn]] static void holderFailed(TFormulaHolder kind, const QByteArray &data, const ETokenException &e)
{
    switch (kind) {
    case TFormulaHolder::Cell:
        raiseWith(msg::FormulaNotSupported,
                  {QString::number(GetWord(data, 0) + 1), QString::number(GetWord(data, 2) + 1), hex(e.Token, 2)});
    case TFormulaHolder::Name:
        raiseWith(msg::WorksheetNameToken, {TNameRecord(rid::Name, data).GetName(), hex(e.Token, 2)});
    case TFormulaHolder::Condition: raise(msg::BadCondFmtToken, hex(e.Token, 2));
    case TFormulaHolder::Shared:
    case TFormulaHolder::Array:
        raiseWith(msg::FormulaNotSupported,
                  {QString::number(GetWord(data, 0) + 1), QString::number(quint8(data[4]) + 1), hex(e.Token, 2)});
    case TFormulaHolder::ChartAi: break;
    }
    raise(msg::ChartFormulaToken, hex(e.Token, 2));
}

QByteArray CopiedSheetData(TFormulaHolder kind, const QByteArray &data, int newSheet, int sourceSheet,
                           TWorkbookGlobals *g)
{
    const TShiftContext c = context(newSheet, sourceSheet, g);
    QByteArray d = data;
    try {
        for (const auto &[start, end] : holderTokens(kind, data))
            if (end > start) ShiftTokenSheets(d, start, end, c);
    } catch (const ETokenException &e) {
        holderFailed(kind, data, e);
    }
    return d;
}

QByteArray RenumberedNamesData(TFormulaHolder kind, const QByteArray &data, const std::vector<int> &newIndex,
                               TWorkbookGlobals *g)
{
    std::function<bool(int)> local;
    if (g) local = [refs = &g->References()](int ixti) { return refs->IsLocal(ixti); };
    QByteArray d = data;
    try {
        for (const auto &[start, end] : holderTokens(kind, data))
            if (end > start) RenumberTokenNames(d, start, end, newIndex, local);
    } catch (const ETokenException &e) {
        holderFailed(kind, data, e);
    }
    return d;
}

} // namespace xls
