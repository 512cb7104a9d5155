// The slip totals worked by hand: the four parts per slip number, a part
// summing to 0 left out, lines without a number apart, the order.
#include "taxes/SlipTotals.h"
#include <gtest/gtest.h>

namespace {

records::DebtRow line(std::optional<qint64> nr, qint64 restini, qint64 suma2, qint64 reduc, const char *tip = "M")
{
    records::DebtRow d;
    d.nr = nr;
    d.restini = restini;
    d.suma2 = suma2;
    d.reduc = reduc;
    d.tip = QLatin1String(tip);
    return d;
}

records::DebitRow debit(std::optional<qint64> nr, qint64 sumaini)
{
    records::DebitRow d;
    d.nr = nr;
    d.sumaini = sumaini;
    return d;
}

QString show(const QVector<taxes::SlipTotal> &slips)
{
    QStringList out;
    for (const taxes::SlipTotal &s : slips)
        out << s.type + "/" + (s.nr ? QString::number(*s.nr) : QStringLiteral("-")) + "=" + QString::number(s.total);
    return out.join(' ');
}

} // namespace

TEST(SlipTotals, PartsPerSlipNumber)
{
    const QVector<records::DebtRow> debts = {
        line(3, 100, 20, 0),    // BD 3: 120
        line(3, 0, 30, 5),      // BD 3: +30; BS 3: 5
        line(3, 40, 0, 0, "A"), // an assessed line: not on a slip
        line(7, -10, 10, 0),    // BD 7 part: 0 -> left out
        line(7, 0, 0, 8),       // BS 7: 8
        line({}, 15, 0, 0),     // BD without a number: 15
        line(9, -5, 0, 0),      // neither above 0: nothing
    };
    const QVector<records::DebitRow> debits = {
        debit(3, 50),  // BD 3: +50 -> 200
        debit(7, 60),  // BD 7: 60 (the debt-line part of 0 was left out)
        debit(7, -25), // BS 7: +25 -> 33
        debit(2, -40), // BS 2: 40
        debit(2, 0),   // nothing
    };
    EXPECT_EQ(show(taxes::SlipTotals(debts, debits)), "BD/-=15 BD/3=200 BD/7=60 BS/2=40 BS/3=5 BS/7=33");
    EXPECT_TRUE(taxes::SlipTotals({}, {}).isEmpty());
}
