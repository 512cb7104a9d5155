// Reading a typed amount.
#include "platform/TypedAmount.h"

namespace platform {

// Rewrites the typed text in one pass into an optional sign, digits and at most one point, the
// form handed to Currency::parse: "1 200,50" goes on as "1200.50".
std::optional<Currency> parseTypedAmount(const QString &text)
{
    const QString t = text.trimmed();
    QString plain;
    int at = 0;
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        plain += t[0];
        at = 1;
        while (at < t.size() && t[at].isSpace()) ++at;
    }
    bool separator = false, digits = false, decimals = false;
    int decimalCount = 0;
    for (; at < t.size(); ++at) {
        const QChar c = t[at];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            plain += c;
            (separator ? decimals : digits) = true;
            // A fifth decimal refuses the whole text rather than being rounded or cut off.
            if (separator && ++decimalCount > 4) return std::nullopt;
        } else if (c.isSpace() && !separator && digits) {
            // a blank between groups of the whole part ("1 200")
            if (at + 1 >= t.size() || !t[at + 1].isDigit()) return std::nullopt;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
            plain += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    // Blank text, a lone sign or a lone separator stops here, while ",75" has decimals enough and
    // goes on as ".75".
    if (!digits && !decimals) return std::nullopt;
    return Currency::parse(plain);
}

} // namespace platform
