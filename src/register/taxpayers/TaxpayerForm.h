// What the taxpayer dialog checks before it accepts: the texts normalised,
// the refusals in their order (each a balloon at a control) and the two
// questions about a ROL or a code another taxpayer already has.
#pragma once
#include "register/InputProblem.h"
#include "register/taxpayers/TaxpayerStore.h"
#include <optional>

namespace reg {

struct TaxpayerVerdict {
    bool accepted = false;
    QString focus;                       // control that gets the focus when refused
    std::optional<InputProblem> problem; // the balloon, when one is shown
};

class TaxpayerForm {
public:
    // Trims and collapses blanks of the one-line texts, the heirs and the
    // observations.
    static void normalise(records::TaxpayerRecord &r);
    // The number of persons as the plain number a text holds (0 for none).
    static int personCount(const QString &text);
    // A code is accepted when empty, a valid personal numeric code or a
    // valid fiscal code; any other text (an "RO" prefix, a letter) is not.
    static bool codeAccepted(const QString &code);
    // The checks of "Memoreaza" in order; the duplicate questions go to the
    // message box. excludeId is the changed taxpayer (0 when adding).
    static TaxpayerVerdict check(records::TaxpayerRecord &r, qint64 excludeId);

    static QString rolQuestion();
    static QString cnpQuestion(const TaxpayerHit &hit);
};

} // namespace reg
