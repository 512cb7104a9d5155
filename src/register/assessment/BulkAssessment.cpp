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

BulkReport BulkAssessment::run(const QStringList &localities, const Progress &progress, const StopFlag &stop)
{
    // The change counters of the tables read, as the run last knew them:
    // taken before the town read, then at each commit under the batch's
    // locks, when only the run wrote since. A batch that finds them changed
    // when it has its locks (another workstation wrote meanwhile) compares
    // the rows of every taxpayer not written yet with the town read; each
    // one whose rows differ is worked out again, when his turn comes, from
    // the rows read under his batch's locks.
    db::Engine &engine = db::Engine::global();
    const QStringList readTables = AssessmentStore::tables();
    auto generations = [&] {
        QVector<quint32> g;
        for (const QString &t : readTables) g.append(engine.tableGeneration(t));
        return g;
    };
    QVector<quint32> seen = generations();
    QSet<qint64> changedElsewhere;
    BulkReport report;
    // The progress shows before the town is read, and a stop asked for
    // meanwhile ends the run before anything is written.
    if (progress) progress(readingText(), 0, 1);

    // The town's tables passed over once, together under their read locks,
    // in pieces on all cores: the register decoded and ordered as the
    // register window lists it, the other tables indexed by taxpayer. The
    // stop flag is heard between pieces.
    const QString registerFile = QLatin1String(records::TaxpayerRecord::Table);
    QVector<records::TaxpayerRecord> all;
    QVector<QPair<QString, QVector<int>>> groups;
    // The run's order. A taxpayer id met again is worked out when its turn
    // comes, from the tables as the earlier one left them.
    struct Item {
        int index;
        bool again;
        int group;
    };
    QVector<Item> order;
    auto slotOf = std::make_shared<TaxpayerSlots>(); // each taxpayer id once
    TownDeclarations pages;
    TownRows town;
    // Pages of the tables the engine holds mapped stay in the system's cache
    // as they are: let go first, the tables the run writes are read afresh.
    engine.releaseMappedPages();
    {
        platform::TaskPool readers(m_threads);
        TownScan scan(QStringList{registerFile} + TownDeclarations::files() + TownRows::files(), false,
                      {&readers, stop});
        if (!scan.readRegister(registerFile, all)) {
            report.stopped = true;
            return report;
        }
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
        if (!others.isEmpty()) groups.append({otherLocalitiesText(), others});
        order.reserve(all.size());
        slotOf->reserve(all.size());
        for (int g = 0; g < groups.size(); ++g)
            for (int i : groups[g].second) {
                const qint64 id = all[i].idgos;
                const bool again = slotOf->contains(id);
                order.append({i, again, g});
                if (!again) slotOf->insert(id, int(slotOf->size()));
            }
        if (!pages.read(slotOf, scan) || !town.read(slotOf, scan)) {
            report.stopped = true;
            return report;
        }
    }
    if (stop && stop()) {
        report.stopped = true;
        return report;
    }
    const int total = int(order.size());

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
    std::vector<std::unique_ptr<Slot>> work(static_cast<size_t>(total));
    const Item *items = order.constData();
    // The taxpayers from position `from` on whose rows are no longer those
    // of the town read (the run itself wrote none of theirs).
    auto changedFrom = [&](int from) {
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
    };
    const int taskCount = (total + TaskSize - 1) / TaskSize;
    std::vector<std::future<void>> tasks(static_cast<size_t>(taskCount));
    std::atomic<bool> cancelled{false};
    platform::TaskPool pool(m_threads);
    struct Cancel {
        std::atomic<bool> &flag;
        ~Cancel() { flag = true; } // tasks still queued when the run ends do nothing
    } cancelOnExit{cancelled};
    int submitted = 0;
    auto slot = [&](int p) -> Slot & {
        for (; submitted < taskCount && submitted * TaskSize < p + std::min(2 * m_batchSize, MaxAhead); ++submitted) {
            const int from = submitted * TaskSize, to = std::min(from + TaskSize, total);
            tasks[size_t(submitted)] = pool.submit([&, from, to] {
                TownRows::Reader reader;
                for (int q = from; q < to && !cancelled; ++q) {
                    auto s = std::make_unique<Slot>();
                    TaxpayerDeclaration &d = s->declaration;
                    d.who = all[items[q].index];
                    if (!items[q].again) {
                        try {
                            TaxpayerRows rows;
                            if (pages.tryReadPages(d)
                                && town.tryOf(d.who.idgos, rows, reader, TownRows::Snapshots::Records)) {
                                s->assessed = m_assessment.Compute(d, rows);
                                town.writtenRecords(s->assessed.changes, rows, s->written);
                            } else s->changed = true;
                        } catch (const std::exception &e) {
                            s->error = QString::fromUtf8(e.what());
                        }
                    }
                    work[size_t(q)] = std::move(s);
                }
            });
        }
        platform::WaitPump::wait(tasks[size_t(p / TaskSize)]);
        return *work[size_t(p)];
    };

    IdSource ids(4096); // unused ids go back to the counters at the end
    std::optional<db::Engine::Transaction> tx;
    // The new lines and balance rows of the open batch, appended when it
    // ends or before a taxpayer met again reads the tables. Each table's
    // rows keep the order of the taxpayers, and no other write of the batch
    // touches them: the tables end as when written taxpayer by taxpayer.
    PendingAppends later;
    // What the written taxpayers leave, freed by the pool rather than the writer.
    struct Spent {
        std::vector<std::unique_ptr<Slot>> work;
    };
    Spent spent;
    int batchStart = 0; // the first taxpayer written in the open transaction
    BulkReport before;  // the report when it was opened
    auto count = [&](int q) {
        const AssessOutcome &o = work[size_t(q)]->assessed.outcome;
        if (o.assessed()) {
            ++report.assessed;
            for (const BuildingIssue &b : o.buildingIssues) report.buildings.append({o.who, b});
        } else {
            ++report.refused;
            report.refusedTaxpayers.append(o.who);
        }
    };
    auto commit = [&](int end) {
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
        pool.submit([gone = std::make_shared<Spent>(std::move(spent))] {});
        spent = Spent();
    };
    // A write of the batch failed and rolled it back: the taxpayers before
    // the one that failed (`failed`, or found by writing them again one by
    // one when the batch's appends failed) are written again with the same
    // ids; the report ends at it.
    auto failBatch = [&](int end, int failed, QString error) {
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
    };

    // The original blocks of the records the batch's next taxpayers overwrite
    // go to the journals at once, with one sync of each at the next write.
    // Those worked out again under the locks write records not known yet:
    // theirs are saved as they are written.
    auto saveAhead = [&](int from) {
        const int to = std::min({from + SaveAheadEvery, batchStart + m_batchSize, total});
        QHash<QString, QVector<int>> records;
        for (int q = from; q < to; ++q) {
            const Slot &s = slot(q);
            if (items[q].again || s.changed || !s.error.isEmpty()
                || changedElsewhere.contains(all[items[q].index].idgos))
                continue;
            for (auto it = s.written.cbegin(); it != s.written.cend(); ++it) records[it.key()] += it.value();
        }
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            engine.saveAhead(core::dataFile(it.key()), it.value());
    };

    int p = 0;
    for (int g = 0; g < groups.size(); ++g) {
        const QString &locality = groups[g].first;
        const int members = int(groups[g].second.size());
        report.lastLocality = locality;
        if (progress) progress(QStringLiteral("Adaugare ") + locality, 0, members);
        for (int k = 0; k < members; ++k, ++p) {
            Slot &s = slot(p);
            TaxpayerDeclaration &d = s.declaration;
            if (!s.error.isEmpty()) { // nothing of this taxpayer was written
                try {
                    commit(p);
                } catch (const std::exception &e) {
                    failBatch(p, -1, QString::fromUtf8(e.what()));
                    return report;
                }
                report.error = s.error;
                report.failedAt = d.who;
                return report;
            }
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
                    return report;
                }
            }
            if (p > batchStart && (p - batchStart) % SaveAheadEvery == 0) {
                try {
                    saveAhead(p);
                } catch (const std::exception &e) {
                    failBatch(p, p, QString::fromUtf8(e.what()));
                    return report;
                }
            }
            if (order[p].again || s.changed || changedElsewhere.contains(d.who.idgos)) {
                if (order[p].again) {
                    try {
                        AssessmentStore::append(later);
                    } catch (const std::exception &e) {
                        failBatch(p, -1, QString::fromUtf8(e.what()));
                        return report;
                    }
                }
                s.assessed.outcome.who = d.who;
                try {
                    if (order[p].again || s.changed) pages.readPages(d);
                    s.assessed = m_assessment.Compute(
                        d, d.who.rol.trimmed().isEmpty() ? TaxpayerRows() : AssessmentStore::readRows(d.who.idgos));
                } catch (const std::exception &e) {
                    failBatch(p, p, QString::fromUtf8(e.what()));
                    return report;
                }
            }
            try {
                AssessmentStore::write(s.assessed.changes, ids, &later);
            } catch (const std::exception &e) {
                failBatch(p, p, QString::fromUtf8(e.what()));
                return report;
            }
            count(p);
            if (progress)
                progress(QStringLiteral("Adaugare %1 %2 / %3").arg(locality).arg(k + 1).arg(members), k + 1, members);
            const bool stopped = stop && stop();
            if (stopped || p + 1 - batchStart >= m_batchSize) {
                try {
                    commit(p + 1);
                } catch (const std::exception &e) {
                    failBatch(p + 1, -1, QString::fromUtf8(e.what()));
                    return report;
                }
            }
            if (stopped) {
                report.stopped = true;
                return report;
            }
        }
    }
    try {
        commit(p);
    } catch (const std::exception &e) {
        failBatch(p, -1, QString::fromUtf8(e.what()));
    }
    return report;
}

} // namespace reg
