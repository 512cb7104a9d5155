// The bulk run of the yearly assessment.
#include "register/assessment/BulkAssessment.h"
#include "core/AppState.h"
#include "platform/TaskPool.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "register/TownScan.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace reg {

namespace {
// Taxpayers per task of the pool.
constexpr int TaskSize = 25;
// How far the pool works ahead of the writer, at most: the taxpayers worked
// out and not yet written are held in memory.
constexpr int MaxAhead = 2000;
// Taxpayers whose overwritten blocks are saved to the journals together:
// each journal is synced once for them rather than once for each block.
constexpr int SaveAheadEvery = 500;
} // namespace

QString BulkReport::summary() const
{
    return QStringLiteral("Au fost adaugate la plata %1 ROL-uri si respinse %2 ROL-uri.").arg(assessed).arg(refused);
}

QString BulkReport::messageText(int maxItems) const
{
    QString text = summary();
    const QString br = core::LineBreak;
    if (!error.isEmpty())
        text += br + br + QStringLiteral("Oprit din cauza unei erori la ROL %1, %2:").arg(failedAt.rol, failedAt.numep)
                + br + error;
    if (!refusedTaxpayers.isEmpty()) {
        text += br + br + QStringLiteral("Respinse (fara ROL):");
        for (int i = 0; i < refusedTaxpayers.size() && i < maxItems; ++i) {
            const records::TaxpayerRecord &w = refusedTaxpayers[i];
            text += br + QStringLiteral("  - ") + w.numep
                    + (w.satul.isEmpty() ? QString() : QStringLiteral(" (") + w.satul + QStringLiteral(")"));
        }
        if (refusedTaxpayers.size() > maxItems)
            text += br + QStringLiteral("  ... si inca %1").arg(refusedTaxpayers.size() - maxItems);
    }
    if (!buildings.isEmpty()) {
        text += br + br + QStringLiteral("Cladiri impozitate cu 0 (de verificat):");
        for (int i = 0; i < buildings.size() && i < maxItems; ++i) {
            const Building &b = buildings[i];
            const QString why = b.building.issue == taxes::BuildingTaxIssue::UnknownKind
                                    ? QStringLiteral("tip cladire necunoscut")
                                    : QStringLiteral("zona sau rang in afara tabelelor");
            text +=
                br
                + QStringLiteral("  - ROL %1, %2, cladirea ID %3").arg(b.who.rol, b.who.numep).arg(b.building.idmanual)
                + (b.building.adresa.isEmpty() ? QString() : QStringLiteral(", ") + b.building.adresa)
                + QStringLiteral(": ") + why;
        }
        if (buildings.size() > maxItems)
            text += br + QStringLiteral("  ... si inca %1").arg(buildings.size() - maxItems);
    }
    return text;
}

BulkAssessment::BulkAssessment(const taxes::AssessmentTariffs &tariffs) : m_assessment(tariffs) {}
BulkAssessment::BulkAssessment() : m_assessment() {}

QString BulkAssessment::otherLocalitiesText() { return QStringLiteral("(alte localitati)"); }

QString BulkAssessment::readingText() { return QStringLiteral("Citesc datele..."); }

namespace {

// The run's order. A taxpayer id met again is worked out when its turn
// comes, from the tables as the earlier one left them.
struct Item {
    int index;
    bool again;
    int group;
};

// Worked out ahead of the writer by the pool, a task per few taxpayers:
// each taxpayer's pages and rows read again and decoded by the task. One
// whose records are no longer those of the town read is worked out by
// the writer from the rows under his batch's locks.
struct Slot {
    TaxpayerDeclaration declaration;
    AssessedTaxpayer assessed;
    QString error;
    bool changed = false;
    QHash<QString, QVector<int>> written; // records the changes overwrite, by table file
};

// What the written taxpayers leave, freed by the pool rather than the writer.
struct Spent {
    std::vector<std::unique_ptr<Slot>> work;
};

// The pool's tasks told to stop when the run ends, however it ends.
struct Cancel {
    std::atomic<bool> &flag;
    ~Cancel() { flag = true; } // tasks still queued when the run ends do nothing
};

// What one run holds from the town read to its end, shared by its steps.
// The members go in the order the run needs them and go away in reverse:
// the pool's tasks are cancelled and joined before what they read goes.
struct BulkRun {
    BulkRun(const TaxpayerAssessment &assessment, const int &threads, const int &batchSize,
            const BulkAssessment::Progress &progress, const BulkAssessment::StopFlag &stop, BulkReport &report)
        : assessment(assessment), threads(threads), batchSize(batchSize), progress(progress), stop(stop), report(report)
    {
    }

