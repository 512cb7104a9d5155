// The conditions of the ROL-interval dialog.
#include "enforcement/RolConditions.h"
#include "platform/db/Quote.h"

namespace enforcement {

namespace {
// Turns the dialog's choice into SQL text in two forms: lines that begin with AND, to append to a
// statement, and parenthesised terms, to be joined by the caller. Both build on column and
// rolNumber, and a choice that restricts nothing adds no text. A change to one form has to be
// repeated in the other, or reports would select differently.
QString column(const QString &alias, const QString &name)
{
    return alias.isEmpty() ? name : alias + QLatin1Char('.') + name;
}
QString rolNumber(const QString &alias)
{
    // The cast makes the comparison numeric: as text, "10" would sort before "9".
    return QStringLiteral("CAST(%1 AS FLOAT)").arg(column(alias, QStringLiteral("ROL")));
}
} // namespace

QString RolChoice::personType() const
{
    if (personIndex == 1) return QStringLiteral("FIZICA");
    if (personIndex == 2) return QStringLiteral("JURIDICA");
    return {};
}

QString villageCondition(const RolChoice &c, const QString &alias)
{
    if (!c.villageChosen()) return {};
    return QStringLiteral("AND ") + column(alias, QStringLiteral("SATUL")) + QLatin1Char('=') + db::quote(c.village);
}

QStringList intervalCondition(const RolChoice &c, const QString &alias)
{
    if (!c.intervalSet()) return {};
    const QString n = rolNumber(alias);
    // The three lines work only together and in this order: the outer parenthesis opens in the
    // first and closes in the third, which keeps the OR from reaching the statement's other
    // conditions.
    return {QStringLiteral("AND ((%1>=%2)").arg(n).arg(c.rol0), QStringLiteral("AND (%1<=%2)").arg(n).arg(c.rol1),
            QStringLiteral("OR (%1 IS NULL))").arg(n)};
}

QString personCondition(const RolChoice &c, const QString &alias)
{
    const QString type = c.personType();
    if (type.isEmpty()) return {};
    return QStringLiteral("AND ") + column(alias, QStringLiteral("TIP")) + QLatin1Char('=') + db::quote(type);
}

QStringList rolConditions(const RolChoice &c, const QString &alias, bool opensWhere)
{
    QStringList lines;
    if (const QString v = villageCondition(c, alias); !v.isEmpty()) lines << v;
    lines << intervalCondition(c, alias);
    if (const QString p = personCondition(c, alias); !p.isEmpty()) lines << p;
    // Whichever condition comes first begins with the four characters "AND ", so mid(4) cuts just
    // those: "AND B.TIP=..." becomes "WHERE B.TIP=...". With no condition the list stays empty and
    // no WHERE is written.
    if (opensWhere && !lines.isEmpty()) lines[0] = QStringLiteral("WHERE ") + lines[0].mid(4);
    return lines;
}

QStringList rolTerms(const RolChoice &c, const QString &alias)
{
    QStringList terms;
    if (c.villageChosen())
        terms << QStringLiteral("(%1=%2)").arg(column(alias, QStringLiteral("SATUL")), db::quote(c.village));
    if (c.intervalSet()) {
        const QString n = rolNumber(alias);
        terms << QStringLiteral("(((%1>=%2) AND (%1<=%3)) OR (%1 IS NULL))").arg(n).arg(c.rol0).arg(c.rol1);
    }
    if (!c.personType().isEmpty())
        terms << QStringLiteral("(%1=%2)").arg(column(alias, QStringLiteral("TIP")), db::quote(c.personType()));
    return terms;
}

} // namespace enforcement
