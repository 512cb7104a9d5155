// Encoding and decoding of dBASE field bytes.
#include "platform/db/storage/FieldCodec.h"
#include "platform/Cp1250.h"
#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace db::fieldcodec {
namespace {

// Converts between the fixed-width bytes of a table column and Values, and builds the byte keys
// that the equality index compares. The column's type letter picks the rule in each direction:
// decode reads a field, encodeInto blanks the output and writes a value over it, and encode wraps
// that in a new array. Number text goes through parseNumber whether it comes from a field or from
// a text value. keyOfBytes and keyOfValue must agree for equal values, so every type but 'C' is
// decoded first and keyed by the same function. The only state kept between calls is a per-thread
// cache of short decoded texts.
bool isBlank(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\0') return false;
    return true;
}

// Sign, digits and one point, as number fields hold them: with at most 15
// digits the quotient of two exact doubles is the correctly rounded value,
// the same strtod gives. Anything else goes to strtod.
bool parsePlainNumber(const char *p, int n, double &out)
{
    // Indexed by the count of decimals, which cannot pass 15 because the digit count is limited to
    // 15.
    static const double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 m = 0;
    int digits = 0, decimals = 0;
    bool negative = false, sign = false, point = false;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            // Leading zeros count as digits too; a sixteenth digit hands the whole field over to
            // strtod.
            if (++digits > 15) return false;
            m = m * 10 + (c - '0');
            if (point) ++decimals;
        } else if (c == ' ' || c == '\0') {
            continue;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else if ((c == '-' || c == '+') && !sign && !point && digits == 0) {
            // A sign is taken once, and only before any digit or point, so "5-" is refused here
            // and again by the strtod path.
            sign = true;
            negative = c == '-';
        } else {
            return false;
        }
    }
    // A blank field or a lone sign ends here without a value.
    if (digits == 0) return false;
    // "-12.50" gathers m = 1250 with decimals = 2, so 1250 / 100 gives 12.5, and the sign is put
    // on last.
    out = decimals ? double(m) / kPowers[decimals] : double(m);
    if (negative) out = -out;
    return true;
}

// Tries the exact short form first, then copies the characters without blanks, a comma turned into
// a point, and lets strtod read them. When it returns false, out may already have been written and
// must not be used.
bool parseNumber(const char *p, int n, double &out)
{
    if (parsePlainNumber(p, n, out)) return true;
    char buf[64];
    int len = 0;
    for (int i = 0; i < n && len < 63; ++i) {
        char c = p[i];
        if (c == ' ' || c == '\0') continue;
        if (c == ',') c = '.';
        // strtod by itself would also take words such as "inf" or "nan" and hexadecimal, so only
        // the characters of a decimal number get through.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
        buf[len++] = c;
    }
    if (len == 0) return false;
    buf[len] = '\0';
    char *end = nullptr;
    out = std::strtod(buf, &end);
    // strtod must have used up the whole text: "1-2" stops at the second sign and fails. A number
    // too large, such as 1e999, comes back infinite and fails as well.
    return end == buf + len && std::isfinite(out);
}

QString columnText(const FieldDef &field)
{
    if (field.type == 'N' || field.type == 'F')
        return QStringLiteral("%1 %2(%3,%4)")
            .arg(field.name)
            .arg(QChar(field.type))
            .arg(field.width)
            .arg(field.decimals);
    return QStringLiteral("%1 %2(%3)").arg(field.name).arg(QChar(field.type)).arg(field.width);
}

// Quotes a text, writes a date day first and shows the rest as a number with up to 15 significant
// digits, so a Bool appears as its number.
[[noreturn]] void conversionError(const Value &value, const FieldDef &field, const QString &table)
{
    QString shown = value.type == ValueType::Text   ? QStringLiteral("\"%1\"").arg(value.text)
                    : value.type == ValueType::Date ? value.date().toString(QStringLiteral("dd.MM.yyyy"))
                                                    : QString::number(value.number, 'g', 15);
    throw DbError(QStringLiteral("cannot convert %1 for column %2 of table %3").arg(shown, columnText(field), table));
}

