// The dialog "Initializare An Nou": what the new-year initialisation takes
// over from the previous year.
#pragma once
#include "admin/NewYearImport.h"
#include "core/ui/DialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace admin {

class TImportSelect : public core::DialogBase {
    Q_OBJECT
public:
    explicit TImportSelect(int fiscalYear, QWidget *parent = nullptr);

    // Shows the dialog; True only after "&Am ales".
    bool Execute();
    NewYearChoice choice() const;

    bool Confirmed = false;
    QLabel *TitlulL = nullptr;
    QCheckBox *MatricolaOk = nullptr;
    QCheckBox *RamasiteOk = nullptr;
    QCheckBox *TaxeOk = nullptr;
    QPushButton *MemoBut = nullptr;
    QPushButton *Button1 = nullptr;

private:
    int m_year;
};

} // namespace admin
