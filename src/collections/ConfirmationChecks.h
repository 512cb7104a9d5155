// The checks of the confirmation form before a document is accepted, in
// order: the closed year, the number, the payer, the budget accounts and a
// receipt already written under the same series and number.
#pragma once
#include "collections/payment/CollectionDocument.h"
#include <QDate>
#include <functional>

namespace collections {

struct ConfirmationProblem {
    enum class At { Nothing, Box, Number, Payer, Lines };
    At at = At::Nothing;
    QString heading; // of a message box
    QString text;
    int line = -1; // the line without an account
    bool ok() const { return at == At::Nothing; }
};

struct ConfirmationInput {
    QString type; // the selected entry of the type list
    bool firstType = true;
    QString series;     // as shown
    QString numberText; // as typed
    QDate date;
    QString payer;
};

// The text of the box "Verificare de dubluri" for a receipt whose series
// and number the document of roll `rol` already carries.
QString DuplicateReceiptText(const QString &rol);

// Runs the checks; the payer comes back trimmed with single blanks, the
// number as its value. `progress` shows the duplicate search.
ConfirmationProblem CheckConfirmation(const CollectionDocument &doc, ConfirmationInput &in,
                                      const std::function<void(const QString &)> &progress = {});

} // namespace collections