// Ten decimals are printed and the trailing zeros cut: 2.5 goes from "2.5000000000" to "2.5", and
// 3 loses its point too.
QString numberText(double v)
{
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative such as -1e-12 rounds to "-0.0000000000", which the cuts above leave as
    // "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Tries the accepted forms in turn, so "05.03.2024", "5.3.2024", "20240305" and "2024-03-05" give
// the same day. The result is an invalid QDate when none matches, and callers must test for it.
QDate parseDateText(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

// Short texts repeat down a column (codes, kinds, villages): the last one
// decoded under each of a few hundred hashes is kept per thread and handed
// out again shared, so a repeat costs no allocation.
QString decodeText(const char *p, int n, bool ascii)
{
    constexpr int kLongest = 32, kSlots = 512;
    struct Slot {
        quint64 hash = 0;
        int length = -1;
        char bytes[kLongest];
        QString text;
    };
    // Longer texts would not fit a slot's bytes, so they are decoded afresh on each call.
    if (n > kLongest) return ascii ? QString::fromLatin1(p, n) : cp1250::decode(p, n);
    thread_local std::unique_ptr<Slot[]> cache(new Slot[kSlots]);
    quint64 hash = 0xcbf29ce484222325ULL;
    for (int i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ULL;
    // The mask works as a remainder only while kSlots is a power of two.
    Slot &slot = cache[(hash ^ (hash >> 29)) & (kSlots - 1)];
    // The bytes decide, since different texts can share a slot. The ascii flag needs no check
    // because it follows from the same bytes, and the initial length of -1 keeps an unused slot
    // from matching.
    if (slot.length == n && slot.hash == hash && memcmp(slot.bytes, p, size_t(n)) == 0) return slot.text;
    slot.text = ascii ? QString::fromLatin1(p, n) : cp1250::decode(p, n);
    slot.hash = hash;
    slot.length = n;
    memcpy(slot.bytes, p, size_t(n));
    return slot.text;
}

} // namespace

// A field of 20 bytes holding "AB" goes from 20 to 12 to 4 in steps of eight, then to 2 byte by
// byte. Eight bytes that hold a NUL end the fast loop, and the slow one goes on from there.
int trimmedLength(const char *p, int n)
{
    // Wide text fields are mostly blank at the end: eight blanks at a time.
    constexpr quint64 kBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        quint64 w;
        // Copied rather than read through a cast, as the field may start at any address.
        memcpy(&w, p + n - 8, 8);
        if (w != kBlanks) break;
        n -= 8;
    }
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return n;
}

Value decode(const char *p, const FieldDef &f)
{
    switch (f.type) {
    case 'C': {
        int n = trimmedLength(p, f.width);
        if (n == 0) return Value::null();
        // Plain ASCII, the common case, widens without the table.
        unsigned char high = 0;
        // The OR of all the bytes reaches 0x80 as soon as one of them is outside ASCII.
        for (int i = 0; i < n; ++i) high |= static_cast<unsigned char>(p[i]);
        Value v;
        v.type = ValueType::Text;
        v.text = decodeText(p, n, high < 0x80);
        return v;
    }
    case 'N':
    case 'F': {
        double d;
        // A field that does not parse reads as NULL, just like a blank one.
        if (!parseNumber(p, f.width, d)) return Value::null();
        return Value::fromNumber(d);
    }
    case 'D': {
        if (f.width < 8 || isBlank(p, 8)) return Value::null();
        int y = 0, m = 0, d = 0;
        for (int i = 0; i < 8; ++i) {
            // One character that is not a digit makes the whole date NULL; "20240305" splits into
            // 2024, 3 and 5.
            if (p[i] < '0' || p[i] > '9') return Value::null();
            int digit = p[i] - '0';
            if (i < 4) y = y * 10 + digit;
            else if (i < 6) m = m * 10 + digit;
            else d = d * 10 + digit;
        }
        return Value::fromDate(QDate(y, m, d));
    }
    case 'L':
        switch (p[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': return Value::fromBool(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n': return Value::fromBool(false);
        // A blank or any other letter is neither true nor false, so it reads as NULL.
        default: return Value::null();
        }
    case 'I': {
        if (f.width != 4) return Value::null();
        qint32 v;
        // The four bytes are taken in the machine's own order, the same way encodeInto stores
        // them.
        memcpy(&v, p, 4);
        return Value::fromNumber(v);
    }
    default: // memo and the types we do not read
        return Value::null();
    }
}

// Scales the value to whole units of the last decimal, truncates and writes the digits
// right-aligned. With two decimals 2.999 becomes 299 units and "2.99", while 0.29 is first snapped
// to 29 units and stays "0.29". On false, out has not been touched.
bool formatNumberInto(double value, int width, int decimals, char *out)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 15) return false;
    static constexpr double kSteps[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double step = kSteps[decimals];
    double scaled = value * step;
    const double nearest = std::nearbyint(scaled);
    // Binary noise (0.29 * 100 = 28.999999999999996) is not a real digit.
    if (std::fabs(scaled - nearest) <= 1e-9 + std::fabs(scaled) * 4e-16) scaled = nearest;
    scaled = std::trunc(scaled);
    // Keeps the cast below within the range of long long, which ends a little above 9.2e18.
    if (std::fabs(scaled) >= 9e18) return false;
    long long units = (long long)scaled;
    const bool negative = units < 0;
    unsigned long long mag = negative ? (unsigned long long)(-(units + 1)) + 1 : (unsigned long long)units;
    char digits[32];
    int n = 0;
    // Digits come out last first, and the loop runs on until one stands before the point: 5 units
    // with two decimals give 5, 0, 0, which is written as "0.05".
    do {
        digits[n++] = char('0' + mag % 10);
        mag /= 10;
    } while (mag || n <= decimals);
    char text[48];
    int len = 0;
    if (negative) text[len++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        text[len++] = digits[i];
        if (i == decimals && decimals > 0) text[len++] = '.';
    }
    // Checked before anything is written: an overflow is refused, never cut to fewer digits.
    if (len > width) return false;
    memset(out, ' ', size_t(width - len));
    memcpy(out + (width - len), text, size_t(len));
    return true;
}

QByteArray formatNumber(double value, int width, int decimals)
{
    // The size is clamped because a negative width is only refused on the next line.
    QByteArray out(std::max(width, 0), ' ');
    if (width < 0 || !formatNumberInto(value, width, decimals, out.data())) return {};
    return out;
}

namespace {

// Text left-aligned over the blank field, cut to its width.
void putText(const QString &text, char *out, int width)
{
    // Text longer than the column is cut without an error, unlike a number, which must fit.
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const QChar *c = text.constData();
    for (qsizetype i = 0; i < n; ++i) out[i] = cp1250::encodeChar(c[i]);
}

[[noreturn]] void doesNotFit(double d, const FieldDef &f, const QString &table)
{
    throw DbError(
        QStringLiteral("the value %1 does not fit column %2 of table %3").arg(numberText(d), columnText(f), table));
}

} // namespace

// Writes f.width bytes to out, which the caller must provide. The field is blanked first, so a
// null value or an empty text for a number, date or logical column can simply return. After a
// throw the old contents of out are gone.
void encodeInto(const Value &value, const FieldDef &f, const QString &table, char *out)
{
    // Blank (NULL) until a value is written over it.
    const size_t width = size_t(std::max(f.width, 0));
    memset(out, ' ', width);
    if (value.isNull()) return;
    switch (f.type) {
    case 'C':
        switch (value.type) {
        case ValueType::Text: putText(value.text, out, f.width); break;
        case ValueType::Number: putText(numberText(value.number), out, f.width); break;
        case ValueType::Date: putText(value.date().toString(QStringLiteral("dd.MM.yyyy")), out, f.width); break;
        case ValueType::Bool:
            putText(value.number != 0 ? QStringLiteral("T") : QStringLiteral("F"), out, f.width);
            break;
        default: break;
        }
        return;
    case 'N':
    case 'F': {
        double d = 0;
        if (value.type == ValueType::Number || value.type == ValueType::Bool) {
            d = value.number;
        } else if (value.type == ValueType::Text) {
            QByteArray t = value.text.trimmed().toLatin1();
            if (t.isEmpty()) return;
            if (!parseNumber(t.constData(), int(t.size()), d)) conversionError(value, f, table);
        } else {
            conversionError(value, f, table);
        }
        if (!formatNumberInto(d, f.width, f.decimals, out)) doesNotFit(d, f, table);
        return;
    }
    case 'D': {
        QDate d;
        if (value.type == ValueType::Date) d = value.date();
        else if (value.type == ValueType::Text) {
            if (value.text.trimmed().isEmpty()) return;
            d = parseDateText(value.text);
        }
        // Numbers and Bools leave d invalid and end up here too. The year limits keep the text
        // below at exactly eight digits.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) conversionError(value, f, table);
        char text[9];
        snprintf(text, sizeof text, "%04d%02d%02d", d.year(), d.month(), d.day());
        memcpy(out, text, std::min<size_t>(8, width));
        return;
    }
    case 'L': {
        bool b = false;
        if (value.type == ValueType::Bool || value.type == ValueType::Number) b = value.number != 0;
        else if (value.type == ValueType::Text) {
            const QString t = value.text.trimmed().toUpper();
            if (t.isEmpty()) return;
            if (t == QLatin1String("T") || t == QLatin1String("Y") || t == QLatin1String("TRUE")) b = true;
            else if (t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("FALSE")) b = false;
            else conversionError(value, f, table);
        } else conversionError(value, f, table);
        if (width > 0) out[0] = b ? 'T' : 'F';
        return;
    }
    case 'I': {
        double d = 0;
        if (value.type == ValueType::Number || value.type == ValueType::Bool) d = value.number;
        else if (value.type == ValueType::Text) {
            QByteArray t = value.text.trimmed().toLatin1();
            if (!parseNumber(t.constData(), int(t.size()), d)) conversionError(value, f, table);
        } else conversionError(value, f, table);
        // The fraction goes before the range test, so 2147483647.9 is stored as 2147483647 instead
        // of being refused.
        d = std::trunc(d);
        if (d < -2147483648.0 || d > 2147483647.0) doesNotFit(d, f, table);
        const qint32 v = qint32(d);
        // This field is binary: the blanks put there at the start must not remain in any bytes
        // past the four of the number.
        memset(out, 0, width);
        memcpy(out, &v, std::min<size_t>(4, width));
        return;
    }
    default: return;
    }
}

QByteArray encode(const Value &value, const FieldDef &f, const QString &table)
{
    QByteArray out(std::max(f.width, 0), ' ');
    encodeInto(value, f, table, out.data());
    return out;
}

// Text columns are keyed straight from their trimmed bytes, which avoids decoding them; the others
// are decoded and keyed by keyOfValue.
QByteArray keyOfBytes(const char *p, const FieldDef &f)
{
    if (f.type == 'C') {
        // The key of the text read: the bytes Windows-1250 leaves undefined
        // read as U+FFFD, which compares and is written as '?'.
        QByteArray key(p, trimmedLength(p, f.width));
        for (char &c : key) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x80 && cp1250::decodeChar(b) == QChar::ReplacementCharacter) c = '?';
        }
        return key;
    }
    Value v = decode(p, f);
    return keyOfValue(v, f);
}

