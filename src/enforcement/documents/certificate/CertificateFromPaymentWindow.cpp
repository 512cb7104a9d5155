// The certificate run from the payment window.
#include "enforcement/documents/certificate/CertificateFromPaymentWindow.h"
#include "collections/payment/PaymentWindowView.h"
#include "enforcement/documents/certificate/CertificateDetails.h"
#include "enforcement/documents/certificate/TCFiscDet.h"
#include "taxes/TariffsFromSettings.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace enforcement::documents {

// Carries the payment window's taxpayer through the details dialog to a finished fiscal
// certificate. A context of identity, person type, land zones and building rates is built first
// and serves both the dialog and the certificate, so both work from the same rates. After
// confirmation the dialog's fields and the window's lists are copied into plain values, and the
// certificate is made from those.
PropertyContext CertificateContext(const records::TaxpayerRecord &t)
{
    PropertyContext c;
    c.idgos = t.idgos;
    c.personType = t.tip.trimmed();
    c.isPerson = c.personType == QLatin1String("FIZICA");
    c.zones = taxes::LandZoneTextsFromSettings();
    c.rates = taxes::BuildingTaxRatesFromSettings();
    return c;
}

CertificateDetailsValues DetailsFrom(const TCFiscDet &d)
{
    // The values are read straight from the controls, so this must run after the dialog is
    // confirmed and before it is filled for another use.
    CertificateDetailsValues v;
    v.cfNr = d.CFNr->text();
    v.cfData = d.CFData->date();
    v.cereNr = d.CereNr->text();
    v.cereData = d.CereData->date();
    v.ciTip = d.CITip->currentText();
    v.ciSeria = d.CISeria->text();
    v.ciNr = d.CINr->text();
    v.supPoz = d.SupPoz->text();
    v.serveste = d.Serveste->currentText();
    v.taxa = d.TimbruVal->text();
    v.chitNr = d.TaxaChitNr->text();
    v.chitData = d.TaxaChitData->date();
    v.chosenProperty = d.chosenProperty();
    v.propertyLines = d.propertyLines();
    v.fromRegister = d.ImpRA->isChecked();
    return v;
}

CertificateInput CertificateInputFrom(const collections::PaymentWindowView &view, const TCFiscDet &dialog)
{
    CertificateInput in;
    // Without an open taxpayer this yields a default record, not a failure; the button's path has
    // already ruled that case out.
    in.taxpayer = view.AOm().value_or(records::TaxpayerRecord{});
    in.locality = view.Labels().locCombo;
    in.ti = view.Ti();
    in.td = view.Td();
    in.tt = view.Tt();
    in.details = DetailsFrom(dialog);
    in.registerFolder = CertificateDetails::RegisterFolder();
    return in;
}

QString CertificatFiscalP(collections::PaymentWindowView &view, TCFiscDet &dialog)
{
    const auto taxpayer = view.AOm();
    if (!taxpayer) return {};
    const PropertyContext context = CertificateContext(*taxpayer);
    // Set before the dialog opens, so the locality is only a starting value: whatever the field
    // holds at confirmation is what reaches the certificate.
    dialog.SupPoz->setText(view.Labels().locCombo);
    // A cancelled dialog returns an empty string, the same result as when no taxpayer is open.
    if (!dialog.Execute(view.Labels().numePL, context)) return {};
    return MakeFiscalCertificate(CertificateInputFrom(view, dialog), context);
}

} // namespace enforcement::documents