    QVector<quint32> generations() const;
    bool readTown(const QStringList &localities);
    void orderTaxpayers(const QStringList &localities);
    void startPool();
    void workOut(int from, int to);
    Slot &slot(int p);
    QSet<qint64> changedFrom(int from);
    void count(int q);
    void commit(int end);
    void failBatch(int end, int failed, QString error);
    void saveAhead(int from);
    void writeAll();
    bool writeTaxpayer(int p, int k, const QString &locality, int members);
    bool endAtError(int p, const Slot &s);
    bool openBatch(int p);
    bool workOutAgain(int p, Slot &s);

    const TaxpayerAssessment &assessment;
    const int &threads;
    const int &batchSize;
    const BulkAssessment::Progress &progress;
    const BulkAssessment::StopFlag &stop;
    BulkReport &report;

    // The change counters of the tables read, as the run last knew them:
    // taken before the town read, then at each commit under the batch's
    // locks, when only the run wrote since. A batch that finds them changed
    // when it has its locks (another workstation wrote meanwhile) compares
    // the rows of every taxpayer not written yet with the town read; each
    // one whose rows differ is worked out again, when his turn comes, from
    // the rows read under his batch's locks.
    db::Engine &engine = db::Engine::global();
    const QStringList readTables = AssessmentStore::tables();
    QVector<quint32> seen = generations();
    QSet<qint64> changedElsewhere;

    // The town read.
    QVector<records::TaxpayerRecord> all;
    QVector<QPair<QString, QVector<int>>> groups;
    QVector<Item> order;
    std::shared_ptr<TaxpayerSlots> slotOf = std::make_shared<TaxpayerSlots>(); // each taxpayer id once
    TownDeclarations pages;
    TownRows town;
    int total = 0;

    // The pool working ahead of the writer.
    std::vector<std::unique_ptr<Slot>> work;
    const Item *items = nullptr;
    int taskCount = 0;
    std::vector<std::future<void>> tasks;
    std::atomic<bool> cancelled{false};
    std::optional<platform::TaskPool> pool;
    Cancel cancelOnExit{cancelled};
    int submitted = 0;

