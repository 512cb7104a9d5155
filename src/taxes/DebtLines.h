// A taxpayer's debt lines (Datorii.dbf) held in memory during one
// assessment: opening a line by (group, text, "A"), setting its amounts by
// the rule that keeps what was collected, and posting or dropping it. The
// changes are written afterwards by the assessment store.
#pragma once
#include "data/records/Datorii.h"
#include "data/records/Gospodar.h"
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <QVector>

namespace taxes {

class DebtLineSet {
public:
    DebtLineSet(const records::TaxpayerRecord &who, int fiscalYear, QVector<records::DebtRow> existing);

    // Positions on the assessed line (group, text, "A"), appending it when
    // missing; sets DINDATA (1 January; an arrears line: 31 December of the
    // previous year, on new lines only). Returns the pending row.
    records::DebtRow &open(bool arrears, const QString &group, const QString &text);
    bool lineExisted() const { return m_existed; }
    records::DebtRow &current() { return m_pending; }
    // Current-year amount: SUMA2 := the amount rounded to whole lei,
    // SUMA := SUMA2 + what was already collected.
    void setCurrentAmount(Currency amount);
    // Stores the pending line, or drops it when its amount, initial arrears
    // and bonus are all 0 and nothing was collected on it.
    void post();
    // Drops the pending change: the line stays as it was read (a new line
    // is not added).
    void cancel();

    // Every line of the taxpayer as it now stands (deleted ones left out).
    QVector<records::DebtRow> rows() const;
    // Changes against the rows read.
    QVector<records::DebtRow> inserted() const;
    QVector<records::DebtRow> updated() const;
    QVector<qint64> deleted() const;

private:
    struct Entry {
        records::DebtRow row;
        records::DebtRow original;
        bool isNew = false;
        bool isDeleted = false;
    };
    records::TaxpayerRecord m_who;
    int m_year;
    QVector<Entry> m_entries;
    int m_index = -1; // entry of the pending line, -1 for a new one
    bool m_existed = false;
    records::DebtRow m_pending;
};

} // namespace taxes
