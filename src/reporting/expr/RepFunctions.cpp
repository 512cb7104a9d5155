// The built-in functions' results.
#include "reporting/expr/RepFunctions.h"
#include "platform/Clock.h"
#include "reporting/expr/TRepFunctionLibrary.h"
#include <cmath>
#include <QRegularExpression>
#include <limits>

namespace rep {

using K = TRepEvResultKind;
using R = TRepEvResultRec;

namespace {
R wrongArgs(const char *name) { return R::Error(QStringLiteral("Wrong arguments for %1").arg(QLatin1String(name))); }
R tooMany() { return R::Error(QStringLiteral("Too many arguments")); }
const QString kVendor = QStringLiteral("Birlova report engine");

// Drops the fraction and saturates: 3000000000.0 gives 2147483647. The bounds are tested before
// the cast because converting a double outside the 32-bit range is undefined in C++.
std::int32_t clampInt(double v)
{
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

// UPPER, LOWER, PRETTY share their argument rules.
bool oneText(const std::vector<R> &args, const char *name, R &result)
{
    if (args.size() != 1) {
        result = R::Error(QStringLiteral("Missing argument for %1").arg(QLatin1String(name)));
        return false;
    }
    if (args[0].Kind != K::rkString) {
        result = R::Error(args[0].StrResult);
        return false;
    }
    return true;
}
} // namespace

// All three arguments were evaluated before this runs, so IF only selects: an error in the branch
// not taken is dropped, and IF(TRUE, 1, 1/0) gives 1.
void TRepEvIfFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 3 || Arg(0).Kind != K::rkBoolean) {
        result = wrongArgs("IF");
        return;
    }
    result = Arg(0).BoolResult ? Arg(1) : Arg(2);
}

void TRepEvTypeOfFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 1) {
        result = wrongArgs("TypeOf");
        return;
    }
    // Indexed by the kind's ordinal, so the names must follow the declaration order of
    // TRepEvResultKind. An error argument is valid input here and yields the text ERROR, not an
    // error result.
    static const char *names[] = {"INTEGER", "FLOAT", "STRING", "BOOLEAN", "ERROR"};
    result = R::String(QLatin1String(names[int(Arg(0).Kind)]));
}

void TRepEvIntFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 1 || !Arg(0).IsNumeric()) {
        result = wrongArgs("INT");
        return;
    }
    // An integer passes through unchanged. A float is cut toward zero, so INT(-2.7) is -2, and
    // saturates at the 32-bit limits.
    result = Arg(0).Kind == K::rkInteger ? Arg(0) : R::Integer(clampInt(std::trunc(Arg(0).FloatResult)));
}

void TRepEvFracFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 1 || !Arg(0).IsNumeric()) {
        result = R::Error(QStringLiteral("Wrong arguments for FRAC"));
        return;
    }
    // Subtracting the truncated value keeps the sign: FRAC(-2.75) is -0.75. An integer argument
    // gives 0, still as a Float.
    double v = Arg(0).Kind == K::rkInteger ? 0.0 : Arg(0).FloatResult - std::trunc(Arg(0).FloatResult);
    result = R::Float(v);
}

void TRepEvSQRTFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 1 || !Arg(0).IsNumeric() || Arg(0).AsDouble() < 0) {
        result = R::Error(QStringLiteral("Invalid argument to SQRT function"));
        return;
    }
    result = R::Float(std::sqrt(Arg(0).AsDouble()));
}

void TRepEvDivFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 2 || !Arg(0).IsNumeric() || !Arg(1).IsNumeric()) {
        result = wrongArgs("DIV");
        return;
    }
    // Float operands are rounded to whole numbers before the division, halves going to the even
    // neighbour in the default rounding mode. DIV(7.6, 2) becomes 8 / 2 and gives 4, while 2.5
    // counts as 2.
    auto whole = [](const R &r) {
        return r.Kind == K::rkInteger ? double(r.IntResult) : std::nearbyint(r.FloatResult);
    };
    double a = whole(Arg(0)), b = whole(Arg(1));
    // Tested after the rounding, because a divisor such as 0.4 only becomes 0 there.
    if (b == 0) {
        result = R::Error(QStringLiteral("Division by Zero"));
        return;
    }
    result = R::Integer(clampInt(std::trunc(a / b)));
}

void TRepEvStrFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 1 || Arg(0).Kind == K::rkString || Arg(0).Kind == K::rkError) {
        result = R::Error(QStringLiteral("Conversion error"));
        return;
    }
    result = R::String(ResultToText(Arg(0)));
}

void TRepEvUpperFunction::ComputeResult(R &result)
{
    if (oneText(m_args, "UPPER", result)) result = R::String(Arg(0).StrResult.toUpper());
}

void TRepEvLowerFunction::ComputeResult(R &result)
{
    if (oneText(m_args, "LOWER", result)) result = R::String(Arg(0).StrResult.toLower());
}

void TRepEvPrettyFunction::ComputeResult(R &result)
{
    if (!oneText(m_args, "PRETTY", result)) return;
    const QString &s = Arg(0).StrResult;
    result = R::String(s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1).toLower());
}

void TRepEvTimeFunction::ComputeResult(R &result)
{
    result = ArgumentCount() ? tooMany() : R::String(platform::Clock::now().toString(QStringLiteral("HH:mm:ss")));
}

void TRepEvDateFunction::ComputeResult(R &result)
{
    result = ArgumentCount() ? tooMany() : R::String(platform::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
}

void TRepEvCopyFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 3 || Arg(0).Kind != K::rkString || Arg(1).Kind != K::rkInteger
        || Arg(2).Kind != K::rkInteger) {
        result = R::Error(QStringLiteral("Wrong arguments for COPY"));
        return;
    }
    const QString &s = Arg(0).StrResult;
    // Positions count from 1, and a smaller start is moved to 1 without shortening the length:
    // COPY('report', -1, 2) gives re, and COPY('report', 3, 2) gives po.
    qint64 start = std::max<qint64>(1, Arg(1).IntResult);
    qint64 len = Arg(2).IntResult;
    if (len <= 0 || start > s.size()) result = R::String(QString());
    else result = R::String(s.mid(start - 1, std::min<qint64>(len, s.size() - start + 1)));
}

void TRepEvTrue::ComputeResult(R &result) { result = ArgumentCount() ? tooMany() : R::Boolean(true); }
void TRepEvFalse::ComputeResult(R &result) { result = ArgumentCount() ? tooMany() : R::Boolean(false); }

void TRepEvFormatNumericFunction::ComputeResult(R &result)
{
    if (ArgumentCount() != 2 || Arg(0).Kind != K::rkString || !Arg(1).IsNumeric()) {
        result = R::Error(QStringLiteral("Wrong arguments for FORMATNUMERIC"));
        return;
    }
    QString out;
    if (!FormatFloatMask(Arg(0).StrResult, Arg(1).AsDouble(), out))
        result = R::Error(QStringLiteral("Invalid format or value specified"));
    else result = R::String(out);
}

// Aggregates

void TRepEvSumFunction::AccumulateValue()
{
    if (ArgumentCount() != 1) {
        m_total.Kind = K::rkError;
        return;
    }
    const R &a = Arg(0);
    // The first value after a reset replaces the old total and fixes its kind for the run;
    // ResetState clears only m_assigned. A first value that is not a number turns the total into
    // an error.
    if (!m_assigned) {
        m_total = a.IsNumeric() ? a : R::Error(QStringLiteral("SUM needs numbers"));
        m_assigned = true;
        return;
    }
    // An error total stays until the next reset, whatever numbers follow.
    if (m_total.IsError()) return;
    if (a.Kind == K::rkInteger) {
        // Adding as unsigned makes a sum past the 32-bit range wrap around; signed overflow would
        // be undefined.
        if (m_total.Kind == K::rkInteger)
            m_total.IntResult = std::int32_t(std::uint32_t(m_total.IntResult) + std::uint32_t(a.IntResult));
        else m_total.FloatResult += a.IntResult;
    } else if (a.Kind == K::rkFloat) {
        // An integer total stays an integer: 5 plus 1.75 is cut to 6. A total that began as a
        // float keeps its fractions.
        if (m_total.Kind == K::rkFloat) m_total.FloatResult += a.FloatResult;
        else m_total.IntResult = clampInt(m_total.IntResult + a.FloatResult);
    } else if (a.Kind == K::rkString) {
        m_total = R::Error(QStringLiteral("SUM needs numbers"));
    }
}

