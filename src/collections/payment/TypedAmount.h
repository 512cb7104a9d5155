// An amount field of the cash desk in whole lei: digits with a point or a
// comma and up to two decimals may be typed, and the amount taken is
// rounded half a leu up, as in the payment window's "ACHITA".
#pragma once
#include <QtGlobal>

class QLineEdit;
class QString;

namespace collections {

// Lets the field take up to `digits` whole digits with one decimal
// separator (point or comma) and two decimals.
void AcceptTypedAmount(QLineEdit *field, int digits);
// The whole lei of a typed amount; 0 when it is empty or no number.
qint64 TypedWholeLei(const QString &text);
// The whole lei of a typed bound, its decimals dropped (a list's limits).
qint64 TypedLeiTruncated(const QString &text);

} // namespace collections
