// The amount of a fee put on a whole locality for one taxpayer: quantity,
// amount in whole lei and unit by the rule chosen (per line, per household
// member, per square metre built).
#pragma once
#include "platform/Currency.h"
#include <QString>

namespace taxes {

struct FeeLine {
    Currency cant;   // CANT
    qint64 suma = 0; // SUMA = SUMA2
    QString um;      // UM
};

// value v, members n, built area a:
//   default              c = 1,        s = Trunc(v),           "buc"
//   per member           c = n,        s = Trunc(v * n + 0.5), "pers"
//   per square metre     c = Trunc(a), s = Trunc(v * a + 0.5), "mp"
//   both                 as per square metre, unit "pers"
FeeLine LocalityFee(Currency value, qint64 members, Currency builtArea, bool perMember, bool perArea);

} // namespace taxes
