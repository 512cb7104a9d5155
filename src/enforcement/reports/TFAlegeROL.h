// TFAlegeROL: the ROL-interval dialog ("Listare") of the registers and
// lists: village, person type, the roll-number interval, two check boxes
// and an optional date. One instance lives for the program; the village
// list is rebuilt at each use, every other control keeps its last value.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/RolConditions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericEdit;
}

namespace enforcement {

class TFAlegeROL : public core::DialogBase {
    Q_OBJECT
public:
    explicit TFAlegeROL(QWidget *parent = nullptr);
    static TFAlegeROL &instance();

    // Shows the dialog; True when "Listeaza" closed it with a valid interval.
    bool Execute(const QString &heading, const QString &siZeroCaption, bool showDate, bool showSiZero, bool showTipPers,
                 bool showAdresaSort);
    // Steps 1 to 3 of Execute without showing the dialog.
    void Prepare(const QString &heading, const QString &siZeroCaption, bool showDate, bool showSiZero, bool showTipPers,
                 bool showAdresaSort);
    // "Listeaza": refuses a start above the end with "Interval incorect!"
    // at ROL0; otherwise the result becomes True.
    bool confirm();
    bool result() const { return m_result; }

    // What the generators read after a True result.
    RolChoice choice() const;

    QLabel *Label2 = nullptr, *Label5 = nullptr, *DataCLabel = nullptr;
    QComboBox *SatulX = nullptr, *TipPers = nullptr;
    widgets::TNumericEdit *ROL0 = nullptr, *ROL1 = nullptr;
    QCheckBox *SiZero = nullptr, *AdresaSort = nullptr;
    widgets::TDateEdit *DataC = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_result = false;
};

} // namespace enforcement
