// The fiscal certificate of the payment window's taxpayer: the pairs of
// CFiscal4.rtf / CFiscalPJ.rtf, the property texts, the amounts table from
// the window's three lists with its total, and the agricultural register's
// parcels inserted as an RTF table between two passes.
#pragma once
#include "data/records/Gospodar.h"
#include "enforcement/documents/certificate/CertificateProperties.h"
#include "taxes/AmountsDue.h"
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace enforcement::documents {

// What the details dialog hands over.
struct CertificateDetailsValues {
    QString cfNr, cereNr, ciTip, ciSeria, ciNr, supPoz, serveste, taxa, chitNr;
    QDate cfData, cereData, chitData;
    QString chosenProperty;    // empty: all properties
    QStringList propertyLines; // the dialog's lines after item 0
    bool fromRegister = false; // ImpRA
};

struct CertificateInput {
    records::TaxpayerRecord taxpayer;
    QString locality; // the payment window's LocCombo
    QVector<taxes::MainTaxDue> ti;
    QVector<taxes::DebitDue> td;
    QVector<taxes::FeeDue> tt;
    CertificateDetailsValues details;
    QString registerFolder; // CaleRA
};

// One line of the amounts table.
struct CertificateAmountLine {
    QString den, c, r, m, t;
};

// "[DL]": "persoana juridica", or by the personal code's sex rule.
QString CertificateAddressing(bool isPerson, const QString &cnp);
// The lines of Ti, then Td, then Tt, and their total in lei.
QVector<CertificateAmountLine> CertificateAmountLines(const CertificateInput &in, qint64 *total);
// The highest n with ".Den" + n + "." in a template's text (any case).
int TemplateAmountRows(const QByteArray &templateText);
// A parcel's surface: (SUPIN + SUPEX) rounded to whole m², in ha, shortest form.
QString ParcelSurface(double supin, double supex);
QString ParcelCategory(int categ);
// The RTF table of `parcels` rows with " [L<i>C<j>]" cells.
QString ParcelTable(int parcels);

// Writes the certificate and opens it; the file written, or empty when a
// message said why not.
QString MakeFiscalCertificate(const CertificateInput &in, const PropertyContext &context);

} // namespace enforcement::documents
