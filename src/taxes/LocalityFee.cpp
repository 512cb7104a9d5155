// The fee of one taxpayer in a fee put on a whole locality.
#include "taxes/LocalityFee.h"

namespace taxes {

// Works out quantity, amount and unit by area, by member or as one flat piece; area wins when both
// switches are set.
FeeLine LocalityFee(Currency value, qint64 members, Currency builtArea, bool perMember, bool perArea)
{
    const Currency half = Currency::fromRaw(Currency::Scale / 2);
    FeeLine f;
    if (perArea) {
        f.cant = builtArea.truncated();
        // The amount uses the untruncated area, though the quantity shown is cut.
        f.suma = (value * builtArea + half).truncated().wholeLei();
        f.um = perMember ? QStringLiteral("pers") : QStringLiteral("mp");
    } else if (perMember) {
        f.cant = Currency::fromLei(members);
        // Adding a half before cutting rounds: 2.50 for 3 members is 7.5 and gives 8.
        f.suma = (value * members + half).truncated().wholeLei();
        f.um = QStringLiteral("pers");
    } else {
        f.cant = Currency::fromLei(1);
        f.suma = value.truncated().wholeLei();
        f.um = QStringLiteral("buc");
    }
    return f;
}

} // namespace taxes
