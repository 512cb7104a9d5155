// The dialog "Preluare Date RA 2020": what the agricultural-register import
// takes (land, buildings); the choice stays for the next import.
#pragma once
#include "core/ui/DialogBase.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace reg {

class TRA2020Sel : public core::DialogBase {
    Q_OBJECT
public:
    explicit TRA2020Sel(QWidget *parent = nullptr);

    // Shows the year and the number of households; True after "&Preia".
    bool Execute(int year, int positions);
    bool land() const;
    bool buildings() const;

    QLabel *Anul = nullptr;
    QLabel *NrPozitii = nullptr;
    QCheckBox *Terenuri = nullptr;
    QCheckBox *Constructii = nullptr;
    QPushButton *MemoBut = nullptr;
    QPushButton *CloseBut = nullptr;

public slots:
    void MemoButClick();

private:
    bool m_ok = false;
};

} // namespace reg
