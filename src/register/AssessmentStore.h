// Reading and writing what the assessment changes: the taxpayer's lines of
// Datorii.dbf, its rows of SoldCalc.dbf and ScVeterani.dbf, and its receipt
// sums of Chitante.dbf. New ids come from the counters IDDAT, IDRES and
// IDSCUT; one taxpayer's writes form one engine transaction.
#pragma once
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

// The exempted amounts in whole lei.
struct ExemptionRow {
    qint64 idscut = 0;
    qint64 idgos = 0;
    qint64 scclad = 0, sccc = 0, scti = 0, scauto = 0, scte = 0;
    qint64 total() const { return scclad + sccc + scti + scauto + scte; }
    bool sameAmounts(const ExemptionRow &o) const
    {
        return scclad == o.scclad && sccc == o.sccc && scti == o.scti && scauto == o.scauto && scte == o.scte;
    }
};

class AssessmentStore {
public:
    static QVector<taxes::DebtRow> readDebtLines(qint64 idgos);
    static QVector<taxes::BalanceRow> readBalances(qint64 idgos);
    static QVector<ExemptionRow> readExemptions(qint64 idgos);
    // Sums of the taxpayer's receipt lines by main group.
    static QHash<QString, taxes::ReceiptSums> readReceiptSums(qint64 idgos);

    // Writes the changes in one transaction: deleted, updated and new debt
    // lines, new and changed balance rows, and the exemption row (the old
    // rows deleted; kept as they are when the amounts did not change).
    static void write(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                      const QVector<ExemptionRow> &oldExemptions, const ExemptionRow &exemption,
                      IdSource &ids);
};

} // namespace reg
