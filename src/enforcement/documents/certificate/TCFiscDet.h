// TCFiscDet "Certificat Fiscal Persoana Fizica": the certificate's number
// and date, the request, the identity document, the property named, the
// purpose, the fee and its receipt. Thin over CertificateDetails and the
// property lines of CertificateProperties.
#pragma once
#include "core/ui/DialogBase.h"
#include "enforcement/documents/certificate/CertificateProperties.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class TDateEdit;
class TNumericF;
}

namespace enforcement::documents {

class TCFiscDet : public core::DialogBase {
    Q_OBJECT
public:
    explicit TCFiscDet(QWidget *parent = nullptr);
    static TCFiscDet &instance();

    // True when "Am ales" was pressed; the caller reads the controls.
    bool Execute(const QString &name, const PropertyContext &context);
    // Steps before the modal run, and those after it (tests call them).
    void prepare(const QString &name, const PropertyContext &context);
    bool finish(bool accepted);
    void MBut1Click();
    void TipSupChange();
    // The chosen property: empty for item 0 (all properties) or none.
    QString chosenProperty() const;
    // The items after item 0.
    QStringList propertyLines() const;

    QLabel *NumePrenume = nullptr;
    QLineEdit *CFNr = nullptr, *CereNr = nullptr, *CISeria = nullptr, *CINr = nullptr, *SupPoz = nullptr,
              *TaxaChitNr = nullptr;
    widgets::TDateEdit *CFData = nullptr, *CereData = nullptr, *TaxaChitData = nullptr;
    QComboBox *CITip = nullptr, *TipSup = nullptr, *Serveste = nullptr;
    QCheckBox *ImpRA = nullptr;
    widgets::TNumericF *TimbruVal = nullptr;
    QPushButton *MemoBut = nullptr, *CloseBut = nullptr;
};

} // namespace enforcement::documents
