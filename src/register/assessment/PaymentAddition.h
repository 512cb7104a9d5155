// The two "add to payment" operations of the register window: the current
// taxpayer ("A&dauga Gospodaria (ROL) la plata") and every locality ("Adauga
// toate &Localitatile la plata"), with their checks, the progress window
// (with its stop button for the bulk run) and the closing messages.
#pragma once
#include "register/assessment/BulkAssessment.h"
#include "register/InputProblem.h"
#include <QString>
#include <optional>

namespace reg {

class PaymentAddition {
public:
    // Checks in order: an empty list ("CapGosp"), an empty ROL ("ROLEd"),
    // an empty locality ("SatCombo"; the text is trimmed in place). Then
    // assesses the taxpayer under the progress window and confirms.
    static std::optional<InputProblem> AddLaPlata(bool listEmpty, qint64 idgos, const QString &rol, QString &locality);
    // Unless the login panel is showing: refuses an empty list, asks for
    // confirmation. Runs the bulk assessment with the stoppable progress
    // window and shows the summary (unless the login panel is showing).
    // Nothing runs (nullopt) when refused or not confirmed.
    static std::optional<BulkReport> AddAllPlata(const QStringList &localities, bool listEmpty,
                                                 bool loginPanelShowing = false);
};

} // namespace reg
