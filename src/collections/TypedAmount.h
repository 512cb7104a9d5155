// An amount field in whole lei (the cash register's sum, a payment without a
// debt, the payment grid's "ACHITA", a list's limits): a point or a comma and
// decimals may be typed, read by the one reading of typed amounts; a sum with
// bani is refused with a message, never stored as another amount.
#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

class QLineEdit;

namespace collections {

// Lets the field take up to `digits` whole digits with one decimal
// separator (point or comma) and two decimals.
void AcceptTypedAmount(QLineEdit *field, int digits);

// A typed sum of whole lei.
struct WholeLei {
    std::optional<qint64> lei; // empty when the text is refused
    QString problem;           // why, in Romanian
};

// The whole lei of a typed amount: 0 for an empty text, refused when it is
// no amount or has bani ("200,50"; "200,00" is 200).
WholeLei TypedWholeLei(const QString &text);

} // namespace collections
