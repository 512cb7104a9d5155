// The checks of the two nomenclator dialogs: a locality of DefZone.dbf
// (named once) and a receivable of CODCL.dbf with its two treasury
// accounts (named once, an "RO" account a valid IBAN).
#pragma once
#include "register/InputProblem.h"
#include <optional>

namespace reg {

class NomenclatorChecks {
public:
    // The name is normalised in place; excludeId is the row being changed
    // (0 when adding).
    static std::optional<InputProblem> checkLocality(QString &name, qint64 excludeId);
    // The three texts are normalised in place; excludeId as above.
    static std::optional<InputProblem> checkReceivable(QString &name, QString &personsAccount,
                                                       QString &companiesAccount, qint64 excludeId);
};

} // namespace reg
