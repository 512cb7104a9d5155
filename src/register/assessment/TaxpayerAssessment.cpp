// Assessment of one taxpayer: read, run, write.
#include "register/assessment/TaxpayerAssessment.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "register/assessment/AssessmentStore.h"
#include "register/assessment/Declaration.h"
#include "platform/db/Engine.h"
#include "taxes/TariffsFromSettings.h"

namespace reg {

// Assesses one taxpayer in three stages: declaration and stored rows are read, Compute works out
// the changes in memory, and the store writes them in one transaction. AssessTaxpayer only adds
// the reading of the declaration and passes it on to AssessDeclaration. Tariffs and year are fixed
// at construction, so one object applies the same ones to each call.
QString RefusalText(const QString &name) { return name + QStringLiteral(" nu are trecut ROL-ul si a fost respins."); }

TaxpayerAssessment::TaxpayerAssessment() : TaxpayerAssessment(taxes::AssessmentTariffsFromSettings()) {}

TaxpayerAssessment::TaxpayerAssessment(const taxes::AssessmentTariffs &tariffs)
    : m_tariffs(tariffs), m_year(core::FiscalYear.toInt())
{
}

AssessOutcome TaxpayerAssessment::AssessTaxpayer(qint64 idgos, bool showRefusal)
{
    TaxpayerDeclaration d;
    AssessOutcome out;
    // The untouched outcome still has its default status, NotFound.
    if (!DeclarationReader::read(idgos, d)) return out;
    return AssessDeclaration(d, showRefusal);
}

AssessedTaxpayer TaxpayerAssessment::Compute(const TaxpayerDeclaration &d, const TaxpayerRows &rows) const
{
    AssessedTaxpayer out;
    out.outcome.who = d.who;
    // A ROL of blanks counts as missing; the changes then stay empty.
    if (d.who.rol.trimmed().isEmpty()) {
        out.outcome.status = AssessStatus::RefusedNoRol;
        return out;
    }
    AssessmentRun run(d, m_tariffs, rows.debtLines, rows.balances, m_year);
    run.run();
    out.changes = AssessmentChanges(d.who.idgos, run.lines(), run.balances(), rows, run.exemption());
    out.outcome.status = AssessStatus::Assessed;
    out.outcome.buildingIssues = run.buildingIssues();
    return out;
}

AssessOutcome TaxpayerAssessment::AssessDeclaration(const TaxpayerDeclaration &d, bool showRefusal, IdSource *ids)
{
    if (d.who.rol.trimmed().isEmpty()) {
        if (showRefusal)
            TErori::ShowMessageBox(QStringLiteral("Adaugare la plata"), RefusalText(d.who.numep), MsgKind::Warning,
                                   MsgButton::OK);
        // Without a ROL Compute returns before it uses the rows, so empty ones do and no table is
        // locked.
        return Compute(d, {}).outcome;
    }
    // The rows read are held until the write: nothing lands in between.
    db::Engine::Transaction tx(db::Engine::global());
    AssessmentStore::lockTables();
    AssessedTaxpayer a = Compute(d, AssessmentStore::readRows(d.who.idgos));
    IdSource exact;
    // An exception up to here skips the commit below.
    AssessmentStore::write(a.changes, ids ? *ids : exact);
    tx.commit();
    return a.outcome;
}

} // namespace reg