void TRepEvSumFunction::ComputeResult(R &result) { result = m_assigned ? m_total : R::Integer(0); }

void TRepEvAverageFunction::AccumulateValue()
{
    // The base class must add the value first, since the average is taken from the updated total.
    // For 1 and then 2 the total is the integer 3 and the average the float 1.5.
    TRepEvSumFunction::AccumulateValue();
    ++m_count;
    m_average = m_total.IsNumeric() ? R::Float(m_total.AsDouble() / m_count)
                                    : R::Error(QStringLiteral("AVERAGE needs numbers"));
}

void TRepEvAverageFunction::ResetState()
{
    // The stored average is cleared along with the base state, because ComputeResult returns it as
    // it stands and would otherwise show the old one until the next record.
    TRepEvSumFunction::ResetState();
    m_average = R::Float(0);
    m_count = 0;
    IsAggregate = true;
}

// Decides whether c replaces the kept value. Integers and floats compare with each other; any
// other kind must match, or c is passed over. Equal values leave the earlier one, and a kept error
// stays until a reset.
bool TRepEvMaxFunction::Keeps(const R &c) const
{
    switch (m_kept.Kind) {
    case K::rkInteger:
    case K::rkFloat: return c.IsNumeric() && c.AsDouble() > m_kept.AsDouble();
    case K::rkString: return c.Kind == K::rkString && QString::compare(c.StrResult, m_kept.StrResult) > 0;
    case K::rkBoolean: return c.Kind == K::rkBoolean && c.BoolResult && !m_kept.BoolResult;
    default: return false;
    }
}

// The same rules as for MAX with the order turned round. The inherited AccumulateValue reaches
// this through the virtual call, so MIN needs nothing else of its own.
bool TRepEvMinFunction::Keeps(const R &c) const
{
    switch (m_kept.Kind) {
    case K::rkInteger:
    case K::rkFloat: return c.IsNumeric() && c.AsDouble() < m_kept.AsDouble();
    case K::rkString: return c.Kind == K::rkString && QString::compare(c.StrResult, m_kept.StrResult) < 0;
    case K::rkBoolean: return c.Kind == K::rkBoolean && !c.BoolResult && m_kept.BoolResult;
    default: return false;
    }
}

void TRepEvMaxFunction::AccumulateValue()
{
    if (ArgumentCount() != 1) {
        m_kept.Kind = K::rkError;
        return;
    }
    if (!m_assigned) {
        m_kept = Arg(0);
        m_assigned = true;
    } else if (Keeps(Arg(0))) {
        m_kept = Arg(0);
    }
}

void TRepEvMaxFunction::ComputeResult(R &result) { result = m_assigned ? m_kept : R::Integer(0); }

void TRepEvCountFunction::YieldValue(TRepFiFo &queue, R &result)
{
    // Counting needs no argument, but fetching still has to take the argument end mark off the
    // queue, or the next element read would be that mark.
    FetchArguments(queue);
    if (ArgumentCount() > 0) {
        result = R::Error(QStringLiteral("COUNT - Too many arguments"));
    } else {
        // Counts only while the queue's Aggregate flag is set; other evaluations return the count
        // so far.
        if (queue.Aggregate) ++m_count;
        result = R::Integer(m_count);
    }
    ReleaseArguments();
}

// FORMATNUMERIC's mask

