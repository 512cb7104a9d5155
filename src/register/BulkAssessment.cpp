// The bulk run of the yearly assessment.
#include "register/BulkAssessment.h"
#include "core/AppState.h"
#include <QHash>
#include <QSet>
#include <exception>

namespace reg {

QString BulkReport::summary() const
{
    return QStringLiteral("Au fost adaugate la plata %1 ROL-uri si respinse %2 ROL-uri.").arg(assessed).arg(refused);
}

QString BulkReport::messageText(int maxItems) const
{
    QString text = summary();
    const QString br = core::LineBreak;
    if (!error.isEmpty())
        text += br + br + QStringLiteral("Oprit din cauza unei erori la ROL %1, %2:").arg(failedAt.rol, failedAt.numep)
            + br + error;
    if (!refusedTaxpayers.isEmpty()) {
        text += br + br + QStringLiteral("Respinse (fara ROL):");
        for (int i = 0; i < refusedTaxpayers.size() && i < maxItems; ++i) {
            const records::TaxpayerRecord &w = refusedTaxpayers[i];
            text += br + QStringLiteral("  - ") + w.numep
                + (w.satul.isEmpty() ? QString() : QStringLiteral(" (") + w.satul + QStringLiteral(")"));
        }
        if (refusedTaxpayers.size() > maxItems)
            text += br + QStringLiteral("  ... si inca %1").arg(refusedTaxpayers.size() - maxItems);
    }
    if (!buildings.isEmpty()) {
        text += br + br + QStringLiteral("Cladiri impozitate cu 0 (de verificat):");
        for (int i = 0; i < buildings.size() && i < maxItems; ++i) {
            const Building &b = buildings[i];
            const QString why = b.building.issue == taxes::BuildingTaxIssue::UnknownKind
                ? QStringLiteral("tip cladire necunoscut")
                : QStringLiteral("zona sau rang in afara tabelelor");
            text += br + QStringLiteral("  - ROL %1, %2, cladirea ID %3").arg(b.who.rol, b.who.numep).arg(b.building.idmanual)
                + (b.building.adresa.isEmpty() ? QString() : QStringLiteral(", ") + b.building.adresa)
                + QStringLiteral(": ") + why;
        }
        if (buildings.size() > maxItems)
            text += br + QStringLiteral("  ... si inca %1").arg(buildings.size() - maxItems);
    }
    return text;
}

BulkAssessment::BulkAssessment(const taxes::AssessmentTariffs &tariffs) : m_assessment(tariffs) {}
BulkAssessment::BulkAssessment() : m_assessment() {}

QString BulkAssessment::otherLocalitiesText()
{
    return QStringLiteral("(alte localitati)");
}

BulkReport BulkAssessment::run(const QStringList &localities, const Progress &progress, const StopFlag &stop)
{
    // The register, ordered as the register window lists it.
    QVector<TaxpayerDeclaration> all = DeclarationReader::readRegister();
    {
        QHash<qint64, TaxpayerDeclaration *> byId;
        byId.reserve(all.size());
        for (TaxpayerDeclaration &d : all)
            if (!byId.contains(d.who.idgos)) byId.insert(d.who.idgos, &d);
        DeclarationReader::readAllPages(byId);
        // A taxpayer id written twice gets the same pages as the first.
        for (TaxpayerDeclaration &d : all) {
            const TaxpayerDeclaration *first = byId.value(d.who.idgos);
            if (first == &d) continue;
            d.pag1 = first->pag1; d.pag4 = first->pag4; d.pag5 = first->pag5;
            d.pag6 = first->pag6; d.pag7 = first->pag7; d.pag8 = first->pag8;
            d.buildings = first->buildings;
        }
    }
    QHash<QString, QVector<int>> byLocality;
    for (int i = 0; i < all.size(); ++i) byLocality[all[i].who.satul].append(i);

    QVector<QPair<QString, QVector<int>>> groups;
    QSet<QString> listed;
    for (const QString &loc : localities) {
        if (listed.contains(loc)) continue;
        listed.insert(loc);
        groups.append({loc, byLocality.value(loc)});
    }
    // Taxpayers whose locality is not in the list are assessed too.
    QVector<int> others;
    for (int i = 0; i < all.size(); ++i)
        if (!listed.contains(all[i].who.satul)) others.append(i);
    if (!others.isEmpty()) groups.append({otherLocalitiesText(), others});

    BulkReport report;
    IdSource ids(512);   // unused ids go back to the counters at the end
    for (const auto &[locality, members] : groups) {
        const int count = int(members.size());
        report.lastLocality = locality;
        if (progress) progress(QStringLiteral("Adaugare ") + locality, 0, count);
        for (int k = 0; k < count; ++k) {
            TaxpayerDeclaration &d = all[members[k]];
            AssessOutcome o;
            try {
                o = m_assessment.AssessDeclaration(d, false, &ids);
            } catch (const std::exception &e) {
                report.error = QString::fromUtf8(e.what());
                report.failedAt = d.who;
                return report;
            }
            d = TaxpayerDeclaration();   // pages are not kept once assessed
            if (o.assessed()) {
                ++report.assessed;
                for (const BuildingIssue &b : o.buildingIssues) report.buildings.append({o.who, b});
            } else {
                ++report.refused;
                report.refusedTaxpayers.append(o.who);
            }
            if (progress)
                progress(QStringLiteral("Adaugare %1 %2 / %3").arg(locality).arg(k + 1).arg(count), k + 1, count);
            if (stop && stop()) {
                report.stopped = true;
                return report;
            }
        }
    }
    return report;
}

} // namespace reg
