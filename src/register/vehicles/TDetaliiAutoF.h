// TDetaliiAutoF: the dialog of one vehicle file ("Detalii Auto"): identity
// of the vehicle, the minutes of taking it in and, when ticked, of its
// removal. MemoButClick checks type against capacity and the dates; the
// caller reads the file back with toRow().
#pragma once
#include "core/ui/DialogBase.h"
#include "data/records/AutoDet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericF;
}

namespace reg {

class TDetaliiAutoF : public core::DialogBase {
    Q_OBJECT
public:
    explicit TDetaliiAutoF(QWidget *parent = nullptr);
    static TDetaliiAutoF &instance(QWidget *parent = nullptr);

    void Prepare();
    bool Execute(const QString &title);
    void BeforeShow(const QString &title);
    bool accepted() const { return m_ok; }
    // Fills the dialog from a stored file.
    void Load(const records::VehicleFileRow &row);
    // The file as the dialog holds it (removal columns cleared unless ticked).
    records::VehicleFileRow toRow(qint64 idgos, qint64 iddeta) const;

    void PVOutCClick();
    void MemoButClick();

    QLabel *Label2 = nullptr;
    QLineEdit *NrDosE = nullptr, *SerieE = nullptr, *SerieME = nullptr, *ObsE = nullptr, *NrActD = nullptr;
    QComboBox *TipAutoE = nullptr, *MarcaE = nullptr, *Combus = nullptr, *ActDob = nullptr, *ActV = nullptr,
              *JudNou = nullptr;
    widgets::TNumericF *CapacitE = nullptr, *AnulF = nullptr, *TonajE = nullptr, *PVInNr = nullptr, *PVOutNr = nullptr;
    widgets::TDateEdit *DataIn = nullptr, *DataDob = nullptr, *DataOut = nullptr, *DataInstr = nullptr,
                       *CertRadD = nullptr;
    QCheckBox *PVOutC = nullptr;
    QLineEdit *NrActV = nullptr, *CertRad = nullptr, *NumeNou = nullptr, *LocNou = nullptr, *AdrNou = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;

private:
    bool m_ok = false;
};

} // namespace reg
