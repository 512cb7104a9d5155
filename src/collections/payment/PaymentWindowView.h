// What the notices, summonses, garnishments and the fiscal certificate
// read of the payment window while it is open for a taxpayer: the
// taxpayer's row, the labels as shown, the calculation date and the three
// lists of amounts due, and the summons detail made from them. The payment
// window implements it over its lists in memory; tests implement it over
// fixtures. The open window is reachable through
// current() for the actions it runs through the dispatch table.
#pragma once
#include "data/records/Gospodar.h"
#include "taxes/AmountsDue.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace collections {

// The labels of the window's upper panel, as shown.
struct PaymentWindowLabels {
    QString numePL;   // name
    QString cnpL;     // personal or fiscal code
    QString rolL;     // roll number
    QString locCombo; // locality
    QString adresaL;  // street and address
    QString tipPersL; // "FIZICA" or "JURIDICA"
};

class PaymentWindowView {
public:
    virtual ~PaymentWindowView() = default;

    // AOm: the taxpayer's Gospodar.dbf row (IDGOS, SATUL, ROL, NUMEP, CNP,
    // STRADA, ADRESA, TIP and the rest); empty when none is open.
    virtual std::optional<records::TaxpayerRecord> AOm() const = 0;
    virtual PaymentWindowLabels Labels() const = 0;
    // The calculation date the lists hold.
    virtual QDate LaData() const = 0;
    // Ti: the main taxes (GRUPA, CUR1, RAM1, MAJOR1 and the rest), Tt: the
    // fees and fines (GRUPA, CUR1, REST1), Td: the in-year debits (GRUPA,
    // SUMAC, MAJOR), first row to last.
    virtual QVector<taxes::MainTaxDue> Ti() const = 0;
    virtual QVector<taxes::FeeDue> Tt() const = 0;
    virtual QVector<taxes::DebitDue> Td() const = 0;
    // Creates at `tablePath` a table of the SomDet.dbf layout with the
    // taxpayer's amounts due at LaData from the lists (per main tax an
    // arrears row dated 31.12 of the year before and a row per instalment;
    // a row per fee or fine with its DOCJUS; no in-year debits; IDSOM left
    // empty) and returns the sum of RAMASITA + CURENT + ACCESORII in lei.
    virtual qint64 FillSummonsDetail(const QString &tablePath) = 0;

    // The payment window open now, or nullptr.
    static PaymentWindowView *current();

    // Makes a view the current one for its lifetime (the window while it is
    // shown; a test's fixture).
    class Open {
    public:
        explicit Open(PaymentWindowView &view);
        ~Open();
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;
    private:
        PaymentWindowView *m_previous;
    };
};

} // namespace collections
