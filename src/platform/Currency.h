// Money: a signed 64-bit count of ten-thousandths of a leu. Products round
// to four decimals ties-to-even; amounts due round to whole lei half away
// from zero; exempted amounts are truncated. Never double for money.
#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw)
    {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    static constexpr Currency fromLei(qint64 lei) { return fromRaw(lei * Scale); }
    // Decimal text with "." as separator ("12", "-3.5", "0.0001"); more than
    // four decimals round ties-to-even. Blanks around are allowed.
    static std::optional<Currency> parse(const QString &text);
    // Parse or zero.
    static Currency fromText(const QString &text);
    // A number read from a table (whole lei or a few decimals), rounded to
    // the nearest ten-thousandth. Only for values that come from storage.
    static Currency fromStored(double value);

    constexpr qint64 raw() const { return m_raw; }
    // Nearest double, for handing a stored amount back to the engine.
    double toDouble() const { return double(m_raw) / Scale; }

    // Whole lei, half away from zero (RoundHalfAway).
    Currency roundHalfAway() const;
    // Whole lei toward zero (exempted amounts).
    Currency truncated() const;
    qint64 wholeLei() const { return m_raw / Scale; } // after rounding
    bool isWhole() const { return m_raw % Scale == 0; }

    // Money text "0.00": two decimals, the rest rounded half away from zero.
    QString toString() const;
    // Four decimals, "0.0000".
    QString toString4() const;
    // Shortest exact text: "1.0021", "12", "-0.5".
    QString toPlainString() const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency &operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Currency &operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    // Product of two four-decimal values, rounded to four decimals ties-to-even.
    Currency operator*(Currency o) const;
    Currency operator*(qint64 n) const { return fromRaw(m_raw * n); }
    // Quotient rounded to four decimals ties-to-even.
    Currency operator/(qint64 n) const;
    Currency operator/(Currency o) const;
    // amount * percent / 100, rounded to four decimals ties-to-even.
    Currency percent(Currency rate) const;

    constexpr auto operator<=>(const Currency &) const = default;

private:
    qint64 m_raw = 0;
};

namespace money {
// (numerator / denominator) rounded ties-to-even; exact for all 64-bit inputs.
qint64 divRoundEven(__int128 numerator, __int128 denominator);
// (numerator / denominator) rounded half away from zero.
qint64 divRoundHalfAway(__int128 numerator, __int128 denominator);
}
