// TFAlegePerioada: the period dialog of the cash-register reports, the
// lists and the slips, with the optional "Inclusiv platile prin virament"
// (ViramInclusiv, keeping its last state).
#pragma once
#include "core/ui/PeriodDialog.h"

class QCheckBox;

namespace core {

class TFAlegePerioada : public PeriodDialog {
    Q_OBJECT
public:
    explicit TFAlegePerioada(QWidget *parent = nullptr);
    static TFAlegePerioada &instance();

    // True when "Listeaza" closed it with a valid period; the caller reads
    // from(), to() and transfersIncluded().
    bool Execute(bool showTransfers);
    bool transfersIncluded() const;

    QCheckBox *ViramInclusiv = nullptr;
};

} // namespace core
