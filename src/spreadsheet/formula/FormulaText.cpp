// Reads a reverse-Polish token array onto a stack of texts; array constants
// and memory-area lists come from the extra area after the tokens.
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/FormulaContext.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaStack.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <cmath>

namespace xls {

QString FormulaErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("#NULL!");
    case 7: return QStringLiteral("#DIV/0!");
    case 15: return QStringLiteral("#VALUE!");
    case 23: return QStringLiteral("#REF!");
    case 29: return QStringLiteral("#NAME?");
    case 36: return QStringLiteral("#NUM!");
    case 42: return QStringLiteral("#N/A");
    default: return QStringLiteral("#WB_UNKNOWN");
    }
}

QString FloatToStrInvariant(double v)
{
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0) return s;
    QString mantissa = s.left(e);
    QString exp = s.mid(e + 1);
    const bool negative = exp.startsWith(QLatin1Char('-'));
    if (exp.startsWith(QLatin1Char('+')) || negative) exp.remove(0, 1);
    while (exp.size() > 1 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exp;
}

double StrToFloatInvariant(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok || t.trimmed() != t) throw XlsError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

namespace {

QString quoted(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString columnText(int colWord)
{
    return ((colWord & 0x4000) ? QString() : QStringLiteral("$")) + ColumnToLetters((colWord & 0xFF) + 1);
}

QString cellText(int row, int colWord)
{
    return columnText(colWord) + ((colWord & 0x8000) ? QString() : QStringLiteral("$")) + QString::number(row + 1);
}

QString areaText(int r1, int r2, int w1, int w2)
{
    if (r1 == 0 && r2 == 65535) return columnText(w1) + QLatin1Char(':') + columnText(w2);
    return cellText(r1, w1) + QLatin1Char(':') + cellText(r2, w2);
}

class TReader {
public:
    TReader(const QByteArray &d, const TBaseRecordList *names, const TFormulaContext *context, int depth)
        : d(d), names(names), context(context), depth(depth)
    {
    }
    QString run(qint64 start);
private:
    const QByteArray &d;
    const TBaseRecordList *names;
    const TFormulaContext *context;
    int depth; // an array formula's own tokens are read one level down
    TFormulaStack st;
    qint64 extra = 0;
    bool dropPrefix = false;

    void need(qint64 end, quint8 token) const
    {
        if (end > d.size()) throw ETokenException(token);
    }
    const TFormulaContext &ctx() const
    {
        if (!context) throw XlsError(QStringLiteral("References must not be nil"));
        return *context;
    }
    QString nameText(int index) const;
    void operand(const QString &s) { st.Push(st.PendingBefore + s); }
    void twoOperand(const char *op)
    {
        const QString b = st.Pop(), a = st.Pop();
        st.Push(a + st.PendingBefore + QLatin1String(op) + b);
    }
    void function(int index, int argc);
    QString arrayConstant(quint8 token);
    void attribute(qint64 p);
};

QString TReader::nameText(int index) const
{
    if (!names) throw XlsError(QStringLiteral("Name table must not be nil"));
    if (index < 1 || index > names->Count()) raiseIndex(index, QStringLiteral("Name"), 0, names->Count());
    const auto *n = dynamic_cast<const TNameRecord *>((*names)[index - 1]);
    return n ? n->GetName() : QString();
}

void TReader::function(int index, int argc)
{
    const TCellFunctionData &f = FuncData(index);
    QStringList args;
    for (int i = 0; i < argc; ++i) args.prepend(st.Pop());
    st.Push(st.PendingBefore + f.Name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString TReader::arrayConstant(quint8 token)
{
    need(extra + 3, token);
    const int cols = quint8(d[extra]) + 1;
    const int rows = GetWord(d, extra + 1) + 1;
    qint64 p = extra + 3;
    QString text = QStringLiteral("{");
    for (int r = 0; r < rows; ++r) {
        if (r > 0) text += QLatin1Char(';');
        for (int c = 0; c < cols; ++c) {
            if (c > 0) text += QLatin1Char(',');
            need(p + 1, token);
            const quint8 type = quint8(d[p]);
            switch (type) {
            case 1:
                need(p + 9, token);
                text += FloatToStrInvariant(GetDouble(d, p + 1));
                p += 9;
                break;
            case 2: {
                qint64 size = 0;
                text += quoted(ReadBiff8String(true, d, p + 1, size));
                p += 1 + size;
                break;
            }
            case 4:
                need(p + 9, token);
                text += d[p + 1] == 1 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                p += 9;
                break;
            case 16:
                need(p + 9, token);
                text += FormulaErrorText(quint8(d[p + 1]));
                p += 9;
                break;
            default: throw ETokenException(type);
            }
        }
    }
    extra = p;
    return text + QLatin1Char('}');
}

void TReader::attribute(qint64 p)
{
    const quint8 flags = quint8(d[p + 1]);
    if (flags & 0x04) return;
    if (flags & 0x10) {
        const QString a = st.Pop();
        st.Push(st.PendingBefore + FuncData(4).Name + QLatin1Char('(') + a + QLatin1Char(')'));
        return;
    }
    if (flags & 0x40) {
        const int kind = quint8(d[p + 2]), n = quint8(d[p + 3]);
        const QString blanks(n, QLatin1Char(' ')), returns(n, QChar(13));
        switch (kind) {
        case 0: st.PendingBefore = blanks; break;
        case 1: st.PendingBefore = returns; break;
        case 2: st.PendingOpen = blanks; break;
        case 3: st.PendingOpen = returns; break;
        case 4: st.PendingClose = blanks; break;
        case 5: st.PendingClose = returns; break;
        default: break;
        }
    }
}

QString TReader::run(qint64 start)
{
    if (start < 2 || start > d.size()) throw XlsError(xls::text(msg::ErrorReadingRecord));
    const qint64 end = start + GetWord(d, start - 2);
    if (end > d.size()) throw XlsError(xls::text(msg::ErrorReadingRecord));
    extra = end;
    qint64 p = start;
    while (p < end) {
        const quint8 raw = quint8(d[p]);
        const int id = (raw & 0x40) ? ((raw & 0x3F) | 0x20) : (raw & 0x3F);
        qint64 size = 1;
        switch (id) {
        case 0x01:
        case 0x02: {
            size = 5;
            need(p + size, raw);
            const int row = GetWord(d, p + 1), col = GetWord(d, p + 3);
            if (id == 0x01) {
                // The ARRAY record's tokens cannot point at an array again.
                if (depth > 0) throw ETokenException(raw);
                const QByteArray a = ctx().GetArrayData(row, col);
                st.Push(QLatin1Char('{') + TReader(a, names, context, depth + 1).run(14) + QLatin1Char('}'));
            } else {
                const QByteArray t = ctx().GetTableData(row, col);
                if (t.size() < 16) throw ETokenException(raw);
                QString s = QStringLiteral("{=TABLE(") + cellText(GetWord(t, 8), GetWord(t, 10) & 0xFF);
                if (quint8(t[6]) & 0x08) s += QLatin1Char(',') + cellText(GetWord(t, 12), GetWord(t, 14) & 0xFF);
                st.Push(s + QStringLiteral(")}"));
            }
            dropPrefix = true;
            break;
        }
        case 0x03: twoOperand("+"); break;
        case 0x04: twoOperand("-"); break;
        case 0x05: twoOperand("*"); break;
        case 0x06: twoOperand("/"); break;
        case 0x07: twoOperand("^"); break;
        case 0x08: twoOperand("&"); break;
        case 0x09: twoOperand("<"); break;
        case 0x0A: twoOperand("<="); break;
        case 0x0B: twoOperand("="); break;
        case 0x0C: twoOperand(">="); break;
        case 0x0D: twoOperand(">"); break;
        case 0x0E: twoOperand("<>"); break;
        case 0x0F: twoOperand(" "); break;
        case 0x10: twoOperand(","); break;
        case 0x11: twoOperand(":"); break;
        case 0x12:
        case 0x13: {
            const QString a = st.Pop();
            st.Push(st.PendingBefore + (id == 0x12 ? QStringLiteral("+") : QStringLiteral("-")) + a);
            break;
        }
        case 0x14: {
            const QString a = st.Pop();
            st.Push(a + st.PendingBefore + QStringLiteral("%"));
            break;
        }
        case 0x15: {
            const QString a = st.Pop();
            st.Push(st.PendingOpen + QLatin1Char('(') + a + st.PendingClose + QLatin1Char(')'));
            break;
        }
        case 0x16: operand(QString()); break;
        case 0x17: {
            need(p + 3, raw);
            qint64 sz = 0;
            const QString s = ReadBiff8String(false, d, p + 1, sz);
            size = 1 + sz;
            operand(quoted(s));
            break;
        }
        case 0x19:
            need(p + 4, raw);
            size = (quint8(d[p + 1]) & 0x04) ? 4 + 2 * (qint64(GetWord(d, p + 2)) + 1) : 4;
            attribute(p);
            break;
        case 0x1A:
        case 0x1B: break;
        case 0x1C:
            size = 2;
            need(p + size, raw);
            operand(FormulaErrorText(quint8(d[p + 1])));
            break;
        case 0x1D:
            size = 2;
            need(p + size, raw);
            operand(d[p + 1] == 1 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            break;
        case 0x1E:
            size = 3;
            need(p + size, raw);
            operand(QString::number(GetWord(d, p + 1)));
            break;
        case 0x1F:
            size = 9;
            need(p + size, raw);
            operand(FloatToStrInvariant(GetDouble(d, p + 1)));
            break;
        case 0x20:
            size = 8;
            need(p + size, raw);
            operand(arrayConstant(raw));
            break;
        case 0x21: {
            size = 3;
            need(p + size, raw);
            const int index = GetWord(d, p + 1);
            function(index, FuncData(index).MaxArgCount);
            break;
        }
        case 0x22: {
            size = 4;
            need(p + size, raw);
            function(GetWord(d, p + 2), quint8(d[p + 1]) & 0x7F);
            break;
        }
        case 0x23:
            size = 5;
            need(p + size, raw);
            operand(nameText(GetWord(d, p + 1)));
            break;
        case 0x24:
        case 0x2C:
            size = 5;
            need(p + size, raw);
            operand(cellText(GetWord(d, p + 1), GetWord(d, p + 3)));
            break;
        case 0x25:
        case 0x2D:
            size = 9;
            need(p + size, raw);
            operand(areaText(GetWord(d, p + 1), GetWord(d, p + 3), GetWord(d, p + 5), GetWord(d, p + 7)));
            break;
        case 0x26:
        case 0x2E:
            size = 7;
            need(extra + 2, raw);
            extra += 2 + 8 * qint64(GetWord(d, extra));
            break;
        case 0x27:
        case 0x28:
        case 0x2F: size = 7; break;
        case 0x29: size = 3; break;
        case 0x2A:
            size = 5;
            operand(QStringLiteral("#REF!"));
            break;
        case 0x2B:
            size = 9;
            operand(QStringLiteral("#REF!"));
            break;
        case 0x39:
            size = 7;
            need(p + size, raw);
            operand(ctx().GetSheetRefText(GetWord(d, p + 1)) + nameText(GetWord(d, p + 3)));
            break;
        case 0x3A:
            size = 7;
            need(p + size, raw);
            operand(ctx().GetSheetRefText(GetWord(d, p + 1)) + cellText(GetWord(d, p + 3), GetWord(d, p + 5)));
            break;
        case 0x3B:
            size = 11;
            need(p + size, raw);
            operand(ctx().GetSheetRefText(GetWord(d, p + 1))
                    + areaText(GetWord(d, p + 3), GetWord(d, p + 5), GetWord(d, p + 7), GetWord(d, p + 9)));
            break;
        case 0x3C:
            size = 7;
            operand(QStringLiteral("#REF!"));
            break;
        case 0x3D:
            size = 11;
            operand(QStringLiteral("#REF!"));
            break;
        default: throw ETokenException(raw);
        }
        p += size;
    }
    const QString top = st.Pop();
    return dropPrefix ? top : QStringLiteral("=") + top;
}

} // namespace

QString RPNToString(const QByteArray &data, qint64 start, const TBaseRecordList *names, const TFormulaContext *context)
{
    return TReader(data, names, context, 0).run(start);
}

} // namespace xls
