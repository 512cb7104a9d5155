// The land sheets' values from the register window's controls.
#include "register/taxpayers/CalculationSheetInputs.h"
#include "register/taxpayers/TGospodarii.h"
#include <QLabel>

namespace reg {

namespace {

// Turns what the register window shows into the LandSheetInput of a land sheet. The shared start,
// shown(), takes the taxpayer's texts from the list's current row and the captions from the zone
// labels; the two public functions then append the areas, finding each value control by a name put
// together from numbers and letters.
const char *const Letters = "ABCDEF";

LandSheetInput shown(const TGospodarii &g, const QString &zoneLabel, int zones)
{
    LandSheetInput in;
    in.rol = g.Gx.text(QStringLiteral("ROL"));
    in.locality = g.Gx.text(QStringLiteral("SATUL"));
    in.name = g.Gx.text(QStringLiteral("NUMEP"));
    for (int z = 1; z <= zones; ++z) {
        auto *l = qobject_cast<QLabel *>(g.control(zoneLabel.arg(z)));
        in.zones << (l ? l->text() : QString());
    }
    return in;
}

Currency area(const TGospodarii &g, const QString &name) { return Currency::fromText(g.valueText(name)); }

} // namespace

LandSheetInput LandInsideSheetInput(const TGospodarii &g)
{
    LandSheetInput in = shown(g, QStringLiteral("TIZR%1"), 6);
    QVector<Currency> yards;
    // The yards go in as row 0, so the areas of IA31 to IA36 are found at index 3.
    for (int z = 0; z < 6; ++z) yards << area(g, QStringLiteral("ICC") + QLatin1Char(Letters[z]));
    in.areas << yards;
    for (int m = 1; m <= 8; ++m) {
        QVector<Currency> row;
        for (int n = 1; n <= 6; ++n) row << area(g, QStringLiteral("IA%1%2").arg(m).arg(n));
        in.areas << row;
    }
    return in;
}

LandSheetInput LandOutsideSheetInput(const TGospodarii &g)
{
    LandSheetInput in = shown(g, QStringLiteral("TEZR%1"), 5);
    for (int m = 1; m <= 11; ++m) {
        QVector<Currency> row;
        // For m = 11 and i = 4 the control is EC11ZE.
        for (int i = 0; i < 5; ++i) row << area(g, QStringLiteral("EC%1Z").arg(m) + QLatin1Char(Letters[i]));
        in.areas << row;
    }
    return in;
}

} // namespace reg
