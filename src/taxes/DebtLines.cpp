// Debt lines of one taxpayer during an assessment.
#include "taxes/DebtLines.h"
#include "core/Computation.h"

namespace taxes {

using records::DebtRow;

// Keeps each line read beside an untouched copy and changes one line at a time through a pending
// row. open() finds or prepares that row, the caller and setCurrentAmount() fill it, and post()
// stores it or cancel() gives it up; each post() needs its own open(). Opening another line first
// loses the pending changes. inserted(), updated() and deleted() then sort the entries into what
// has to be written.
DebtLineSet::DebtLineSet(const records::TaxpayerRecord &who, int fiscalYear, QVector<DebtRow> existing)
    : m_who(who), m_year(fiscalYear)
{
    m_entries.reserve(existing.size() + 16);
    for (DebtRow &r : existing) m_entries.append({r, r, false, false});
}

DebtRow &DebtLineSet::open(bool arrears, const QString &group, const QString &text)
{
    m_index = -1;
    // Deleted entries are passed over, so opening a line again after it was dropped starts a fresh
    // one: the old id stays in deleted() and the new row goes to inserted().
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (!e.isDeleted && e.row.tip == QLatin1String("A") && e.row.grupa == group && e.row.denum == text) {
            m_index = i;
            break;
        }
    }
    m_existed = m_index >= 0;
    if (m_existed) {
        m_pending = m_entries[m_index].row;
        m_pending.satul = m_who.satul;
    } else {
        m_pending = DebtRow();
        m_pending.idgos = m_who.idgos;
        m_pending.satul = m_who.satul;
        m_pending.rol = m_who.rol;
        m_pending.tip = QStringLiteral("A");
        m_pending.grupa = group;
        m_pending.denum = text;
    }
    if (!arrears) m_pending.dindata = QDate(m_year, 1, 1);
    else if (!m_existed) m_pending.dindata = QDate(m_year - 1, 12, 31);
    return m_pending;
}

void DebtLineSet::setCurrentAmount(Currency amount)
{
    const qint64 lei = core::RoundHalfAway(amount);
    // SUMA - SUMA2 is minus what was collected, so SUMA must be set before SUMA2 is overwritten.
    // With SUMA2 100 and SUMA 30, a new amount of 120 gives SUMA 50.
    m_pending.suma = lei + (m_pending.suma - m_pending.suma2);
    m_pending.suma2 = lei;
}

void DebtLineSet::post()
{
    const DebtRow &p = m_pending;
    // A line whose tax became 0 goes, unless something was collected on it:
    // its collected part (and the receipt that holds it) must not vanish.
    const bool drop = p.suma2 == 0 && p.restini == 0 && p.reduc == 0 && !p.collected();
    // A dropped entry is only flagged, because deleted() still needs its id. A new line that
    // becomes 0 is simply not added.
    if (drop) {
        if (m_existed) m_entries[m_index].isDeleted = true;
    } else if (m_existed) {
        m_entries[m_index].row = p;
    } else {
        m_entries.append({p, p, true, false});
    }
    m_index = -1;
    m_existed = false;
}

void DebtLineSet::cancel()
{
    m_index = -1;
    m_existed = false;
}

QVector<DebtRow> DebtLineSet::rows() const
{
    QVector<DebtRow> out;
    for (const Entry &e : m_entries)
        if (!e.isDeleted) out.append(e.row);
    return out;
}

QVector<DebtRow> DebtLineSet::inserted() const
{
    QVector<DebtRow> out;
    for (const Entry &e : m_entries)
        if (e.isNew && !e.isDeleted) out.append(e.row);
    return out;
}

QVector<DebtRow> DebtLineSet::updated() const
{
    QVector<DebtRow> out;
    // A line posted again with the same stored values is left out, so it causes no write.
    for (const Entry &e : m_entries)
        if (!e.isNew && !e.isDeleted && !e.row.sameStoredValues(e.original)) out.append(e.row);
    return out;
}

QVector<qint64> DebtLineSet::deleted() const
{
    QVector<qint64> out;
    for (const Entry &e : m_entries)
        if (!e.isNew && e.isDeleted) out.append(e.row.iddat);
    return out;
}

} // namespace taxes
