// The payment window's "Certificat Fiscal": the details dialog for the
// window's taxpayer, then the certificate from the window's lists.
#pragma once
#include "enforcement/documents/certificate/FiscalCertificate.h"

namespace collections {
class PaymentWindowView;
}

namespace enforcement::documents {

class TCFiscDet;

PropertyContext CertificateContext(const records::TaxpayerRecord &taxpayer);
// The dialog's values after "Am ales".
CertificateDetailsValues DetailsFrom(const TCFiscDet &dialog);
CertificateInput CertificateInputFrom(const collections::PaymentWindowView &view, const TCFiscDet &dialog);
// The whole button: nothing when no taxpayer is open or the dialog is
// cancelled; the certificate written, or empty.
QString CertificatFiscalP(collections::PaymentWindowView &view, TCFiscDet &dialog);

} // namespace enforcement::documents
