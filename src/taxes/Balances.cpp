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

void BalanceSet::recompute(const QVector<DebtRow> &lines, const QHash<QString, Currency> &bonusPercent)
{
    // What a payment or a set-off made on a row is in the row alone: a
    // debit's payment carries the tax's group on its receipt line, a credit
    // set off with its bonus writes no line, and arrears paid beyond what
    // they are declared anew stay paid. So the row is not rebuilt from the
    // receipts: only what the declaration changes moves it, and what the
    // payments left stays (money paid beyond a lowered tax, arrears or
    // increases shows as a negative REST, DATOR or MAJOR: the taxpayer's
    // credit; a credit given back beyond a lowered one as a negative DEPOZ).
    for (const QString &group : MainTaxGroups()) {
        const int i = find(group);
        if (i < 0) continue;
        qint64 tsuma = 0, tscutit = 0;
        for (const DebtRow &l : lines) {
            if (l.grupa != group) continue;
            tsuma += l.suma;
            tscutit += l.scutit;
        }
        Entry &e = m_entries[i];
        // A new row: nothing was paid on it (a payment of a main tax is made
        // on its row).
        const BalanceRow was = e.isNew ? BalanceRow() : e.original;
        BalanceRow &r = e.row;
        r.suma = tsuma;
        r.reduc = GroupBonus(bonusPercent.value(group), tsuma);
        r.scutire = tscutit;
        r.rest = was.rest + r.suma - was.suma;
        r.dator = was.dator + r.datori - was.datori;
        r.depoz = was.depoz + r.depozi - was.depozi;
        r.major = was.major + r.majori - was.majori;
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
