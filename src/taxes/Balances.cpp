// Balance rows of one taxpayer during an assessment.
#include "taxes/Balances.h"
#include "core/AppState.h"
#include "taxes/AssessmentMoney.h"
#include <QStringList>

namespace taxes {

using records::BalanceRow;
using records::DebtRow;

const QStringList &MainTaxGroups()
{
    static const QStringList groups = core::TaxKindNames.mid(0, 4);
    return groups;
}

QHash<QString, ReceiptSums> SumReceipts(const QVector<records::ReceiptRow> &lines)
{
    QHash<QString, ReceiptSums> out;
    for (const records::ReceiptRow &l : lines) AddReceipt(out, l);
    return out;
}

void AddReceipt(QHash<QString, ReceiptSums> &sums, const records::ReceiptRow &l)
{
    if (!MainTaxGroups().contains(l.grupa)) return;
    ReceiptSums &s = sums[l.grupa];
    s.rest += l.restanta;
    s.majorRest += l.majorest;
    s.depozit += l.depozit;
    s.curent += l.curent;
    s.major += l.major;
}

BalanceSet::BalanceSet(const records::TaxpayerRecord &who, QVector<BalanceRow> existing) : m_who(who)
{
    for (BalanceRow &r : existing) m_entries.append({r, r, false});
}

int BalanceSet::find(const QString &group) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].row.grupa == group) return i;
    return -1;
}

void BalanceSet::setOpening(const OpeningBalance &o)
{
    const int i = find(o.group);
    if (i >= 0) {
        for (const Entry &e : m_entries)
            if (e.row.grupa == o.group && e.row.tip == QLatin1String("A")) return;
        BalanceRow &r = m_entries[i].row;
        r.datori = o.arrears;
        r.depozi = o.credit;
        r.majori = o.increases;
        return;
    }
    BalanceRow r;
    r.idgos = m_who.idgos;
    r.satul = m_who.satul;
    r.rol = m_who.rol;
    r.grupa = o.group;
    r.tip = QStringLiteral("M");
    r.datori = o.arrears;
    r.depozi = o.credit;
    r.majori = o.increases;
    m_entries.append({r, r, true});
}

void BalanceSet::recompute(const QVector<DebtRow> &lines, const QHash<QString, ReceiptSums> &receipts,
                           const QHash<QString, Currency> &bonusPercent)
{
    for (const QString &group : MainTaxGroups()) {
        const int i = find(group);
        if (i < 0) continue;
        qint64 tsuma = 0, tscutit = 0;
        bool hasLines = false;
        for (const DebtRow &l : lines) {
            if (l.grupa != group) continue;
            hasLines = true;
            tsuma += l.suma;
            tscutit += l.scutit;
        }
        const ReceiptSums s = receipts.value(group);
        BalanceRow &r = m_entries[i].row;
        if (hasLines) {
            r.suma = tsuma;
            r.reduc = GroupBonus(bonusPercent.value(group), tsuma);
            r.rest = tsuma - s.curent;
            r.scutire = tscutit;
            r.dator = r.datori - s.rest;
            r.depoz = r.depozi + s.depozit;
            r.major = r.majori - s.majorRest;
        } else {
            // Increases paid on a year without assessed tax count as credit.
            r.suma = 0;
            r.rest = -s.curent;
            r.reduc = 0;
            r.scutire = 0;
            r.dator = r.datori - s.rest;
            r.depoz = r.depozi + s.depozit + s.major;
            r.major = r.majori - s.majorRest;
        }
    }
}

QVector<BalanceRow> BalanceSet::rows() const
{
    QVector<BalanceRow> out;
    for (const Entry &e : m_entries) out.append(e.row);
    return out;
}

QVector<BalanceRow> BalanceSet::inserted() const
{
    QVector<BalanceRow> out;
    for (const Entry &e : m_entries)
        if (e.isNew) out.append(e.row);
    return out;
}

QVector<BalanceRow> BalanceSet::updated() const
{
    QVector<BalanceRow> out;
    for (const Entry &e : m_entries)
        if (!e.isNew && !e.row.sameStoredValues(e.original)) out.append(e.row);
    return out;
}

} // namespace taxes
