// Romanian number words. Correct forms are used throughout: "osuta",
// "omie", "unmilion", "paisprezece", "saisprezece", "saizeci", and "de"
// before "mii"/"milioane"/"miliarde" after 20 and above (except 01-19 endings).
#include "core/AmountInWords.h"
#include <QStringList>

namespace core {

// Spells whole numbers in Romanian, as one unbroken word. AmountInWords takes off blanks and sign
// and hands the part before the point to NumberInWords, which cuts the digits into groups of three
// and has HundredsInWords spell each one. Decimals are dropped, not rounded. The unit tables are
// indexed by the digit itself, with an empty slot for zero.
static const char *const Units[] = {"", "unu", "doi", "trei", "patru", "cinci", "sase", "sapte", "opt", "noua"};
static const char *const UnitsFem[] = {"", "una", "doua", "trei", "patru", "cinci", "sase", "sapte", "opt", "noua"};
// Indexed by the value less ten: 14 reads entry 4.
static const char *const Teens[] = {"zece",          "unsprezece",  "doisprezece",   "treisprezece", "paisprezece",
                                    "cincisprezece", "saisprezece", "saptesprezece", "optsprezece",  "nouasprezece"};
static const char *const Tens[] = {"",          "",        "douazeci",  "treizeci", "patruzeci",
                                   "cincizeci", "saizeci", "saptezeci", "optzeci",  "nouazeci"};

QString HundredsInWords(int value, bool feminine)
{
    QString out;
    // For 342 this gives h 3, r 42, t 4 and u 2, spelled "treisutepatruzecisidoi", or with "doua"
    // at the end in the feminine.
    const int h = value / 100 % 10, r = value % 100, t = r / 10, u = r % 10;
    // One and two hundred have forms of their own. The hundreds do not depend on the feminine
    // flag, which touches only a final 1 or 2 and the number 12.
    if (h == 1) out += QLatin1String("osuta");
    else if (h == 2) out += QLatin1String("douasute");
    else if (h > 2) out += QLatin1String(Units[h]) + QLatin1String("sute");
    if (r == 0) return out;
    if (r < 10) out += QLatin1String(feminine ? UnitsFem[u] : Units[u]);
    else if (r < 20) out += (r == 12 && feminine) ? QStringLiteral("douasprezece") : QLatin1String(Teens[r - 10]);
    else {
        out += QLatin1String(Tens[t]);
        if (u) out += QLatin1String("si") + QLatin1String(feminine ? UnitsFem[u] : Units[u]);
    }
    return out;
}

QString NumberInWords(const QString &digitsIn)
{
    QString digits;
    for (QChar c : digitsIn)
        if (c >= '0' && c <= '9') digits += c;
    while (digits.size() > 1 && digits.startsWith('0')) digits.remove(0, 1);
    // Tested before the padding below, which would turn "0" into "000"; a text without digits ends
    // here too.
    if (digits.isEmpty() || digits == QLatin1String("0")) return QStringLiteral("zero");
    while (digits.size() % 3) digits.prepend('0');
    struct Scale {
        const char *one, *many;
    };
    static const Scale scales[] = {{"", ""}, {"omie", "mii"}, {"unmilion", "milioane"}, {"unmiliard", "miliarde"}};
    const int groups = int(digits.size() / 3);
    QString out;
    for (int g = 0; g < groups; ++g) {
        const int value = digits.mid(g * 3, 3).toInt();
        const int rank = groups - 1 - g; // 0 units, 1 thousands, ...
        if (value == 0) continue;
        if (rank == 0) {
            out += HundredsInWords(value);
            continue;
        }
        // The scales table has four entries, so a rank of 4 or more must not reach the lookup
        // below.
        if (rank > 3) {
            out += HundredsInWords(value, true);
            continue;
        } // no name beyond billions
        const Scale &s = scales[rank];
        // One takes the ready phrase, so 1000 is "omie" and not "una" followed by "mii".
        if (value == 1) {
            out += QLatin1String(s.one);
            continue;
        }
        out += HundredsInWords(value, true);
        // The last two digits decide: 20 gives "douazecidemii" and 100 "osutademii", but 119 gives
        // "osutanouasprezecemii" without "de".
        const int r = value % 100;
        if (r == 0 || r >= 20) out += QLatin1String("de");
        out += QLatin1String(s.many);
    }
    return out;
}

QString AmountInWords(const QString &amount)
{
    QString t = amount;
    t.remove(' ');
    bool negative = t.startsWith('-');
    if (negative || t.startsWith('+')) t.remove(0, 1);
    const QString whole = t.section('.', 0, 0);
    const QString words = NumberInWords(whole);
    // The sign is dropped when the whole part is zero, so "-0.50" is "zero" while "-45.99" is
    // "minuspatruzecisicinci".
    return negative && words != QLatin1String("zero") ? QStringLiteral("minus") + words : words;
}

} // namespace core
