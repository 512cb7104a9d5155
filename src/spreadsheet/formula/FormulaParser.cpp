// Emits tokens in reverse Polish order while it reads, records blanks as
// space attributes, fixes token classes by context, and proves the result
// by reading it back as text.
#include "spreadsheet/formula/FormulaParser.h"
#include "spreadsheet/formula/FormulaContext.h"
#include "spreadsheet/formula/FormulaText.h"
#include "spreadsheet/formula/FunctionTable.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/XlsError.h"
#include <QVector>
#include <cmath>

namespace xls {

namespace {

constexpr qsizetype MaxFormulaLength = 1024;

QByteArray word(int v)
{
    QByteArray b(2, 0);
    SetWord(b, 0, quint32(v) & 0xFFFF);
    return b;
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

const char *const kErrorTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
const quint8 kErrorCodes[] = {0, 7, 15, 23, 29, 36, 42};

} // namespace

TParseString::TParseString(const QString &formula, int resultClass, TFormulaContext *context,
                           const TBaseRecordList *names)
    : m_text(formula), m_resultClass(resultClass), m_context(context), m_names(names)
{
}

TParseString TParseString::CreateForName(const QString &formula, int resultClass, int defaultSheet, bool force3D,
                                         TFormulaContext *context, const TBaseRecordList *names)
{
    TParseString p(formula, resultClass, context, names);
    p.m_defaultSheet = defaultSheet;
    p.m_force3D = force3D;
    return p;
}

void TParseString::CopyTokens(QByteArray &buffer, qint64 offset) const
{
    SetWord(buffer, offset, quint32(m_tokens.size() + m_extra.size()));
    CopyTokensNoLength(buffer, offset + 2);
}

void TParseString::CopyTokensNoLength(QByteArray &buffer, qint64 offset) const
{
    const QByteArray all = m_tokens + m_extra;
    std::copy(all.cbegin(), all.cend(), buffer.begin() + offset);
}

QChar TParseString::cur() const { return atEnd() ? QChar() : m_text[m_pos]; }

void TParseString::advance()
{
    ++m_pos;
    if (m_pos >= MaxFormulaLength) raise(msg::FormulaTooLong, m_text);
}

void TParseString::unexpectedChar() const
{
    raiseWith(msg::UnexpectedChar, {QString(cur()), QString::number(m_pos + 1), m_text});
}

TParseString::TWs TParseString::skipBlanks()
{
    int n = 0;
    while (!atEnd() && cur() == QLatin1Char(' ')) {
        advance();
        ++n;
    }
    TWs w;
    w.Count = qMin(n, 255);
    w.Kind = cur() == QLatin1Char('(') ? 2 : cur() == QLatin1Char(')') ? 4 : 0;
    return w;
}

void TParseString::emitWs(const TWs &w)
{
    if (w.Count == 0) return;
    m_tokens += char(0x19);
    m_tokens += char(0x40);
    m_tokens += char(w.Kind);
    m_tokens += char(w.Count);
}

void TParseString::emitOperand(const QByteArray &token, const TWs &w)
{
    emitWs(w);
    m_last = m_tokens.size();
    m_tokens += token;
}

void TParseString::emitOperator(quint8 token, const TWs &w) { emitOperand(QByteArray(1, char(token)), w); }

void TParseString::setLastClass(int cls)
{
    if (m_last < 0) raise(msg::LogicalError);
    const quint8 t = quint8(m_tokens[m_last]);
    if (t < 0x20) return;
    switch (cls) {
    case ValueClass:
        if ((t & 0x60) != 0x60) m_tokens[m_last] = char((t & 0x9F) | 0x40);
        break;
    case ArrayClass: m_tokens[m_last] = char((t & 0x9F) | 0x60); break;
    default: break;
    }
}

void TParseString::Parse()
{
    m_tokens.clear();
    m_extra.clear();
    m_brackets.clear();
    m_last = -1;
    m_pos = 0;
    if (!m_text.startsWith(QLatin1Char('='))) raise(msg::MustStartWithEqual, m_text);
    advance();
    comparison();
    skipBlanks();
    if (!atEnd()) unexpectedChar();
    if (m_last >= 0) setLastClass(m_resultClass);

    QByteArray buffer(int(TokenDataSize()), 0);
    CopyTokens(buffer, 0);
    try {
        RPNToString(buffer, 2, m_names, m_context);
    } catch (const XlsError &) {
        raise(msg::CantEvaluate, m_text);
    }
}

// Levels 1 to 5: left-associative binary operators on value operands.
void TParseString::comparison()
{
    concatenation();
    bool first = true;
    for (;;) {
        const qsizetype save = m_pos;
        const TWs w = skipBlanks();
        quint8 op = 0;
        if (cur() == QLatin1Char('=')) {
            advance();
            op = 0x0B;
        } else if (cur() == QLatin1Char('<')) {
            advance();
            if (cur() == QLatin1Char('=')) {
                advance();
                op = 0x0A;
            } else if (cur() == QLatin1Char('>')) {
                advance();
                op = 0x0E;
            } else op = 0x09;
        } else if (cur() == QLatin1Char('>')) {
            advance();
            if (cur() == QLatin1Char('=')) {
                advance();
                op = 0x0C;
            } else op = 0x0D;
        }
        if (!op) {
            m_pos = save;
            return;
        }
        if (first) setLastClass(ValueClass);
        first = false;
        concatenation();
        setLastClass(ValueClass);
        emitOperator(op, w);
    }
}

// One left-associative level: next parses the operands, match names the
// operator token of a character (0: none).
void TParseString::binaryLevel(void (TParseString::*next)(), quint8 (*match)(QChar))
{
    (this->*next)();
    bool first = true;
    for (;;) {
        const qsizetype save = m_pos;
        const TWs w = skipBlanks();
        const quint8 op = match(cur());
        if (!op) {
            m_pos = save;
            return;
        }
        advance();
        if (first) setLastClass(ValueClass);
        first = false;
        (this->*next)();
        setLastClass(ValueClass);
        emitOperator(op, w);
    }
}

void TParseString::concatenation()
{
    binaryLevel(&TParseString::addition, [](QChar c) -> quint8 { return c == QLatin1Char('&') ? 0x08 : 0; });
}

void TParseString::addition()
{
    binaryLevel(&TParseString::multiplication, [](QChar c) -> quint8 {
        return c == QLatin1Char('+') ? 0x03 : c == QLatin1Char('-') ? 0x04 : 0;
    });
}

void TParseString::multiplication()
{
    binaryLevel(&TParseString::power, [](QChar c) -> quint8 {
        return c == QLatin1Char('*') ? 0x05 : c == QLatin1Char('/') ? 0x06 : 0;
    });
}

void TParseString::power()
{
    binaryLevel(&TParseString::percent, [](QChar c) -> quint8 { return c == QLatin1Char('^') ? 0x07 : 0; });
}

void TParseString::percent()
{
    signs();
    bool first = true;
    for (;;) {
        const qsizetype save = m_pos;
        const TWs w = skipBlanks();
        if (cur() != QLatin1Char('%')) {
            m_pos = save;
            return;
        }
        advance();
        if (first) setLastClass(ValueClass);
        first = false;
        emitOperator(0x14, w);
    }
}

void TParseString::signs()
{
    const qsizetype save = m_pos;
    QVector<QPair<quint8, TWs>> ops;
    qsizetype afterSigns = save;
    for (;;) {
        const TWs w = skipBlanks();
        if (cur() != QLatin1Char('+') && cur() != QLatin1Char('-')) break;
        ops.append({quint8(cur() == QLatin1Char('-') ? 0x13 : 0x12), w});
        advance();
        afterSigns = m_pos;
    }
    m_pos = afterSigns;
    rangeUnion();
    if (ops.isEmpty()) return;
    setLastClass(ValueClass);
    for (const auto &op : ops) emitOperator(op.first, op.second);
}

void TParseString::rangeUnion()
{
    term();
    for (;;) {
        const qsizetype save = m_pos;
        const TWs w = skipBlanks();
        const QChar c = cur();
        const bool range = c == QLatin1Char(':');
        if (!range && !(c == QLatin1Char(',') && !inFunctionArgs())) {
            m_pos = save;
            return;
        }
        // Only references make ranges: =1:1 is no formula.
        if (range) {
            const quint8 t = m_last >= 0 ? quint8(m_tokens[m_last]) : 0;
            if (t < 0x0F || (t > 0x11 && t < 0x20)) unexpectedChar();
        }
        advance();
        term();
        emitOperator(range ? 0x11 : 0x10, w);
    }
}

void TParseString::term()
{
    const TWs w = skipBlanks();
    if (atEnd()) raise(msg::UnexpectedEnd, m_text);
    const QChar c = cur();
    if (c.unicode() > 255) unexpectedChar();
    if (isDigit(c)) number(w);
    else if (c == QLatin1Char('(')) parentheses(w);
    else if (c == QLatin1Char('"')) string(w);
    else if (c == QLatin1Char('{')) throw XlsError(QStringLiteral("Writing array formulas is not yet supported"));
    else if (c == QLatin1Char('#')) errorConstant(w);
    else if ((c == QLatin1Char('$') || isLetter(c)) && cellReference(w)) return;
    else if (isLetter(c) || c == QLatin1Char('\\') || c == QLatin1Char('_')) identifier(w);
    else if (c == QLatin1Char('\'')) quotedSheet(w);
}

void TParseString::number(const TWs &w)
{
    const qsizetype start = m_pos;
    while (isDigit(cur()) || cur() == QLatin1Char('.')) advance();
    if (cur() == QLatin1Char('e') || cur() == QLatin1Char('E')) {
        advance();
        if (cur() == QLatin1Char('+') || cur() == QLatin1Char('-')) advance();
        while (isDigit(cur())) advance();
    }
    const double v = StrToFloatInvariant(m_text.mid(start, m_pos - start));
    if (v >= 0 && v <= 65535 && v == std::floor(v)) {
        emitOperand(char(0x1E) + word(int(v)), w);
    } else {
        QByteArray t(9, 0);
        t[0] = char(0x1F);
        SetDouble(t, 1, v);
        emitOperand(t, w);
    }
}

void TParseString::parentheses(const TWs &w)
{
    advance();
    m_brackets += QLatin1Char('0');
    comparison();
    m_brackets.chop(1);
    const TWs close = skipBlanks();
    if (cur() != QLatin1Char(')')) raise(msg::MissingParenthesis, m_text);
    advance();
    emitWs(close);
    emitWs(w);
    m_tokens += char(0x15);
}

void TParseString::string(const TWs &w)
{
    QString s;
    for (;;) {
        advance();
        if (atEnd()) raise(msg::UnterminatedString, m_text);
        if (cur() == QLatin1Char('"')) {
            advance();
            if (cur() != QLatin1Char('"')) break;
        }
        s += cur();
    }
    if (s.size() > 255) raise(msg::InvalidString);
    const bool wide = IsWide(s);
    QByteArray t;
    t += char(0x17);
    t += char(s.size());
    t += char(wide ? 1 : 0);
    for (QChar ch : s) {
        if (wide) t += word(ch.unicode());
        else t += char(ch.unicode());
    }
    emitOperand(t, w);
}

void TParseString::errorConstant(const TWs &w)
{
    QString text;
    for (;;) {
        if (atEnd() || text.size() >= 7) raiseWith(msg::UnexpectedIdentifier, {text, m_text});
        text += cur();
        advance();
        const QString upper = UpperCaseWide(text);
        for (int i = 0; i < 7; ++i) {
            if (upper == QLatin1String(kErrorTexts[i])) {
                emitOperand(QByteArray(1, char(0x1C)) + char(kErrorCodes[i]), w);
                return;
            }
        }
    }
}

bool TParseString::readCellRef(TCellRef &r)
{
    const qsizetype start = m_pos;
    r = TCellRef();
    if (cur() == QLatin1Char('$')) {
        r.ColRel = false;
        advance();
    }
    int col = 0, letters = 0;
    while (letters < 2 && isLetter(cur())) {
        col = col * 26 + (cur().toUpper().unicode() - 'A' + 1);
        ++letters;
        advance();
    }
    if (cur() == QLatin1Char('$')) {
        r.RowRel = false;
        advance();
    }
    qint64 row = 0;
    int digits = 0;
    while (isDigit(cur())) {
        if (row < 1000000) row = row * 10 + (cur().unicode() - '0');
        ++digits;
        advance();
    }
    if (letters == 0 || digits == 0 || row < 1 || row > 65536 || col < 1 || col > 256) {
        m_pos = start;
        return false;
    }
    r.Row = int(row - 1);
    r.Col = col - 1;
    return true;
}

QByteArray TParseString::refToken(quint8 id, int externSheet, const TCellRef &a, const TCellRef *b) const
{
    auto colWord = [](const TCellRef &r) { return r.Col | (r.RowRel ? 0x8000 : 0) | (r.ColRel ? 0x4000 : 0); };
    QByteArray t(1, char(b ? id + 1 : id));
    if (externSheet >= 0) t += word(externSheet);
    if (b) t += word(a.Row) + word(b->Row) + word(colWord(a)) + word(colWord(*b));
    else t += word(a.Row) + word(colWord(a));
    return t;
}

bool TParseString::cellReference(const TWs &w)
{
    TCellRef a, b;
    if (!readCellRef(a)) return false;
    const bool area = cur() == QLatin1Char(':');
    if (area) {
        advance();
        if (!readCellRef(b)) unexpectedChar();
    }
    if (m_force3D) {
        if (!m_context) throw XlsError(QStringLiteral("References must not be nil"));
        const int ref = m_context->GetExternSheet(m_defaultSheet, m_defaultSheet);
        a.RowRel = a.ColRel = b.RowRel = b.ColRel = false;
        emitOperand(refToken(0x3A, ref, a, area ? &b : nullptr), w);
    } else {
        emitOperand(refToken(0x24, -1, a, area ? &b : nullptr), w);
    }
    return true;
}

void TParseString::identifier(const TWs &w)
{
    const qsizetype start = m_pos;
    while (isLetter(cur()) || isDigit(cur()) || cur() == QLatin1Char('\\') || cur() == QLatin1Char('_')
           || cur() == QLatin1Char('.') || cur() == QLatin1Char(':'))
        advance();
    const QString raw = m_text.mid(start, m_pos - start);
    const QString name = UpperCaseWide(raw);
    if (cur() == QLatin1Char('(')) {
        function(name, w);
    } else if (cur() == QLatin1Char('!')) {
        advance();
        sheetReference(raw, w);
    } else if (name == QLatin1String("TRUE") || name == QLatin1String("FALSE")) {
        emitOperand(QByteArray(1, char(0x1D)) + char(name == QLatin1String("TRUE") ? 1 : 0), w);
    } else {
        raiseWith(msg::UnexpectedIdentifier, {name, m_text});
    }
}

void TParseString::quotedSheet(const TWs &w)
{
    QString s;
    for (;;) {
        advance();
        if (atEnd()) raise(msg::UnterminatedString, m_text);
        if (cur() == QLatin1Char('\'')) {
            advance();
            if (cur() != QLatin1Char('\'')) break;
        }
        s += cur();
    }
    if (cur() != QLatin1Char('!')) unexpectedChar();
    advance();
    sheetReference(s, w);
}

void TParseString::sheetReference(const QString &sheets, const TWs &w)
{
    if (!m_context) throw XlsError(QStringLiteral("References must not be nil"));
    const qsizetype colon = sheets.indexOf(QLatin1Char(':'));
    const QString firstName = colon < 0 ? sheets : sheets.left(colon);
    const QString lastName = colon < 0 ? sheets : sheets.mid(colon + 1);
    const int first = m_context->FindSheet(firstName);
    if (first < 0) raise(msg::InvalidSheet, firstName);
    const int last = m_context->FindSheet(lastName);
    if (last < 0) raise(msg::InvalidSheet, lastName);
    const int ref = m_context->GetExternSheet(first, last);
    TCellRef a, b;
    if (!readCellRef(a)) {
        const qsizetype start = m_pos;
        while (isLetter(cur()) || isDigit(cur()) || cur() == QLatin1Char('$')) advance();
        raiseWith(msg::UnexpectedIdentifier, {m_text.mid(start, m_pos - start), m_text});
    }
    const bool area = cur() == QLatin1Char(':');
    if (area) {
        advance();
        if (!readCellRef(b)) unexpectedChar();
    }
    emitOperand(refToken(0x3A, ref, a, area ? &b : nullptr), w);
}

void TParseString::function(const QString &name, const TWs &w)
{
    const int index = FindFunction(name);
    if (index < 0) raiseWith(msg::FunctionNotFound, {name, m_text});
    const TCellFunctionData &f = FuncData(index);
    advance(); // "("
    m_brackets += QLatin1Char('1');
    int argc = 0;
    for (;;) {
        const qsizetype save = m_pos;
        const TWs before = skipBlanks();
        const QChar c = cur();
        if (c == QLatin1Char(',') || c == QLatin1Char(')') || atEnd()) {
            if (argc > 0 || c == QLatin1Char(',')) {
                emitOperand(QByteArray(1, char(0x16)), before);
                ++argc;
            } else if (c == QLatin1Char(')')) {
                emitWs(before); // an empty list
            }
        } else {
            m_pos = save;
            comparison();
            const QString types = f.ParamType.isEmpty() ? QStringLiteral("V") : f.ParamType;
            const QChar letter = types[qMin<qsizetype>(argc, types.size() - 1)];
            setLastClass(letter == QLatin1Char('R') ? RefClass : letter == QLatin1Char('A') ? ArrayClass : ValueClass);
            ++argc;
        }
        const TWs after = skipBlanks();
        if (cur() == QLatin1Char(',')) {
            advance();
            if (atEnd()) raise(msg::UnexpectedEnd, m_text);
            continue;
        }
        if (cur() == QLatin1Char(')')) {
            emitWs(after);
            advance();
            break;
        }
        if (atEnd()) raise(msg::MissingParenthesis, m_text);
        unexpectedChar();
    }
    m_brackets.chop(1);
    if (argc < f.MinArgCount || argc > f.MaxArgCount)
        raiseWith(msg::WrongParamCount, {f.Name, QString::number(f.MinArgCount), QString::number(argc)});
    const quint8 cls = f.ReturnClass == 1 ? 0x20 : f.ReturnClass == 2 ? 0x60 : 0x40;
    if (f.MinArgCount == f.MaxArgCount) emitOperand(QByteArray(1, char(cls | 0x01)) + word(index), w);
    else emitOperand(QByteArray(1, char(cls | 0x02)) + char(argc) + word(index), w);
}

} // namespace xls
