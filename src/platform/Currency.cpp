// Fixed-point money arithmetic and its text forms.
#include "platform/Currency.h"
#include <cmath>

namespace money {

qint64 divRoundEven(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d, r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    } // floor division, 0 <= r < d
    __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0))) q += 1;
    return qint64(q);
}

qint64 divRoundHalfAway(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    bool neg = n < 0;
    __int128 a = neg ? -n : n;
    __int128 q = (2 * a + d) / (2 * d);
    return qint64(neg ? -q : q);
}

} // namespace money

std::optional<Currency> Currency::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        ++i;
    }
    __int128 intPart = 0, frac = 0, fracScale = 1;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        digits = true;
        int v = c.unicode() - '0';
        if (!point) {
            intPart = intPart * 10 + v;
            if (intPart > (__int128(1) << 62) / Scale) return std::nullopt;
        } else if (fracScale < (__int128(1) << 60)) {
            frac = frac * 10 + v;
            fracScale *= 10;
        }
    }
    if (!digits) return std::nullopt;
    __int128 total = intPart * fracScale + frac; // value * fracScale
    qint64 raw = money::divRoundEven(total * Scale, fracScale);
    return fromRaw(neg ? -raw : raw);
}

Currency Currency::fromText(const QString &text) { return parse(text).value_or(Currency()); }

Currency Currency::fromStored(double value)
{
    if (!std::isfinite(value)) return {};
    return fromRaw(qint64(std::llround(value * Scale)));
}

Currency Currency::roundHalfAway() const { return fromLei(money::divRoundHalfAway(m_raw, Scale)); }

Currency Currency::truncated() const { return fromLei(m_raw / Scale); }

static QString fixed(qint64 raw, int decimals)
{
    // raw is in ten-thousandths; bring it to `decimals` places half away.
    qint64 div = 1;
    for (int i = decimals; i < 4; ++i) div *= 10;
    qint64 v = money::divRoundHalfAway(raw, div);
    bool neg = v < 0;
    quint64 a = neg ? quint64(-v) : quint64(v);
    quint64 unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    QString s = QString::number(a / unit);
    if (decimals > 0) s += '.' + QString::number(a % unit).rightJustified(decimals, '0');
    return neg ? '-' + s : s;
}

QString Currency::toString() const { return fixed(m_raw, 2); }
QString Currency::toString4() const { return fixed(m_raw, 4); }

QString Currency::toPlainString() const
{
    QString s = fixed(m_raw, 4);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
    return s == "-0" ? QStringLiteral("0") : s;
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(money::divRoundEven(__int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(qint64 n) const { return fromRaw(money::divRoundEven(m_raw, n)); }

Currency Currency::operator/(Currency o) const
{
    return fromRaw(money::divRoundEven(__int128(m_raw) * Scale, o.m_raw));
}

Currency Currency::percent(Currency rate) const
{
    return fromRaw(money::divRoundEven(__int128(m_raw) * rate.m_raw, __int128(Scale) * 100));
}