bool FormatFloatMask(const QString &mask, double value, QString &out)
{
    if (std::isnan(value) || std::isinf(value)) return false;
    // Sections: positive; negative; zero.
    QStringList sections;
    {
        QString cur;
        QChar quote;
        // Splits at semicolons outside quotes. The quote marks stay in the section text because
        // the placeholder scan and the literal step each have to recognise quoted parts again.
        for (QChar c : mask) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                cur += c;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                cur += c;
                continue;
            }
            if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
                continue;
            }
            cur += c;
        }
        if (!quote.isNull()) return false;
        sections << cur;
    }
    if (sections.size() > 3) return false;
    QString section = sections[0];
    bool negSection = false;
    // An empty negative section falls back to the first one, and negSection stays false so that a
    // minus sign is added later. With 0.0;(0.0) the value -2.5 shows as (2.5), the brackets
    // standing in for the sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        negSection = true;
    }
    if (value == 0 && sections.size() == 3 && !sections[2].isEmpty()) section = sections[2];
    if (section.isEmpty()) {
        out = FloatToText(value);
        return true;
    }
    // Read the digit placeholders of the number part.
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool thousands = false, point = false, sci = false, sciSign = false;
    int expDigits = 0;
    // Bounds of the number part: text outside them is printed as literal, and the span between
    // them gives way to the formatted number.
    int firstPh = -1, lastPh = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (sci) continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (firstPh < 0) firstPh = i;
            lastPh = i;
            if (point) {
                // A 0 makes the # signs before it compulsory too: 0.#0 counts as two fixed
                // decimals, while 0.0## has one fixed and two optional.
                if (c == QLatin1Char('0')) decZeros = decHashes + decZeros + 1, decHashes = 0;
                else ++decHashes;
            } else if (c == QLatin1Char('0')) ++intZeros;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            if (firstPh < 0) firstPh = i;
            lastPh = i;
        } else if (c == QLatin1Char(',')) {
            thousands = true;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            sci = true;
            // E+ prints a plus sign for exponents of zero and above, E- leaves it out; a negative
            // exponent shows its minus under both.
            sciSign = section[i + 1] == QLatin1Char('+');
            int j = i + 2;
            while (j < section.size() && section[j] == QLatin1Char('0')) {
                ++expDigits;
                ++j;
            }
            if (firstPh < 0) firstPh = i;
            lastPh = j - 1;
            i = j - 1;
        }
    }
    double v = std::fabs(value);
    QString number;
    if (firstPh >= 0) {
        int decimals = decZeros + decHashes;
        QString exponent;
        if (sci) {
            // The logarithm of 0 is not finite, so zero takes exponent 0 directly. For 1234.5 the
            // exponent is 3 and v becomes 1.2345.
            int e = v == 0 ? 0 : int(std::floor(std::log10(v)));
            v = v / std::pow(10.0, e);
            // Rounding can push the mantissa to 10: 9.996 with two decimals would print 10.00, so
            // it is divided once more and the exponent raised, giving 1.00 and exponent 1.
            if (QString::number(v, 'f', decimals).startsWith(QLatin1String("10"))) {
                v /= 10;
                ++e;
            }
            QString ed = QString::number(std::abs(e)).rightJustified(std::max(1, expDigits), QLatin1Char('0'));
            exponent = QStringLiteral("E")
                       + (e < 0     ? QStringLiteral("-")
                          : sciSign ? QStringLiteral("+")
                                    : QString())
                       + ed;
        }
        // Rounds to the most decimals the mask allows; trailing zeros are then removed down to the
        // fixed count. Under 0.0## the value 2.5 goes from 2.500 to 2.5, and 2 becomes 2.0.
        QString fixed = QString::number(v, 'f', decimals);
        QString ip = fixed.section(QLatin1Char('.'), 0, 0);
        QString dp = decimals > 0 ? fixed.section(QLatin1Char('.'), 1, 1) : QString();
        while (dp.size() > decZeros && dp.endsWith(QLatin1Char('0'))) dp.chop(1);
        // Without a 0 before the point a zero integer part is left out: #.00 shows 0.5 as .50.
        if (ip == QLatin1String("0") && intZeros == 0) ip.clear();
        ip = ip.rightJustified(intZeros, QLatin1Char('0'));
        // Grouping comes after the padding, so filled zeros are grouped too: 0,000 shows 7 as
        // 0,007.
        if (thousands) {
            QString g;
            for (int i = 0; i < ip.size(); ++i) {
                if (i > 0 && (ip.size() - i) % 3 == 0) g += QLatin1Char(',');
                g += ip[i];
            }
            ip = g;
        }
        number = ip + (dp.isEmpty() ? QString() : QStringLiteral(".") + dp) + exponent;
        // The minus goes right before the digits, after any leading text: $0.00 shows -5 as
        // $-5.00. It is left out when rounding leaves only zeros, so -0.001 under 0.00 shows 0.00.
        if (value < 0 && !negSection && number.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            number.prepend(QLatin1Char('-'));
    }
    // Literal text before and after the number part.
    auto literal = [](const QString &s) {
        // Quote marks are stripped and their contents copied as they are; a comma outside quotes
        // is dropped, since it only asks for grouping.
        QString r;
        QChar q;
        for (QChar c : s) {
            if (!q.isNull()) {
                if (c == q) q = QChar();
                else r += c;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                q = c;
                continue;
            }
            if (c == QLatin1Char(',')) continue;
            r += c;
        }
        return r;
    };
    // A section without placeholders prints its text alone, without the value, so a zero section
    // can hold a word such as 'none'.
    if (firstPh < 0) {
        out = literal(section);
        return true;
    }
    out = literal(section.left(firstPh)) + number + literal(section.mid(lastPh + 1));
    return true;
}

