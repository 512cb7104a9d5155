// Table access of the assessment.
#include "register/AssessmentStore.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"

namespace reg {

using records::BalanceRow;
using records::DebtRow;
using records::ExemptionRow;

namespace {

db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

// The taxpayer's rows of the row's table.
template <class Row>
QVector<Row> ofTaxpayer(qint64 idgos)
{
    return records::select<Row>(core::dataFile<Row>(), QStringLiteral("IDGOS=?"), {num(idgos)});
}

} // namespace

qint64 TakeCounterValues(const QString &key, int count)
{
    return core::Settings::TakeCounterValues(QStringLiteral("SERVER"), key, count);
}

qint64 IdSource::take(const QString &key, int count)
{
    Range &r = m_ranges[key];
    if (r.end - r.next < count) {
        const int n = qMax(count, m_block);
        if (r.next < r.end) core::Settings::GiveBackCounterValues(QStringLiteral("SERVER"), key, r.next, r.end);
        r.next = TakeCounterValues(key, n);
        r.end = r.next + n;
    }
    const qint64 first = r.next;
    r.next += count;
    return first;
}

IdSource::~IdSource()
{
    for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it) {
        try {
            core::Settings::GiveBackCounterValues(QStringLiteral("SERVER"), it.key(), it->next, it->end);
        } catch (...) {
            // Unused ids only leave a gap.
        }
    }
}

QVector<DebtRow> AssessmentStore::readDebtLines(qint64 idgos)
{
    return ofTaxpayer<DebtRow>(idgos);
}

QVector<BalanceRow> AssessmentStore::readBalances(qint64 idgos)
{
    return ofTaxpayer<BalanceRow>(idgos);
}

QVector<ExemptionRow> AssessmentStore::readExemptions(qint64 idgos)
{
    return ofTaxpayer<ExemptionRow>(idgos);
}

QHash<QString, taxes::ReceiptSums> AssessmentStore::readReceiptSums(qint64 idgos)
{
    return taxes::SumReceipts(ofTaxpayer<records::ReceiptRow>(idgos));
}

void AssessmentStore::write(qint64 idgos, const taxes::DebtLineSet &lines, const taxes::BalanceSet &balances,
                            const QVector<ExemptionRow> &oldExemptions, const ExemptionRow &exemption,
                            IdSource &ids)
{
    const QVector<qint64> gone = lines.deleted();
    const QVector<DebtRow> changed = lines.updated();
    QVector<DebtRow> added = lines.inserted();
    QVector<BalanceRow> newBalances = balances.inserted();
    const QVector<BalanceRow> changedBalances = balances.updated();
    const bool keepExemption = oldExemptions.size() == 1 && exemption.total() > 0
        && oldExemptions.first().sameAmounts(exemption);
    const bool touchExemptions = !keepExemption && (!oldExemptions.isEmpty() || exemption.total() > 0);
    if (gone.isEmpty() && changed.isEmpty() && added.isEmpty() && newBalances.isEmpty()
        && changedBalances.isEmpty() && !touchExemptions)
        return;

    // Ids are taken before the writes; an id left unused by a failure is harmless.
    if (!added.isEmpty()) {
        qint64 id = ids.take(QStringLiteral("IDDAT"), int(added.size()));
        for (DebtRow &r : added) {
            r.iddat = id++;
            r.idgos = idgos;
        }
    }
    if (!newBalances.isEmpty()) {
        qint64 id = ids.take(QStringLiteral("IDRES"), int(newBalances.size()));
        for (BalanceRow &r : newBalances) {
            r.idres = id++;
            r.idgos = idgos;
        }
    }
    ExemptionRow newExemption = exemption;
    newExemption.idgos = idgos;
    if (touchExemptions && exemption.total() > 0) newExemption.idscut = ids.take(QStringLiteral("IDSCUT"), 1);

    // Joins the caller's transaction when there is one (the bulk run).
    db::Engine::Transaction tx(db::Engine::global());
    const QString datorii = core::dataFile<DebtRow>();
    const QString byLine = QStringLiteral("IDDAT=? AND IDGOS=?");
    for (qint64 id : gone) records::remove(datorii, byLine, {num(id), num(idgos)});
    for (const DebtRow &r : changed)
        records::update(datorii, records::values(r, DebtRow::Recomputed()), byLine, {num(r.iddat), num(idgos)});
    records::append(datorii, added);

    const QString sold = core::dataFile<BalanceRow>();
    for (const BalanceRow &r : changedBalances)
        records::update(sold, records::values(r, BalanceRow::Recomputed()), QStringLiteral("IDRES=? AND IDGOS=?"),
                        {num(r.idres), num(idgos)});
    records::append(sold, newBalances);

    if (touchExemptions) {
        const QString scut = core::dataFile<ExemptionRow>();
        if (!oldExemptions.isEmpty()) records::remove(scut, QStringLiteral("IDGOS=?"), {num(idgos)});
        if (exemption.total() > 0) records::insert(scut, newExemption);
    }
    tx.commit();
}

} // namespace reg