    // The writer.
    IdSource ids{4096}; // unused ids go back to the counters at the end
    std::optional<db::Engine::Transaction> tx;
    // The new lines and balance rows of the open batch, appended when it
    // ends or before a taxpayer met again reads the tables. Each table's
    // rows keep the order of the taxpayers, and no other write of the batch
    // touches them: the tables end as when written taxpayer by taxpayer.
    PendingAppends later;
    Spent spent;
    int batchStart = 0; // the first taxpayer written in the open transaction
    BulkReport before;  // the report when it was opened
};

// The change counters of the tables the run reads, in their order.
QVector<quint32> BulkRun::generations() const
{
    QVector<quint32> g;
    for (const QString &t : readTables) g.append(engine.tableGeneration(t));
    return g;
}

// The town's tables passed over once, together under their read locks,
// in pieces on all cores: the register decoded and ordered as the
// register window lists it, the other tables indexed by taxpayer. The
// stop flag is heard between pieces; false when it stopped the read.
bool BulkRun::readTown(const QStringList &localities)
{
    const QString registerFile = QLatin1String(records::TaxpayerRecord::Table);
    // Pages of the tables the engine holds mapped stay in the system's cache
    // as they are: let go first, the tables the run writes are read afresh.
    engine.releaseMappedPages();
    platform::TaskPool readers(threads);
    TownScan scan(QStringList{registerFile} + TownDeclarations::files() + TownRows::files(), false, {&readers, stop});
    if (!scan.readRegister(registerFile, all)) return false;
    orderTaxpayers(localities);
    return pages.read(slotOf, scan) && town.read(slotOf, scan);
}

// The groups of the run, a listed locality each (once, in list order) and
// then the others, and the run's order through them, each taxpayer id
// given its slot at his first turn.
void BulkRun::orderTaxpayers(const QStringList &localities)
{
    QHash<QString, QVector<int>> byLocality;
    for (int i = 0; i < all.size(); ++i) byLocality[all[i].satul].append(i);
    QSet<QString> listed;
    for (const QString &loc : localities) {
        if (listed.contains(loc)) continue;
        listed.insert(loc);
        groups.append({loc, byLocality.value(loc)});
    }
    // Taxpayers whose locality is not in the list are assessed too.
    QVector<int> others;
    for (int i = 0; i < all.size(); ++i)
        if (!listed.contains(all[i].satul)) others.append(i);
    if (!others.isEmpty()) groups.append({BulkAssessment::otherLocalitiesText(), others});
    order.reserve(all.size());
    slotOf->reserve(all.size());
    for (int g = 0; g < groups.size(); ++g)
        for (int i : groups[g].second) {
            const qint64 id = all[i].idgos;
            const bool again = slotOf->contains(id);
            order.append({i, again, g});
            if (!again) slotOf->insert(id, int(slotOf->size()));
        }
}

// Room for what the pool works out and the pool itself, made once the town
// is read; its tasks are submitted as the writer comes near them.
void BulkRun::startPool()
{
    total = int(order.size());
    work.resize(static_cast<size_t>(total));
    items = order.constData();
    taskCount = (total + TaskSize - 1) / TaskSize;
    tasks.resize(static_cast<size_t>(taskCount));
    pool.emplace(threads);
}

// A task of the pool: the taxpayers from `from` to `to` worked out from the
// town read, each into his slot, or marked changed when his records are no
// longer those it saw.
void BulkRun::workOut(int from, int to)
{
    TownRows::Reader reader;
    for (int q = from; q < to && !cancelled; ++q) {
        auto s = std::make_unique<Slot>();
        TaxpayerDeclaration &d = s->declaration;
        d.who = all[items[q].index];
        if (!items[q].again) {
            try {
                TaxpayerRows rows;
                if (pages.tryReadPages(d) && town.tryOf(d.who.idgos, rows, reader, TownRows::Snapshots::Records)) {
                    s->assessed = assessment.Compute(d, rows);
                    town.writtenRecords(s->assessed.changes, rows, s->written);
                } else s->changed = true;
            } catch (const std::exception &e) {
                s->error = QString::fromUtf8(e.what());
            }
        }
        work[size_t(q)] = std::move(s);
    }
}

// The taxpayer at position `p` as the pool worked him out: the tasks up to
// two batches ahead (MaxAhead taxpayers at most) are submitted, then his is
// waited for.
Slot &BulkRun::slot(int p)
{
    for (; submitted < taskCount && submitted * TaskSize < p + std::min(2 * batchSize, MaxAhead); ++submitted) {
        const int from = submitted * TaskSize, to = std::min(from + TaskSize, total);
        tasks[size_t(submitted)] = pool->submit([this, from, to] { workOut(from, to); });
    }
    platform::WaitPump::wait(tasks[size_t(p / TaskSize)]);
    return *work[size_t(p)];
}

// The taxpayers from position `from` on whose rows are no longer those
// of the town read (the run itself wrote none of theirs).
QSet<qint64> BulkRun::changedFrom(int from)
{
    auto ahead = std::make_shared<TaxpayerSlots>();
    for (int q = from; q < total; ++q) {
        const qint64 id = all[items[q].index].idgos;
        if (!items[q].again && !ahead->contains(id)) ahead->insert(id, int(ahead->size()));
    }
    TownRows now;
    {
        // Through the engine's handles, whose write locks the batch holds.
        TownScan again(TownRows::files(), true, {});
        now.read(ahead, again);
    }
    QSet<qint64> changed;
    for (auto it = ahead->cbegin(); it != ahead->cend(); ++it)
        if (!town.sameRecords(it.key(), now)) changed.insert(it.key());
    return changed;
}

// The written taxpayer at position `q` counted in the report, assessed
// (with his buildings taxed 0) or refused.
void BulkRun::count(int q)
{
    const AssessOutcome &o = work[size_t(q)]->assessed.outcome;
    if (o.assessed()) {
        ++report.assessed;
        for (const BuildingIssue &b : o.buildingIssues) report.buildings.append({o.who, b});
    } else {
        ++report.refused;
        report.refusedTaxpayers.append(o.who);
    }
}

// The open batch, written up to position `end`, appended and committed;
// what its taxpayers leave goes to the pool to be freed.
void BulkRun::commit(int end)
{
    AssessmentStore::append(later);
    if (tx) {
        seen = generations();
        tx->commit();
        // The pages of the tables the batch read and wrote are read
        // again from the file when needed: the run's memory stays that
        // of one batch rather than growing to the tables' size.
        engine.releaseMappedPages();
    }
    tx.reset();
    for (int q = batchStart; q < end; ++q) spent.work.push_back(std::move(work[size_t(q)]));
    pool->submit([gone = std::make_shared<Spent>(std::move(spent))] {});
    spent = Spent();
}

// A write of the batch failed and rolled it back: the taxpayers before
// the one that failed (`failed`, or found by writing them again one by
// one when the batch's appends failed) are written again with the same
// ids; the report ends at it.
void BulkRun::failBatch(int end, int failed, QString error)
{
    tx.reset();
    later.clear();
    report = before;
    auto writeUpTo = [&](int upTo) -> int {
        int q = batchStart;
        try {
            db::Engine::Transaction again(engine);
            AssessmentStore::lockTables(-1);
            for (; q < upTo; ++q) {
                // The locks were let go meanwhile: the snapshots are found
                // again and take the change on top of what they hold now.
                AssessmentChanges &c = work[size_t(q)]->assessed.changes;
                c.lineSnapshotsAt.clear();
                c.balanceSnapshotsAt.clear();
                AssessmentStore::write(c, ids);
            }
            again.commit();
            return -1;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            return q;
        }
    };
    if (failed < 0) failed = writeUpTo(end);
    if (failed < 0) { // one by one they went in: only the error is told
        for (int q = batchStart; q < end; ++q) count(q);
        report.error = error;
        if (end > batchStart) {
            report.failedAt = work[size_t(end - 1)]->assessed.outcome.who;
            report.lastLocality = groups[items[end - 1].group].first;
        }
        return;
    }
    if (writeUpTo(failed) < 0)
        for (int q = batchStart; q < failed; ++q) count(q);
    report.error = error;
    report.failedAt = work[size_t(failed)]->assessed.outcome.who;
    report.lastLocality = groups[items[failed].group].first;
}

// The original blocks of the records the batch's next taxpayers overwrite
// go to the journals at once, with one sync of each at the next write.
// Those worked out again under the locks write records not known yet:
// theirs are saved as they are written.
void BulkRun::saveAhead(int from)
{
    const int to = std::min({from + SaveAheadEvery, batchStart + batchSize, total});
    QHash<QString, QVector<int>> records;
    for (int q = from; q < to; ++q) {
        const Slot &s = slot(q);
        if (items[q].again || s.changed || !s.error.isEmpty() || changedElsewhere.contains(all[items[q].index].idgos))
            continue;
        for (auto it = s.written.cbegin(); it != s.written.cend(); ++it) records[it.key()] += it.value();
    }
    for (auto it = records.cbegin(); it != records.cend(); ++it) engine.saveAhead(core::dataFile(it.key()), it.value());
}

// Every locality's taxpayers written in the run's order, each locality's
// progress starting at 0, then the last batch committed; the report tells
// where and why it ended early.
void BulkRun::writeAll()
{
    int p = 0;
    for (int g = 0; g < groups.size(); ++g) {
        const QString &locality = groups[g].first;
        const int members = int(groups[g].second.size());
        report.lastLocality = locality;
        if (progress) progress(QStringLiteral("Adaugare ") + locality, 0, members);
        for (int k = 0; k < members; ++k, ++p)
            if (!writeTaxpayer(p, k, locality, members)) return;
    }
    try {
        commit(p);
    } catch (const std::exception &e) {
        failBatch(p, -1, QString::fromUtf8(e.what()));
    }
}

// The taxpayer at position `p` (the k-th of his locality's `members`)
// written in the open batch, opened for him if need be, and the batch
// committed when full or stopped; false when the run ends at him.
bool BulkRun::writeTaxpayer(int p, int k, const QString &locality, int members)
{
    Slot &s = slot(p);
    TaxpayerDeclaration &d = s.declaration;
    if (!s.error.isEmpty()) // nothing of this taxpayer was written
        return endAtError(p, s);
    if (!openBatch(p)) return false;
    if ((order[p].again || s.changed || changedElsewhere.contains(d.who.idgos)) && !workOutAgain(p, s)) return false;
    try {
        AssessmentStore::write(s.assessed.changes, ids, &later);
    } catch (const std::exception &e) {
        failBatch(p, p, QString::fromUtf8(e.what()));
        return false;
    }
    count(p);
    if (progress) progress(QStringLiteral("Adaugare %1 %2 / %3").arg(locality).arg(k + 1).arg(members), k + 1, members);
    const bool stopped = stop && stop();
    if (stopped || p + 1 - batchStart >= batchSize) {
        try {
            commit(p + 1);
        } catch (const std::exception &e) {
            failBatch(p + 1, -1, QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (stopped) {
        report.stopped = true;
        return false;
    }
    return true;
}

// A taxpayer the pool could not work out ends the run at him, with his
// error, once the taxpayers before him are committed; false always.
bool BulkRun::endAtError(int p, const Slot &s)
{
    try {
        commit(p);
    } catch (const std::exception &e) {
        failBatch(p, -1, QString::fromUtf8(e.what()));
        return false;
    }
    report.error = s.error;
    report.failedAt = s.declaration.who;
    return false;
}

// A transaction opened at a batch's first taxpayer, which then takes the
// locks, finds who changed elsewhere and saves ahead; the journals are
// saved ahead again every SaveAheadEvery taxpayers. False when that failed.
bool BulkRun::openBatch(int p)
{
    if (!tx) {
        tx.emplace(engine);
        batchStart = p;
        before = report;
    }
    // The batch holds the money tables to its commit, taken in the
    // one order the cashiers use.
    if (p == batchStart) {
        try {
            AssessmentStore::lockTables(-1);
            const QVector<quint32> now = generations();
            if (now != seen) {
                changedElsewhere = changedFrom(p);
                seen = now;
            }
            saveAhead(p);
        } catch (const std::exception &e) {
            failBatch(p, p, QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (p > batchStart && (p - batchStart) % SaveAheadEvery == 0) {
        try {
            saveAhead(p);
        } catch (const std::exception &e) {
            failBatch(p, p, QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

// A taxpayer met again, changed since the town read or changed elsewhere,
// worked out from his rows as they are now under the batch's locks (the
// batch's appends go in first for one met again); false when that failed.
bool BulkRun::workOutAgain(int p, Slot &s)
{
    TaxpayerDeclaration &d = s.declaration;
    if (order[p].again) {
        try {
            AssessmentStore::append(later);
        } catch (const std::exception &e) {
            failBatch(p, -1, QString::fromUtf8(e.what()));
            return false;
        }
    }
    s.assessed.outcome.who = d.who;
    try {
        if (order[p].again || s.changed) pages.readPages(d);
        s.assessed = assessment.Compute(d, d.who.rol.trimmed().isEmpty() ? TaxpayerRows()
                                                                         : AssessmentStore::readRows(d.who.idgos));
    } catch (const std::exception &e) {
        failBatch(p, p, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace

BulkReport BulkAssessment::run(const QStringList &localities, const Progress &progress, const StopFlag &stop)
{
    BulkReport report;
    BulkRun r(m_assessment, m_threads, m_batchSize, progress, stop, report);
    // The progress shows before the town is read, and a stop asked for
    // meanwhile ends the run before anything is written.
    if (progress) progress(readingText(), 0, 1);
    if (!r.readTown(localities) || (stop && stop())) {
        report.stopped = true;
        return report;
    }
    r.startPool();
    r.writeAll();
    return report;
}

} // namespace reg
