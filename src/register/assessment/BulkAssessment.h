// The assessment of every taxpayer, locality by locality, with progress
// and a stop flag polled while the town is read, once it is read and after
// each taxpayer. The town's tables are passed over once and indexed by
// taxpayer, each taxpayer's records read again when the pool works him
// out, and written in order by one writer, a batch of taxpayers per
// transaction; a taxpayer whose rows were changed elsewhere since the town
// read is worked out again from the rows under his batch's locks. Taxpayers without ROL are refused and listed, buildings taxed 0
// (use "M" of older data, zone or rank outside the tables) are listed, and
// taxpayers whose locality is not in the list are assessed last instead of
// being passed over.
#pragma once
#include "register/assessment/TaxpayerAssessment.h"
#include <QStringList>
#include <algorithm>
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
    struct Building {
        records::TaxpayerRecord who;
        BuildingIssue building;
    };
    QVector<Building> buildings;

    // "Au fost adaugate la plata <n> ROL-uri si respinse <m> ROL-uri."
    QString summary() const;
    // The summary, then the error that ended the run, the refused taxpayers
    // and the buildings taxed 0 (at most `maxItems` of each, then how many more).
    QString messageText(int maxItems = 30) const;
};

class BulkAssessment {
public:
    // text, position, maximum: the town's read starts at position 0 (of 1,
    // readingText()), then each locality at position 0; each taxpayer
    // advances by one. The stop flag is polled between the pieces of a table
    // being read (TownScan), once the town is read and after each taxpayer.
    using Progress = std::function<void(const QString &text, int position, int maximum)>;
    using StopFlag = std::function<bool()>;

    explicit BulkAssessment(const taxes::AssessmentTariffs &tariffs);
    BulkAssessment();

    // Threads that work the taxpayers out (0, the default: one per core);
    // what is written does not depend on it.
    void setThreads(int threads) { m_threads = threads; }
    // Taxpayers written per transaction; the pool works up to two batches
    // ahead (2000 taxpayers at most).
    void setBatchSize(int taxpayers) { m_batchSize = std::max(1, taxpayers); }

    // Assesses the taxpayers of each locality in list order (ordered by
    // name and ROL), then those of no listed locality.
    BulkReport run(const QStringList &localities, const Progress &progress = {}, const StopFlag &stop = {});

    // The text of the group of taxpayers of no listed locality.
    static QString otherLocalitiesText();
    // The text shown while the town's tables are read.
    static QString readingText();

private:
    TaxpayerAssessment m_assessment;
    int m_threads = 0;
    int m_batchSize = 2500;
};

} // namespace reg
