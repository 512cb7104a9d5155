// A taxpayer's debt lines (Datorii.dbf) held in memory during one
// assessment: opening a line by (group, text, "A"), setting its amounts by
// the rule that keeps what was collected, and posting or dropping it. The
// changes are written afterwards by the assessment store.
#pragma once
#include "platform/Currency.h"
#include <QDate>
#include <QString>
#include <QVector>

namespace taxes {

struct DebtRow {
    qint64 iddat = 0;
    qint64 idgos = 0;
    QDate dindata;
    QString satul, rol, grupa, denum, docjus;
    bool hasNr = false;
    qint64 nr = 0;
    qint64 suma = 0, rest = 0, reduc = 0;
    QString um;
    Currency cant;
    qint64 reducp = 0, scutit = 0;
    QString tip;
    qint64 suma2 = 0, restini = 0;

    // Something was collected on the line.
    bool collected() const { return suma != suma2 || rest != restini; }
    bool sameStoredValues(const DebtRow &o) const;
};

struct TaxpayerIdentity {
    qint64 idgos = 0;
    QString satul, rol, numep, cnp, tip;
};

class DebtLineSet {
public:
    DebtLineSet(const TaxpayerIdentity &who, int fiscalYear, QVector<DebtRow> existing);

    // Positions on the assessed line (group, text, "A"), appending it when
    // missing; sets DINDATA (1 January; an arrears line: 31 December of the
    // previous year, on new lines only). Returns the pending row.
    DebtRow &open(bool arrears, const QString &group, const QString &text);
    bool lineExisted() const { return m_existed; }
    DebtRow &current() { return m_pending; }
    // Current-year amount: SUMA2 := the amount rounded to whole lei,
    // SUMA := SUMA2 + what was already collected.
    void setCurrentAmount(Currency amount);
    // Stores the pending line, or drops it when its amount, initial arrears
    // and bonus are all 0 and nothing was collected on it.
    void post();

    // Every line of the taxpayer as it now stands (deleted ones left out).
    QVector<DebtRow> rows() const;
    // Changes against the rows read.
    QVector<DebtRow> inserted() const;
    QVector<DebtRow> updated() const;
    QVector<qint64> deleted() const;

private:
    struct Entry {
        DebtRow row;
        DebtRow original;
        bool isNew = false;
        bool isDeleted = false;
    };
    TaxpayerIdentity m_who;
    int m_year;
    QVector<Entry> m_entries;
    int m_index = -1;          // entry of the pending line, -1 for a new one
    bool m_existed = false;
    DebtRow m_pending;
};

} // namespace taxes
