// The value rules of the dialect: comparison, order, dates, numbers, keys.
#include "platform/db/plan/ValueOps.h"
#include "platform/Cp1250.h"
#include "platform/Dates.h"
#include <cmath>
#include <cstring>

namespace db::plan {

// Any letter without a case of its own counts as Text, so a field of an unfamiliar type is still
// compared and keyed by the text rules.
SqlType typeOfField(char t)
{
    switch (t) {
    case 'N':
    case 'F':
    case 'I': return SqlType::Number;
    case 'D': return SqlType::Date;
    case 'L': return SqlType::Bool;
    default: return SqlType::Text;
    }
}

QString rightTrimmed(const QString &s)
{
    // The blanks are counted before anything is cut, so a text without trailing blanks comes back
    // as the same shared QString and is not copied. Only the plain space counts, not tabs.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return n == s.size() ? s : s.left(n);
}

static inline int byteOf(QChar c)
{
    // Below 0x80 Unicode and Windows-1250 agree, so the encoder is needed only for the upper half.
    // The unsigned cast keeps those bytes above ASCII; as a signed char they would turn negative
    // and sort before "A".
    const ushort u = c.unicode();
    if (u < 0x80) return u;
    return static_cast<unsigned char>(cp1250::encodeChar(c));
}

int compareText(const QString &a, const QString &b)
{
    // Trailing blanks are dropped by lowering the two lengths, without making new strings: "AB  "
    // equals "AB", while a blank inside the text still counts.
    qsizetype na = a.size(), nb = b.size();
    while (na > 0 && a[na - 1] == QLatin1Char(' ')) --na;
    while (nb > 0 && b[nb - 1] == QLatin1Char(' ')) --nb;
    const qsizetype n = std::min(na, nb);
    const QChar *pa = a.constData(), *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        // Equal characters need no encoding, which keeps the common prefix of two texts cheap.
        if (pa[i] == pb[i]) continue;
        const int x = byteOf(pa[i]), y = byteOf(pb[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // Here one text is a prefix of the other, so the shorter sorts first: "AB" before "ABC".
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

QDate parseDate(const QString &text) { return dates::parse(text); }

std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t) {
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // "1e999" passes the character test but overflows a double, so it is no number either.
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QString formatNumber(double d)
{
    if (d == 0) return QStringLiteral("0");
    // A whole number below 1e15 is exact in a double and fits a qint64, so 12 becomes "12" with no
    // decimals to strip.
    if (std::fabs(d) < 1e15 && d == std::trunc(d)) return QString::number(qint64(d));
    // Ten decimals are written and the idle zeros cut: 12.5 gives "12.5000000000", then "12.5".
    // The point stops the loop, so zeros of the whole part survive. Digits past the tenth decimal
    // are rounded away.
    QString s = QString::number(d, 'f', 10);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Day 0 is 30.12.1899, so 01.01.1900 is day 2. coerce() goes the other way from the same base
// date, and the two must stay in step.
double dayNumber(const QDate &d) { return double(d.toJulianDay() - QDate(1899, 12, 30).toJulianDay()); }

QString toText(const Value &v)
{
    switch (v.type) {
    case ValueType::Null: return {};
    case ValueType::Text: return v.text;
    case ValueType::Number: return formatNumber(v.number);
    case ValueType::Date: return v.date().toString(QStringLiteral("dd.MM.yyyy"));
    case ValueType::Bool: return v.number != 0 ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

static int cmpNum(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A number against a text: the text read as a number, or as a date's
// day number.
static std::optional<double> textAsNumber(const QString &t)
{
    // "44593" is taken as a number at once. "01.02.2022" fails as a number because of its second
    // point, is read as a date and gives the same 44593.
    if (auto n = parseNumber(t)) return n;
    const QDate d = parseDate(t);
    if (d.isValid()) return dayNumber(d);
    return std::nullopt;
}

// NULLs are settled first, then pairs of one type, then mixed pairs. nullopt means unknown and
// differs from 0, which means equal.
std::optional<int> compareValues(const Value &a0, const Value &b0, bool textual)
{
    const Value *a = &a0, *b = &b0;
    static const Value empty = Value::fromText(QString());
    // The pointers let a shared empty text stand in for a NULL without copying either value.
    // Against a number the result is still unknown, by the blank test further down.
    if (textual) {
        if (a->isNull()) a = &empty;
        if (b->isNull()) b = &empty;
    }
    if (a->isNull() || b->isNull()) return std::nullopt;
    const ValueType ta = a->type, tb = b->type;
    if (ta == tb) {
        switch (ta) {
        case ValueType::Text: return compareText(a->text, b->text);
        case ValueType::Number:
        case ValueType::Bool: return cmpNum(a->number, b->number);
        case ValueType::Date: return a->julian < b->julian ? -1 : (a->julian > b->julian ? 1 : 0);
        case ValueType::Null: break;
        }
        return std::nullopt;
    }
    auto isNum = [](ValueType t) { return t == ValueType::Number || t == ValueType::Bool; };
    if (isNum(ta) && isNum(tb)) return cmpNum(a->number, b->number);
    if (ta == ValueType::Date && tb == ValueType::Text) {
        const QDate d = parseDate(b->text);
        // A text that is no date makes the pair unknown; it is not compared as text, unlike a
        // number with a text below.
        if (!d.isValid()) return std::nullopt;
        const qint64 j = d.toJulianDay();
        return a->julian < j ? -1 : (a->julian > j ? 1 : 0);
    }
    if (ta == ValueType::Text && tb == ValueType::Date) {
        // The sides are swapped and the sign turned back, so the rule is written once. NULLs are
        // already settled, so textual no longer matters.
        auto r = compareValues(*b, *a, false);
        if (r) return -*r;
        return r;
    }
    if (isNum(ta) && tb == ValueType::Text) {
        // Without this test a blank text would fall through to the text comparison below and sort
        // before every number.
        if (b->text.trimmed().isEmpty()) return std::nullopt;
        auto n = textAsNumber(b->text);
        // For 5 and "ABC" this compares "5" with "ABC" and gives -1, since the byte of "5" is the
        // lower one.
        if (!n) return compareText(formatNumber(a->number), b->text);
        return cmpNum(a->number, *n);
    }
    if (ta == ValueType::Text && isNum(tb)) {
        auto r = compareValues(*b, *a, false);
        if (r) return -*r;
        return r;
    }
    if (ta == ValueType::Date && isNum(tb)) return cmpNum(dayNumber(a->date()), b->number);
    if (isNum(ta) && tb == ValueType::Date) return cmpNum(a->number, dayNumber(b->date()));
    return std::nullopt;
}

// Bool and Number share a rank so that orderValues() compares them by their number, as
// compareValues() does.
static int typeRank(ValueType t)
{
    switch (t) {
    case ValueType::Null: return 0;
    case ValueType::Bool:
    case ValueType::Number: return 1;
    case ValueType::Date: return 2;
    case ValueType::Text: return 3;
    }
    return 4;
}

static int rankOf(const Value &v)
{
    // Text "" sorts with NULL, as they are equal.
    if (v.type == ValueType::Text) {
        for (const QChar c : v.text)
            if (c != QLatin1Char(' ')) return typeRank(v.type);
        return 0;
    }
    return typeRank(v.type);
}

// Ranks decide between types without converting: a number sorts before any date, and a date before
// any text that is not blank. So there is an answer even where compareValues() says unknown, which
// a sort needs.
int orderValues(const Value &a, const Value &b)
{
    const int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    // Rank 0 holds both NULL and blank text, so the types may differ here and the switch below
    // could not compare them.
    if (ra == 0) return 0;
    switch (a.type) {
    case ValueType::Null: return 0;
    case ValueType::Text: return compareText(a.text, b.text);
    case ValueType::Number:
    case ValueType::Bool: return cmpNum(a.number, b.number);
    case ValueType::Date: return a.julian < b.julian ? -1 : (a.julian > b.julian ? 1 : 0);
    }
    return 0;
}

// A key may hold the parts of several columns, so each text or date part opens with a type letter
// and closes with 0x1f. Without the end mark "A","BC" and "AB","C" would give one key.
void appendKey(QString &key, const Value &v0, SqlType type)
{
    std::optional<Value> c = type == SqlType::Unknown ? std::optional<Value>(v0) : coerce(v0, type);
    if (!c) {
        key += QLatin1Char('x');
        return;
    }
    const Value &v = *c;
    // NULL text gets the very part that an empty text gets, so the two meet in one group or join.
    if (v.isNull() && type == SqlType::Text) {
        key += QLatin1String("t\x1f");
        return;
    }
    switch (v.type) {
    case ValueType::Null: key += QLatin1Char('z'); return;
    case ValueType::Text:
        key += QLatin1Char('t');
        key += rightTrimmed(v.text);
        key += QChar(0x1f);
        return;
    case ValueType::Number:
    case ValueType::Bool: {
        // -0.0 equals 0 but has other bits, and the key is made of the bits, so both become 0.0
        // first.
        double d = v.number == 0 ? 0.0 : v.number;
        // The eight bytes of the double go in as four 16-bit characters. The length is fixed, so
        // no end mark is needed, and nothing is lost to rounding as it would be in a decimal text.
        quint16 parts[4];
        std::memcpy(parts, &d, sizeof d);
        key += QLatin1Char('n');
        for (quint16 p : parts) key += QChar(p);
        return;
    }
    case ValueType::Date:
        key += QLatin1Char('d');
        key += QString::number(v.julian);
        key += QChar(0x1f);
        return;
    }
}

// There are three outcomes: a converted value, NULL (from NULL, or from a blank text going to
// Number, Date or Bool), and nullopt for a value that does not fit the type.
std::optional<Value> coerce(const Value &v, SqlType type)
{
    if (v.isNull()) return v;
    switch (type) {
    case SqlType::Unknown: return v;
    case SqlType::Text:
        if (v.type == ValueType::Text) return v;
        return Value::fromText(toText(v));
    case SqlType::Number:
        if (v.type == ValueType::Number) return v;
        if (v.type == ValueType::Bool) return Value::fromNumber(v.number);
        if (v.type == ValueType::Text) {
            if (v.text.trimmed().isEmpty()) return Value::null();
            if (auto n = textAsNumber(v.text)) return Value::fromNumber(*n);
            return std::nullopt;
        }
        if (v.type == ValueType::Date) return Value::fromNumber(dayNumber(v.date()));
        return std::nullopt;
    case SqlType::Date:
        if (v.type == ValueType::Date) return v;
        if (v.type == ValueType::Text) {
            if (v.text.trimmed().isEmpty()) return Value::null();
            const QDate d = parseDate(v.text);
            if (d.isValid()) return Value::fromDate(d);
            return std::nullopt;
        }
        if (v.type == ValueType::Number) {
            // 0 stands for no date, not for 30.12.1899. Other numbers count days from there with
            // the fraction cut off: 44593.75 becomes 01.02.2022.
            if (v.number == 0) return Value::null();
            return Value::fromDate(QDate(1899, 12, 30).addDays(qint64(v.number)));
        }
        return std::nullopt;
    case SqlType::Bool:
        if (v.type == ValueType::Bool) return v;
        if (v.type == ValueType::Number) return Value::fromBool(v.number != 0);
        if (v.type == ValueType::Text) {
            const QString t = v.text.trimmed().toUpper();
            if (t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("TRUE"))
                return Value::fromBool(true);
            if (t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("FALSE"))
                return Value::fromBool(false);
            if (t.isEmpty()) return Value::null();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A text is false here even when it is "T"; it has to pass through coerce() to become a Bool
// first.
bool truthy(const Value &v)
{
    if (v.type == ValueType::Bool || v.type == ValueType::Number) return v.number != 0;
    return false;
}

} // namespace db::plan