// Builds the key of a value to look up, in the form keyOfBytes gives for a stored field. Numbers
// and dates meant for a text column are spelled as encodeInto would write them.
QByteArray keyOfValue(const Value &v, const FieldDef &f)
{
    if (f.type == 'C') {
        // The empty key is also what a blank text field gives, since its trimmed length is 0.
        if (v.isNull()) return QByteArray();
        QByteArray b = v.type == ValueType::Text     ? cp1250::encode(v.text)
                       : v.type == ValueType::Number ? numberText(v.number).toLatin1()
                       : v.type == ValueType::Date   ? v.date().toString(QStringLiteral("dd.MM.yyyy")).toLatin1()
                                                     : QByteArray(v.number != 0 ? "T" : "F");
        b.truncate(trimmedLength(b.constData(), int(b.size())));
        return b;
    }
    // A single byte cannot be mistaken for a number key, which is eight bytes long, nor for a date
    // key, which is made of digits.
    if (v.isNull()) return QByteArray("\x01", 1);
    if (f.type == 'D') {
        QDate d = v.type == ValueType::Date ? v.date() : v.type == ValueType::Text ? parseDateText(v.text) : QDate();
        // The day number gives "05.03.2024" and "20240305" the same key. A value that is no date
        // gets a marker of its own, apart from that of NULL.
        return d.isValid() ? QByteArray::number(d.toJulianDay()) : QByteArray("\x02", 1);
    }
    double d = v.number;
    // The Latin-1 copy lives until the condition has been evaluated, so the pointer into it holds
    // for the whole parse.
    if (v.type == ValueType::Text && !parseNumber(v.text.toLatin1().constData(), int(v.text.size()), d))
        return QByteArray("\x02", 1);
    // Both zeros compare equal but differ in their sign bit, and the key is made of the raw bytes.
    if (d == 0) d = 0; // -0
    return QByteArray(reinterpret_cast<const char *>(&d), sizeof d);
}

} // namespace db::fieldcodec
