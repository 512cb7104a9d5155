// Locality and receivable checks.
#include "register/NomenclatorChecks.h"
#include "core/AppState.h"
#include "core/CodeChecks.h"
#include "core/TextServices.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg {

std::optional<InputProblem> NomenclatorChecks::checkLocality(QString &name, qint64 excludeId)
{
    name = core::NormalizeSpaces(name);
    if (name.isEmpty()) return InputProblem{QStringLiteral("TarlaEdit"), QStringLiteral("Nu ati specificat localitatea!")};
    db::TQuery q;
    q.SQL.Add("SELECT Count(*) AS TOT FROM " + db::quote(core::dataFile(QStringLiteral("DefZone.dbf"))));
    q.SQL.Add("WHERE LOCALIT=" + db::quote(name)
              + (excludeId > 0 ? QStringLiteral(" AND ID<>") + QString::number(excludeId) : QString()));
    q.Open();
    q.First();
    if (q.Fields(0).AsFloat() > 0)
        return InputProblem{QStringLiteral("TarlaEdit"), QStringLiteral("Localitatea specificat exista deja!")};
    return std::nullopt;
}

std::optional<InputProblem> NomenclatorChecks::checkReceivable(QString &name, QString &personsAccount,
                                                               QString &companiesAccount, qint64 excludeId)
{
    name = core::NormalizeSpaces(name);
    personsAccount = core::NormalizeSpaces(personsAccount);
    companiesAccount = core::NormalizeSpaces(companiesAccount);
    auto problem = [](const char *control, const char *text) {
        return InputProblem{QLatin1String(control), QLatin1String(text)};
    };
    if (name.isEmpty()) return problem("CreantaL", "Lipseste denumirea creantei!");
    if (personsAccount.isEmpty()) return problem("TrezFL", "Lipseste contul!");
    if (companiesAccount.isEmpty()) return problem("TrezJL", "Lipseste contul!");
    if (personsAccount.startsWith(QLatin1String("RO")) && !core::IsValidIban(personsAccount))
        return problem("TrezFL", "Cont incorect!");
    if (companiesAccount.startsWith(QLatin1String("RO")) && !core::IsValidIban(companiesAccount))
        return problem("TrezJL", "Cont incorect!");
    db::TQuery q;
    q.SQL.Add("SELECT IDCOD, GRUPA FROM " + db::quote(core::dataFile(QStringLiteral("CODCL.dbf"))));
    q.Open();
    const QString upper = name.toUpper();
    for (q.First(); !q.Eof(); q.Next()) {
        if (excludeId > 0 && qint64(q.Fields(0).AsFloat()) == excludeId) continue;
        if (q.Fields(1).AsString().trimmed().toUpper() == upper)
            return problem("CreantaL", "Exista deja creanta in lista!!");
    }
    return std::nullopt;
}

} // namespace reg
