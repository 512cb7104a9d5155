// The lines of a tax decision.
#include "enforcement/documents/declarations/DeclarationLines.h"
#include "core/Computation.h"
#include "taxes/OwedAtDate.h"

namespace enforcement {

// Turns one taxpayer's balances and fees into dated lines with their accounts, and adds up the
// total. Balances come first and fall due on the year's fixed dates, while a fee's date follows
// from the day it was set. A group with no account gets "-".
QDate FeeDueDate(const QDate &setOn) { return setOn.addMonths(1); }

DeclarationLines MakeDeclarationLines(const QVector<DeclarationBalance> &balances, const QVector<DeclarationFee> &fees,
                                      const QHash<QString, QString> &accounts, int year)
{
    DeclarationLines out;
    auto account = [&](const QString &group) { return accounts.value(group, QStringLiteral("-")); };
    const QDate first = core::FirstDueDate(year);
    const QDate second = core::SecondDueDate(year);
    for (const DeclarationBalance &b : balances) {
        out.total += b.amount;
        // Above 50 lei two instalments, an odd leu going to the first.
        if (b.amount > 50) {
            // The second instalment is the remainder, so both always add up to the balance: 51
            // gives 26 and 25. A balance of exactly 50 stays on one line.
            const qint64 one = taxes::FirstInstalmentRoundedUp(b.amount);
            out.lines << DeclarationLine{b.group + QStringLiteral(" - rata I"), one, first, account(b.group)};
            out.lines << DeclarationLine{b.group + QStringLiteral(" - rata II"), b.amount - one, second,
                                         account(b.group)};
        } else {
            out.lines << DeclarationLine{b.group, b.amount, first, account(b.group)};
        }
    }
    for (const DeclarationFee &f : fees) {
        out.total += f.amount;
        out.lines << DeclarationLine{f.group, f.amount, FeeDueDate(f.setOn), account(f.group)};
    }
    return out;
}

} // namespace enforcement
