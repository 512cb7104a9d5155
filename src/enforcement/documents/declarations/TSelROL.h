// TSelROL: the dialog of the tax declarations: village, person type, order
// by address, the first act number and the roll-number interval. One
// instance lives for the program; the village list is rebuilt at each use,
// every other control keeps its last value.
#pragma once
#include "core/ui/DialogBase.h"
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
namespace widgets {
class TNumericF;
}

namespace enforcement {

// What the declarations read after the dialog was accepted.
struct DeclarationChoice {
    int villageIndex = 0; // 0: every village
    QString village;
    bool legalPersons = false;
    bool byAddress = false;
    qint64 firstAct = 0;
    qint64 rol0 = 0, rol1 = 0; // whole parts; 0 means no bound
};

class TSelROL : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSelROL(QWidget *parent = nullptr);
    static TSelROL &instance();

    // Fills the village list and shows the dialog with the title; True when
    // "&Am ales" closed it.
    bool Execute(const QString &title);
    // Steps before showing: caption, village list, focus.
    void Prepare(const QString &title);
    // "&Am ales": "Interval incorect!" at ROL0 when the end is below the
    // start, "Numar incorect!" at NrAct when it is 0; otherwise accepted.
    bool confirm();
    bool result() const { return m_result; }
    DeclarationChoice choice() const;

    QLabel *Label1 = nullptr;
    QComboBox *SatulX = nullptr, *TipPers = nullptr;
    QCheckBox *AdresaSort = nullptr;
    widgets::TNumericF *NrAct = nullptr, *ROL0 = nullptr, *ROL1 = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_result = false;
};

} // namespace enforcement
