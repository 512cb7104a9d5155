// TSelPerPF "Situatie": the period dialog of the enforcement reports and
// the service note, with the optional person type TipPF ("FIZICA",
// "JURIDICA"). The reports built on it live with their subsystems.
#pragma once
#include "core/ui/PeriodDialog.h"

class QComboBox;

namespace core {

class TSelPerPF : public PeriodDialog {
    Q_OBJECT
public:
    explicit TSelPerPF(QWidget *parent = nullptr);
    static TSelPerPF &instance();

    // True when "Arata" closed it with a valid period.
    bool Execute(bool showPersonType);
    // "F" or "J", from TipPF.
    QString personType() const;

    QComboBox *TipPF = nullptr;
};

} // namespace core
