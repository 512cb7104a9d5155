// The choice of the ROL-interval dialog as plain values, and the three
// conditions it adds to a report's statements: village, roll-number interval
// and person type, each written on the alias of the table that carries
// SATUL, ROL and TIP.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace enforcement {

struct RolChoice {
    int villageIndex = 0; // 0: " * toate *"
    QString village;
    int personIndex = 0;       // 0 "* indiferent *", 1 "FIZICA", 2 "JURIDICA"
    qint64 rol0 = 0, rol1 = 0; // whole parts of the two bounds
    bool siZero = false;
    bool adresaSort = false;
    QDate dataC;

    bool villageChosen() const { return villageIndex > 0; }
    // Both bounds 0 stand for every roll number.
    bool intervalSet() const { return rol0 + rol1 > 0; }
    // "FIZICA", "JURIDICA", or empty for "* indiferent *".
    QString personType() const;
    // An end below the start is refused by the dialog.
    bool intervalValid() const { return rol0 <= rol1; }
};

// "AND B.SATUL=<village>" (the village quoted); empty when every village.
QString villageCondition(const RolChoice &c, const QString &alias);
// The three lines "AND ((CAST(B.ROL AS FLOAT)>=start)",
// "AND (CAST(B.ROL AS FLOAT)<=end)", "OR (CAST(B.ROL AS FLOAT) IS NULL))";
// empty when both bounds are 0. A roll number that is no number passes.
QStringList intervalCondition(const RolChoice &c, const QString &alias);
// "AND B.TIP=\"FIZICA\"" or "...JURIDICA"; empty for "* indiferent *".
QString personCondition(const RolChoice &c, const QString &alias);

// The three in the dialog's order (village, interval, person type), one
// line each (the interval in three). With opensWhere the first line's
// leading "AND " becomes "WHERE ", for a statement without a WHERE.
QStringList rolConditions(const RolChoice &c, const QString &alias, bool opensWhere = false);

// The same conditions as parenthesised terms for core::JoinFilters:
// "(B.SATUL=...)", "(((CAST(B.ROL AS FLOAT)>=a) AND (...<=b)) OR (... IS NULL))",
// "(B.TIP=...)"; empty texts left out.
QStringList rolTerms(const RolChoice &c, const QString &alias);

} // namespace enforcement
