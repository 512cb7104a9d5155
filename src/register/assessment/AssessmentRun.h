// One run of the yearly assessment over a taxpayer's declaration: the steps
// for land outside, buildings, land inside and yards, vehicles, unregistered
// vehicles, other fees and fee arrears write the debt lines; the opening
// balances and the recomputation write the balance rows; the exempted
// totals make the exemption row. Works on rows in memory, without tables.
#pragma once
#include "register/assessment/AssessmentStore.h"
#include "taxes/AssessmentTariffs.h"
#include "taxes/Balances.h"
#include "register/assessment/Declaration.h"
#include "taxes/DebtLines.h"
#include <QHash>
#include <optional>

namespace reg {

// A building the run taxed 0 because its row cannot be taxed.
struct BuildingIssue {
    qint64 idclad = 0;
    qint64 idmanual = 0;
    QString adresa;
    taxes::BuildingTaxIssue issue = taxes::BuildingTaxIssue::None;
};

class AssessmentRun {
public:
    AssessmentRun(const TaxpayerDeclaration &declaration, const taxes::AssessmentTariffs &tariffs,
                  QVector<records::DebtRow> debtLines, QVector<records::BalanceRow> balances, int fiscalYear);

    // All steps in their order.
    void run();

    void AssessLandExtravilan();
    void AssessBuildings();
    void AssessLandIntravilan();
    void AssessVehicles();
    void AssessUnregisteredVehicles();
    void AssessOtherTaxes();
    void AssessOpeningArrears();
    void SetOpeningBalances();
    void ComputeBalances();

    const taxes::DebtLineSet &lines() const { return m_lines; }
    const taxes::BalanceSet &balances() const { return m_balances; }
    records::ExemptionRow exemption() const;
    const QVector<BuildingIssue> &buildingIssues() const { return m_buildingIssues; }

private:
    // Exemption, amount and bonus of a land or building line (whole lei).
    // The group and text of these lines are the steps' own texts, kept for
    // the whole program (the lines keep views of them).
    void wholeLeiLine(const QString &group, const QString &text, qint64 amount, qint64 percent, Currency bonusPercent,
                      const QString &um, Currency quantity, qint64 &exemptedTotal, bool addToTotal);
    void vehicleLine(const QString &text, Currency amount, const QString &um, Currency quantity);
    void lineBonus(Currency percent, qint64 bonus);

    const TaxpayerDeclaration &m_d;
    const taxes::AssessmentTariffs &m_t;
    taxes::DebtLineSet m_lines;
    taxes::BalanceSet m_balances;
    int m_year;
    qint64 m_exBuildings = 0, m_exYards = 0, m_exInside = 0, m_exVehicles = 0, m_exOutside = 0;
    QVector<BuildingIssue> m_buildingIssues;
};

} // namespace reg
