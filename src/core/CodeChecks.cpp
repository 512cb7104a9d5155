// IBAN, CUI and CNP checks.
#include "core/CodeChecks.h"
#include <QDate>

namespace core {

// Three independent checks of control digits, none of which looks the code up anywhere. The IBAN
// check drops separators and ignores case, while the CUI and CNP checks take bare digits only.
bool IsValidIban(const QString &text)
{
    QString s;
    for (QChar c : text.toUpper())
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) s += c;
    if (s.size() != 24 || !s.startsWith(QLatin1String("RO"))) return false;
    if (!s[2].isDigit() || !s[3].isDigit()) return false;
    const QString moved = s.mid(4) + s.left(4);
    int r = 0;
    for (QChar c : moved) {
        const int v = c.isDigit() ? c.unicode() - '0' : c.unicode() - 'A' + 10;
        // A letter counts as two digits, hence the factor 100. Taking the remainder at each step
        // keeps r below 97, so the long number never overflows.
        r = v >= 10 ? (r * 100 + v) % 97 : (r * 10 + v) % 97;
    }
    return r == 1;
}

bool IsValidCui(const QString &text)
{
    if (text.size() < 3 || text.size() > 10) return false;
    for (QChar c : text)
        if (c < '0' || c > '9') return false;
    // Zeros on the left line the digits up with the weights. "124" gives 1*3 + 2*2 = 7, then 70 %
    // 11 = 4, its last digit.
    const QString d = text.rightJustified(10, '0');
    static const int w[] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (d[i].unicode() - '0') * w[i];
    return (sum * 10 % 11) % 10 == d[9].unicode() - '0';
}

bool IsValidCnp(const QString &text)
{
    if (text.size() != 13) return false;
    for (QChar c : text)
        if (c < '0' || c > '9') return false;
    auto digit = [&](int i) { return text[i].unicode() - '0'; };
    if (digit(0) == 0) return false;
    static const int century[] = {0, 1900, 1900, 1800, 1800, 2000, 2000, 1900, 1900, 1900};
    const int year = century[digit(0)] + digit(1) * 10 + digit(2);
    const int month = digit(3) * 10 + digit(4), day = digit(5) * 10 + digit(6);
    // Dates are tested only for first digits 1 to 6.
    if (digit(0) <= 6 && !QDate(year, month, day).isValid()) return false;
    static const int w[] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digit(i) * w[i];
    int check = sum % 11;
    if (check == 10) check = 1;
    return check == digit(12);
}

} // namespace core