template <typename T>
struct Tag {
    using type = T;
};

void RegisterBuiltInFunctions(TRepFunctionLibrary &lib)
{
    auto reg = [&lib](auto tag, const char *name, const char *data, const char *sig, const char *text) {
        using T = typename decltype(tag)::type;
        // The factory makes a new element on each call, so aggregates created by it do not share
        // their totals. The bar at the end of sig parts it from the description once the two are
        // joined.
        lib.AddEntry([] { return std::make_unique<T>(); }, QLatin1String(name),
                     QLatin1String(sig) + QLatin1String(text), QLatin1String(data), kVendor);
    };
    reg(Tag<TRepEvIfFunction>(), "IF", "5BVV", "IF(<Exp>, <X>, <Y>)|",
        "Returns <X> or <Y> depending on the boolean expression <Exp>");
    reg(Tag<TRepEvStrFunction>(), "STR", "7N", "STR(<X>)|", "Convert a numeric <X> to a string");
    reg(Tag<TRepEvUpperFunction>(), "UPPER", "7S", "UPPER(<X>)|", "Converts a string to upper case letters");
    reg(Tag<TRepEvLowerFunction>(), "LOWER", "7S", "LOWER(<X>)|", "Converts a string to lower case letters");
    reg(Tag<TRepEvPrettyFunction>(), "PRETTY", "7S", "PRETTY(<X>)|",
        "Makes the first character upper case and the rest lower case");
    reg(Tag<TRepEvTimeFunction>(), "TIME", "1", "TIME|", "Return current time as a string");
    reg(Tag<TRepEvDateFunction>(), "DATE", "1", "DATE|", "Return current date as a string");
    reg(Tag<TRepEvCopyFunction>(), "COPY", "7SNN", "COPY(<X>, <St>,<Len>)|", "Returns a substring of string X");
    reg(Tag<TRepEvSumFunction>(), "SUM", "3N", "SUM(<X>)|", "Sums the numeric <X>");
    reg(Tag<TRepEvCountFunction>(), "COUNT", "3", "COUNT|", "Increments for each iteration");
    reg(Tag<TRepEvMaxFunction>(), "MAX", "3V", "MAX(<X>)|", "Returns the highest <X>");
    reg(Tag<TRepEvMinFunction>(), "MIN", "3V", "MIN(<X>)|", "Returns the lowest <X>");
    reg(Tag<TRepEvAverageFunction>(), "AVERAGE", "3N", "AVERAGE(<X>)|", "Returns the average of numeric <X>");
    reg(Tag<TRepEvTrue>(), "TRUE", "5", "TRUE|", "boolean value");
    reg(Tag<TRepEvFalse>(), "FALSE", "5", "FALSE|", "boolean value");
    reg(Tag<TRepEvIntFunction>(), "INT", "2N", "INT(<X>)|", "Returns the integer part of <X>");
    reg(Tag<TRepEvFracFunction>(), "FRAC", "2N", "FRAC(<X>)|", "Returns the fractional part of <X>");
    reg(Tag<TRepEvSQRTFunction>(), "SQRT", "2N", "SQRT(<X>)|", "Returns square root of <X>");
    reg(Tag<TRepEvDivFunction>(), "DIV", "2NN", "DIV(<X>, <Y>) | ", "Integer division of <X> by <Y>");
    reg(Tag<TRepEvTypeOfFunction>(), "TYPEOF", "6N", "TYPEOF(<Exp>)|", "Returns the data type of <Exp>");
    reg(Tag<TRepEvFormatNumericFunction>(), "FORMATNUMERIC", "7SN", "FORMATNUMERIC(<F>,<N>)|",
        "Formats numeric <N> using the mask in <F>");
}

} // namespace rep
