// TSelectPer ("Rapoarte"): the filter of the batch payment notes: village,
// ROL interval, operator indicator, amount range, the date of the amounts
// and the number and date of the first note. One instance lives for the
// program and keeps its values; the lists and the number are refilled at
// each use.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/documents/notes/PaymentNotes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
namespace widgets {
class TDateEdit;
class TNumericEdit;
}

namespace enforcement {

class TSelectPer : public core::DialogBase {
    Q_OBJECT
public:
    explicit TSelectPer(QWidget *parent = nullptr);
    static TSelectPer &instance();

    // NrInreg from the operator's NRINS (not advanced); the villages of
    // SoldCalc.dbf; the operator indicators of Gospodar.dbf.
    void Prepare();
    // Title, Prepare, the first village; shown modally. True on "&Arata".
    bool Execute(const QString &title);
    // "&Arata": the checks; on success the result becomes True.
    bool confirm();
    bool result() const { return m_result; }
    NotesChoice choice() const;

    QLabel *TitlulL = nullptr;
    QComboBox *SATUL = nullptr, *IndOp = nullptr;
    widgets::TNumericEdit *ROL0 = nullptr, *ROL1 = nullptr, *NrInreg = nullptr, *SumMin = nullptr, *SumMax = nullptr;
    widgets::TDateEdit *DataAzi = nullptr, *DataInreg = nullptr;
    QCheckBox *SumLim = nullptr;
    QWidget *SumPanel = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_result = false;
};

} // namespace enforcement
