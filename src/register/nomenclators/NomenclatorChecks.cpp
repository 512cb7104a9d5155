// Locality and receivable checks.
#include "register/nomenclators/NomenclatorChecks.h"
#include "core/ClassificationCodes.h"
#include "core/CodeChecks.h"
#include "core/Localities.h"
#include "core/TextServices.h"

namespace reg {

// Two validators sharing one pattern: clean the caller's strings first, test them second, and stop
// at the first failure. The result names the control to focus and the message to show, or is
// nullopt when no test failed. The cleaned strings stay with the caller either way, so a dialog
// can put them back into its fields.
std::optional<InputProblem> NomenclatorChecks::checkLocality(QString &name, qint64 excludeId)
{
    name = core::NormalizeSpaces(name);
    if (name.isEmpty())
        return InputProblem{QStringLiteral("TarlaEdit"), QStringLiteral("Nu ati specificat localitatea!")};
    if (core::Localities::exists(name, excludeId))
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
    // The IBAN test applies just to accounts starting with "RO"; an account in another form passes
    // once it is not empty.
    if (personsAccount.startsWith(QLatin1String("RO")) && !core::IsValidIban(personsAccount))
        return problem("TrezFL", "Cont incorect!");
    if (companiesAccount.startsWith(QLatin1String("RO")) && !core::IsValidIban(companiesAccount))
        return problem("TrezJL", "Cont incorect!");
    // The name lookup runs last, after the tests on the texts themselves, and leaves out the row
    // excludeId so a receivable does not clash with itself.
    if (core::ClassificationCodes::NameTaken(name, excludeId))
        return problem("CreantaL", "Exista deja creanta in lista!!");
    return std::nullopt;
}

} // namespace reg
