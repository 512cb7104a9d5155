// The assessment of every taxpayer, locality by locality, with progress
// and a stop flag polled after each taxpayer. Taxpayers without ROL are
// refused and listed, buildings taxed 0 (use "M" of older data, zone or
// rank outside the tables) are listed, and taxpayers whose locality is not
// in the list are assessed last instead of being passed over.
#pragma once
#include "register/TaxpayerAssessment.h"
#include <QStringList>
#include <functional>

namespace reg {

struct BulkReport {
    int assessed = 0;
    int refused = 0;
    bool stopped = false;
    // The last locality processed (the register list stays filtered on it).
    QString lastLocality;
    // An error of the tables ends the run at that taxpayer (whose own
    // writes are undone); what was assessed before stays.
    QString error;
    records::TaxpayerRecord failedAt;
    QVector<records::TaxpayerRecord> refusedTaxpayers;
    struct Building { records::TaxpayerRecord who; BuildingIssue building; };
    QVector<Building> buildings;

    // "Au fost adaugate la plata <n> ROL-uri si respinse <m> ROL-uri."
    QString summary() const;
    // The summary, then the error that ended the run, the refused taxpayers
    // and the buildings taxed 0 (at most `maxItems` of each, then how many more).
    QString messageText(int maxItems = 30) const;
};

class BulkAssessment {
public:
    // text, position, maximum: a locality starts at position 0; each
    // taxpayer advances by one.
    using Progress = std::function<void(const QString &text, int position, int maximum)>;
    using StopFlag = std::function<bool()>;

    explicit BulkAssessment(const taxes::AssessmentTariffs &tariffs);
    BulkAssessment();

    // Assesses the taxpayers of each locality in list order (ordered by
    // name and ROL), then those of no listed locality.
    BulkReport run(const QStringList &localities, const Progress &progress = {}, const StopFlag &stop = {});

    // The text of the group of taxpayers of no listed locality.
    static QString otherLocalitiesText();

private:
    TaxpayerAssessment m_assessment;
};

} // namespace reg
