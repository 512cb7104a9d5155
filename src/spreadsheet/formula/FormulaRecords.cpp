// Cached results of formula cells, the records that travel with them, and
// defined names with their bounds and their creation from text.
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaParser.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/records/StringRecords.h"
#include <QDate>
#include <QDateTime>

namespace xls {

namespace {

constexpr quint16 kCalcOnOpen = 0x0002;
constexpr quint16 kSharedFlag = 0x0008;

// Days since 30 December 1899, the serial of dates in formulas.
double dateSerial(const QDateTime &dt)
{
    static const QDate base(1899, 12, 30);
    return double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// STRING record data: 16-bit count, option byte, the characters.
RecordPtr stringRecord(const QString &text)
{
    const bool wide = IsWide(text);
    QByteArray d(3, 0);
    SetWord(d, 0, quint32(text.size()));
    d[2] = char(wide ? 1 : 0);
    for (QChar c : text) {
        if (wide) {
            QByteArray w(2, 0);
            SetWord(w, 0, c.unicode());
            d += w;
        } else {
            d += char(c.unicode());
        }
    }
    return std::make_unique<TStringRecord>(rid::String, d);
}

// The tagged result "empty text": readers show nothing until they recalculate.
void writeUnknownResult(QByteArray &d)
{
    static const char unknown[8] = {3, 0, 0, 0, 0, 0, char(0xFF), char(0xFF)};
    std::copy(unknown, unknown + 8, d.begin() + 6);
    SetWord(d, 14, GetWord(d, 14) | kCalcOnOpen);
}

} // namespace

TFormulaRecord::TFormulaRecord(quint16 id, QByteArray data) : TCellRecord(id, std::move(data)), m_resultTokens(Tokens())
{
}

TFormulaRecord::TFormulaRecord(const TFormulaRecord &other)
    : TCellRecord(other), m_resultTokens(other.m_resultTokens), m_resultKnown(other.m_resultKnown),
      m_array(other.m_array ? other.m_array->Clone() : nullptr),
      m_table(other.m_table ? other.m_table->Clone() : nullptr),
      m_shared(other.m_shared ? other.m_shared->Clone() : nullptr),
      m_string(other.m_string ? other.m_string->Clone() : nullptr)
{
}

std::unique_ptr<TFormulaRecord> TFormulaRecord::CreateWithValue(quint16 id, const QVariant &value, int xf, int col,
                                                                int row, int dataSize)
{
    auto r = std::make_unique<TFormulaRecord>(id, QByteArray(qMax(dataSize, 22), '\0'));
    r->SetRow(row);
    r->SetColumn(col);
    r->SetXF(xf);
    r->m_resultTokens = QByteArray(); // the tokens the caller writes next
    r->writeResult(value);
    return r;
}

void TFormulaRecord::SetFormulaValue(const QVariant &value)
{
    m_resultTokens = Tokens();
    writeResult(value);
}

void TFormulaRecord::writeResult(const QVariant &value)
{
    if (Data.size() < 16) return;
    m_string.reset();
    m_resultKnown = true;
    std::fill(Data.begin() + 6, Data.begin() + 14, '\0');
    SetWord(Data, 14, GetWord(Data, 14) | kCalcOnOpen);
    const int type = value.typeId();
    if (type == QMetaType::Bool) {
        Data[6] = 1;
        Data[8] = value.toBool() ? 1 : 0;
        SetWord(Data, 12, 0xFFFF);
    } else if (IsNumberValue(value)) {
        SetDouble(Data, 6, value.toDouble());
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        SetDouble(Data, 6, dateSerial(value.toDateTime()));
    } else if (type == QMetaType::QString && value.toString().size() <= 255) {
        // A text result is the STRING record that follows the formula.
        const QString text = value.toString();
        Data[6] = char(text.isEmpty() ? 3 : 0);
        SetWord(Data, 12, 0xFFFF);
        if (!text.isEmpty()) m_string = stringRecord(text);
    } else {
        m_resultKnown = false;
        writeUnknownResult(Data);
    }
}

bool TFormulaRecord::ResultKnown() const
{
    return m_resultKnown && (m_resultTokens.isNull() || Tokens() == m_resultTokens);
}

QVariant TFormulaRecord::GetValue() const
{
    if (Data.size() < 14 || !ResultKnown()) return {};
    if (GetWord(Data, 12) != 0xFFFF) return GetDouble(Data, 6);
    switch (quint8(Data[6])) {
    case 0: return m_string ? static_cast<TStringRecord *>(m_string.get())->GetValue() : QString();
    case 1: return bool(Data[8]);
    case 2: return ErrorCodeText(quint8(Data[8]));
    case 3: return QString();
    default: return {};
    }
}

bool TFormulaRecord::IsSharedFormulaRef(quint32 &key) const
{
    if (Data.size() != 27 || GetWord(Data, 20) != 5 || quint8(Data[22]) != 0x01) return false;
    key = quint32(GetWord(Data, 25)) << 16 | GetWord(Data, 23);
    return true;
}

void TFormulaRecord::SetSharedTokens(const QByteArray &shrfmla)
{
    if (shrfmla.size() < 10) raise(msg::NoSharedFormula);
    QByteArray d = Data.left(20);
    d += shrfmla.mid(8);
    const qint64 end = qMin<qint64>(22 + GetWord(d, 20), d.size());
    try {
        ExpandSharedTokens(d, 22, end, GetRow(), GetColumn());
    } catch (const ETokenException &e) {
        raiseWith(msg::FormulaNotSupported,
                  {QString::number(GetRow() + 1), QString::number(GetColumn() + 1), hex(e.Token, 2)});
    }
    SetWord(d, 14, GetWord(d, 14) & ~kSharedFlag);
    SetSameFormulaData(d);
}

void TFormulaRecord::SetSameFormulaData(const QByteArray &data)
{
    const bool known = ResultKnown();
    Data = data;
    if (known) m_resultTokens = Tokens();
}

void TFormulaRecord::SaveToStream(TStreamWriter &s) const
{
    const bool known = ResultKnown();
    if (known) {
        TBaseRecord::SaveToStream(s);
    } else {
        QByteArray d = Data;
        if (d.size() >= 16) writeUnknownResult(d);
        SaveDataToStream(s, d);
        if (Continue) Continue->SaveToStream(s);
    }
    if (m_shared) m_shared->SaveToStream(s);
    if (m_array) m_array->SaveToStream(s);
    if (m_table) m_table->SaveToStream(s);
    if (m_string && known) m_string->SaveToStream(s);
}

qint64 TFormulaRecord::TotalSize() const
{
    qint64 n = TBaseRecord::TotalSize();
    for (const RecordPtr *r : {&m_shared, &m_array, &m_table})
        if (*r) n += (*r)->TotalSize();
    if (m_string && ResultKnown()) n += m_string->TotalSize();
    return n;
}

QByteArray TFormulaRecord::Tokens() const
{
    if (Data.size() < 22) return {};
    return Data.mid(22, GetWord(Data, 20));
}

QString TNameRecord::GetName() const
{
    if (Data.size() < 15) return {};
    const int n = quint8(Data[3]);
    const bool wide = quint8(Data[14]) & 1;
    QString s;
    for (int i = 0; i < n && 15 + (wide ? 2 * i + 1 : i) < Data.size(); ++i)
        s += wide ? QChar(GetWord(Data, 15 + 2 * i)) : QChar(quint8(Data[15 + i]));
    return s;
}

int TNameRecord::GetSheetIndex() const { return Data.size() >= 10 ? int(GetWord(Data, 8)) - 1 : -1; }

qint64 TNameRecord::FormulaPos() const
{
    if (Data.size() < 15) return Data.size();
    const int n = quint8(Data[3]);
    return 15 + qint64(n) * ((quint8(Data[14]) & 1) ? 2 : 1);
}

namespace {
// The reference-class id of a name's first token when it is a 3-D cell or area, else 0.
int first3D(const QByteArray &d, qint64 f, int length)
{
    if (length <= 0 || f >= d.size()) return 0;
    const int id = (quint8(d[f]) & 0x1F) | 0x20;
    if (id == 0x3A && length >= 7 && f + 7 <= d.size()) return id;
    if (id == 0x3B && length >= 11 && f + 11 <= d.size()) return id;
    return 0;
}
} // namespace

int TNameRecord::GetRefersToSheet(const std::function<int(int)> &sheetOfRef) const
{
    const qint64 f = FormulaPos();
    if (!first3D(Data, f, FormulaLength())) return -1;
    return sheetOfRef ? sheetOfRef(GetWord(Data, f + 1)) : -1;
}

int TNameRecord::bound(int which) const
{
    const qint64 f = FormulaPos();
    const int id = first3D(Data, f, FormulaLength());
    if (id == 0x3B) {
        switch (which) {
        case 0: return GetWord(Data, f + 3);
        case 1: return GetWord(Data, f + 5);
        case 2: return quint8(Data[f + 7]);
        default: return quint8(Data[f + 9]);
        }
    }
    if (id == 0x3A) return which < 2 ? GetWord(Data, f + 3) : quint8(Data[f + 5]);
    return -1;
}

void TNameRecord::setBound(int which, int v)
{
    const qint64 f = FormulaPos();
    const int length = FormulaLength();
    const int id = first3D(Data, f, length);
    if (id == 0) return;
    if (id == 0x3A) {
        // The cell becomes the one-cell area of its row and column.
        QByteArray area(11, 0);
        area[0] = char(quint8(Data[f]) + 1);
        SetWord(area, 1, GetWord(Data, f + 1));
        SetWord(area, 3, GetWord(Data, f + 3));
        SetWord(area, 5, GetWord(Data, f + 3));
        SetWord(area, 7, GetWord(Data, f + 5));
        SetWord(area, 9, GetWord(Data, f + 5));
        Data.replace(int(f), 7, area);
        SetWord(Data, 4, quint32(length + 4));
    }
    const qint64 pos = f + 3 + 2 * which;
    SetWord(Data, pos, quint32(v));
}

std::unique_ptr<TNameRecord> CreateNameFromDescription(const TDefinedNameDesc &desc, TFormulaContext *context,
                                                       const TBaseRecordList *names)
{
    if (desc.Name.size() > 255) raise(msg::InvalidString);
    QByteArray formula;
    if (!desc.Formula.trimmed().isEmpty()) {
        TParseString p = TParseString::CreateForName(desc.Formula, RefClass, qMax(desc.Sheet, 0), true, context, names);
        p.Parse();
        formula = QByteArray(int(p.TokenDataSize() - 2), 0);
        p.CopyTokensNoLength(formula, 0);
    }
    const bool wide = IsWide(desc.Name);
    QByteArray d(15, 0);
    SetWord(d, 0, quint32(desc.OptionFlags));
    d[3] = char(desc.Name.size());
    SetWord(d, 4, quint32(formula.size()));
    if (desc.Sheet >= 0) {
        SetWord(d, 6, quint32(desc.Sheet + 1));
        SetWord(d, 8, quint32(desc.Sheet + 1));
    }
    d[14] = char(wide ? 1 : 0);
    for (QChar c : desc.Name) {
        if (wide) {
            QByteArray w(2, 0);
            SetWord(w, 0, c.unicode());
            d += w;
        } else {
            d += char(c.unicode());
        }
    }
    return std::make_unique<TNameRecord>(rid::Name, d + formula);
}

} // namespace xls

namespace xls {

namespace {
// conditional: only positions at or after the first row / column move.
// Deleted rows (columns) take the bounds in them back to the band's edge
// and make the input cells in them unused.
void moveTable(QByteArray &data, int firstRow, int rowCount, int firstCol, int colCount, bool conditional)
{
    if (data.size() < 16) return;
    QByteArray d = data;
    const int fromRow = conditional ? firstRow : 0, fromCol = conditional ? firstCol : 0;
    auto deleted = [conditional](int v, int first, int count) {
        return conditional && count < 0 && v >= first && v < first - count;
    };
    for (qint64 pos : {0, 2}) {
        const int v = GetWord(d, pos);
        if (v == 0xFFFF) continue;
        if (deleted(v, firstRow, rowCount)) SetWord(d, pos, quint32(pos == 0 ? firstRow : std::max(firstRow - 1, 0)));
        else if (v >= fromRow) IncWord(d, pos, rowCount, 65535);
    }
    for (qint64 pos : {4, 5}) {
        const int v = quint8(d[pos]);
        if (v == 255) continue;
        if (deleted(v, firstCol, colCount)) d[pos] = char(pos == 4 ? firstCol : std::max(firstCol - 1, 0));
        else if (v >= fromCol) IncByte(d, pos, colCount, 255);
    }
    for (qint64 pos : {8, 12}) {
        int row = GetWord(d, pos), col = GetWord(d, pos + 2);
        if (row == 0xFFFF) continue;
        bool off = deleted(row, firstRow, rowCount) || (col != 255 && deleted(col, firstCol, colCount));
        if (row >= fromRow) row += rowCount;
        if (col != 255 && col >= fromCol) col += colCount;
        off = off || row < 0 || row > 65535 || col < 0 || col > 255;
        SetWord(d, pos, off ? 0xFFFF : quint32(row));
        SetWord(d, pos + 2, off ? 0xFFFF : quint32(col));
    }
    data = d;
}
} // namespace

void ShiftTableData(QByteArray &data, int firstRow, int rowCount, int firstCol, int colCount)
{
    moveTable(data, firstRow, rowCount, firstCol, colCount, true);
}

void MoveTableData(QByteArray &data, int rowOffset, int colOffset)
{
    moveTable(data, 0, rowOffset, 0, colOffset, false);
}

} // namespace xls
