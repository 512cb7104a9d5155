// The yearly assessment of one taxpayer by its IDGOS ("adaugare la plata"):
// reads the declaration, runs the steps and writes the debt lines, the
// balances and the exempted amounts. The register window and the bulk run
// call it; it needs no window.
#pragma once
#include "register/assessment/AssessmentRun.h"
#include "taxes/AssessmentTariffs.h"
#include <QString>
#include <QVector>
#include <optional>

namespace reg {

enum class AssessStatus { Assessed, RefusedNoRol, NotFound };

struct AssessOutcome {
    AssessStatus status = AssessStatus::NotFound;
    records::TaxpayerRecord who;
    QVector<BuildingIssue> buildingIssues;
    bool assessed() const { return status == AssessStatus::Assessed; }
};

// One taxpayer's assessment worked out in memory, ready to be written.
struct AssessedTaxpayer {
    AssessOutcome outcome;
    AssessmentChanges changes; // empty when refused
};

class TaxpayerAssessment {
public:
    // Tariffs read from the administration settings now.
    TaxpayerAssessment();
    explicit TaxpayerAssessment(const taxes::AssessmentTariffs &tariffs);

    // Assesses the taxpayer. A taxpayer without ROL writes nothing; with
    // `showRefusal` the message box "Adaugare la plata" says so. The tables
    // are locked before the rows are read (AssessmentStore::lockTables);
    // held elsewhere past a short wait, core::RowsBusy and nothing written.
    AssessOutcome AssessTaxpayer(qint64 idgos, bool showRefusal = true);
    // The same for a declaration already read (the bulk run), with the ids
    // taken from `ids` (exactly as many as needed when none is given).
    AssessOutcome AssessDeclaration(const TaxpayerDeclaration &declaration, bool showRefusal = true,
                                    IdSource *ids = nullptr);

    // The assessment over rows in memory, without tables or messages: safe
    // to run on several threads at once.
    AssessedTaxpayer Compute(const TaxpayerDeclaration &declaration, const TaxpayerRows &rows) const;

    const taxes::AssessmentTariffs &tariffs() const { return m_tariffs; }

private:
    taxes::AssessmentTariffs m_tariffs;
    int m_year;
};

// "<NUMEP> nu are trecut ROL-ul si a fost respins."
QString RefusalText(const QString &name);

} // namespace reg
