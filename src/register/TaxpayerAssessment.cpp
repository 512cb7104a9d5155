// Assessment of one taxpayer: read, run, write.
#include "register/TaxpayerAssessment.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "register/AssessmentStore.h"
#include "register/Declaration.h"
#include "taxes/TariffsFromSettings.h"

namespace reg {

QString RefusalText(const QString &name)
{
    return name + QStringLiteral(" nu are trecut ROL-ul si a fost respins.");
}

TaxpayerAssessment::TaxpayerAssessment() : TaxpayerAssessment(taxes::AssessmentTariffsFromSettings()) {}

TaxpayerAssessment::TaxpayerAssessment(const taxes::AssessmentTariffs &tariffs)
    : m_tariffs(tariffs), m_year(core::FiscalYear.toInt())
{
}

AssessOutcome TaxpayerAssessment::AssessTaxpayer(qint64 idgos, bool showRefusal)
{
    TaxpayerDeclaration d;
    AssessOutcome out;
    if (!DeclarationReader::read(idgos, d)) return out;
    return AssessDeclaration(d, showRefusal);
}

AssessOutcome TaxpayerAssessment::AssessDeclaration(const TaxpayerDeclaration &d, bool showRefusal, IdSource *ids)
{
    AssessOutcome out;
    out.who = d.who;
    if (d.who.rol.trimmed().isEmpty()) {
        out.status = AssessStatus::RefusedNoRol;
        if (showRefusal)
            TErori::ShowMessageBox(QStringLiteral("Adaugare la plata"), RefusalText(d.who.numep), MsgKind::Warning,
                                   MsgButton::OK);
        return out;
    }
    const qint64 id = d.who.idgos;
    AssessmentRun run(d, m_tariffs, AssessmentStore::readDebtLines(id), AssessmentStore::readBalances(id),
                      AssessmentStore::readReceiptSums(id), m_year);
    run.run();
    IdSource exact;
    AssessmentStore::write(id, run.lines(), run.balances(), AssessmentStore::readExemptions(id), run.exemption(),
                           ids ? *ids : exact);
    out.status = AssessStatus::Assessed;
    out.buildingIssues = run.buildingIssues();
    return out;
}

} // namespace reg
