// The property XML for the national tax agency, built without a window from
// the tables of a data folder. The file:
//   <?xml version="1.0" encoding="UTF-8"?>, CR LF line ends, UTF-8 text;
//   root Patrimoniu in "mfp:anaf:patrimoniu:v1" with the header attributes
//   Cui_primarie, Data_raportarii, nume_declar, prenume_declar,
//   functie_declar and totalPlata_A (the number of elements below);
//   then every Auto, every Teren (one per taxpayer with land), every Cladire,
//   each of Registru, Date_auto / Date_teren / Date_cladire and Proprietar.
// Every start tag, attribute and "/>" stands on a line of its own; every
// attribute value is escaped once. Taxpayers without a personal or fiscal
// code are left out and listed, and so are vehicles of a type not in the
// list, and taxpayers with a character XML forbids in a value (left out of
// the value).
#pragma once
#include "taxes/BuildingTax.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace admin {

struct PropertyXmlInput {
    QString dataFolder;
    QString cui, county, locality;  // CUILab, JudetulLab, LocalitateaLab
    QStringList outsideZones;       // TEZ1..TEZ5: zone letters of Pag1's A..E
    QStringList insideZones;        // TIZ1..TIZ6: zone letters of Pag4's A..F
    QString nume, prenume, functie; // the declarant
    QDate today;
    int fiscalYear = 2022;
    taxes::BuildingTaxRates rates;
};

struct PropertyXmlOutput {
    QStringList lines;      // the file's lines
    int itemCount = 0;      // Auto + Teren + Cladire
    QStringList errors;     // the error list, with its opening lines
    bool hasErrors() const; // more than the opening lines
};

// Told each section's caption and the number of its rows, then each row.
struct PropertyXmlProgress {
    std::function<void(const QString &caption, int rows)> section;
    std::function<void()> row;
};

PropertyXmlOutput BuildPropertyXml(const PropertyXmlInput &in, const PropertyXmlProgress &progress = {});

// The lines joined by CR LF (a last CR LF too), as UTF-8.
QByteArray PropertyXmlBytes(const QStringList &lines);

// A value as it stands between double quotes: & < > " ' as entities, tab,
// LF and CR as character references, and the characters XML 1.0 forbids
// (the other controls, U+FFFE, U+FFFF, a lone surrogate) left out, which
// sets *dropped.
QString XmlAttributeText(const QString &value, bool *dropped = nullptr);

} // namespace admin
