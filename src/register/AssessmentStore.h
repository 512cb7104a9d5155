// Reading and writing what the assessment changes: the taxpayer's lines of
// Datorii.dbf, its rows of SoldCalc.dbf and ScVeterani.dbf, and its receipt
// sums of Chitante.dbf. New ids come from the counters IDDAT, IDRES and
// IDSCUT; one taxpayer's writes form one engine transaction.
#pragma once
#include "data/records/ScVeterani.h"
#include "taxes/Balances.h"
#include "taxes/DebtLines.h"
#include <QHash>
#include <QVector>

namespace reg {

// Takes `count` consecutive values of a counter of section SERVER in one
// locked step and returns the first (the counter then holds first + count).
qint64 TakeCounterValues(const QString &key, int count);

// Ids of the counters IDDAT, IDRES and IDSCUT for a run. With a block size
// above 1 it takes that many at a time (the bulk run) and gives back what
// is left unused when it goes, if nobody took ids since.
class IdSource {
public:
    explicit IdSource(int blockSize = 1) : m_block(blockSize) {}
    ~IdSource();
    IdSource(const IdSource &) = delete;
    IdSource &operator=(const IdSource &) = delete;
    // The first of `count` consecutive new ids.
    qint64 take(const QString &key, int count);
private:
    struct Range { qint64 next = 0, end = 0; };
    int m_block;
    QHash<QString, Range> m_ranges;
};

class AssessmentStore {
public:
    static QVector<records::DebtRow> readDebtLines(qint64 idgos);
    static QVector<records::BalanceRow> readBalances(qint64 idgos);
    static QVector<records::ExemptionRow> readExemptions(qint64 idgos);
    // Sums of the taxpayer's receipt lines by main group.
    static QHash<QString, taxes::ReceiptSums> readReceiptSums(qint64 idgos);

    // Writes the changes in one transaction: deleted, updated and new debt
    // lines, new and changed balance rows, and the exemption row (the old
    // rows deleted; kept as they are when the amounts did not change).
    static void write(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                      const QVector<records::ExemptionRow> &oldExemptions,
                      const records::ExemptionRow &exemption,
                      IdSource &ids);
};

} // namespace reg
