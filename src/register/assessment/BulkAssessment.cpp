// The bulk run of the yearly assessment.
#include "register/assessment/BulkAssessment.h"
#include "core/AppState.h"
#include "platform/TaskPool.h"
#include "platform/db/Engine.h"
#include "register/TableImage.h"
#include <QHash>
#include <QSet>
#include <atomic>
#include <exception>
#include <optional>
#include <utility>

namespace reg {

namespace {
// Taxpayers per task of the pool.
constexpr int TaskSize = 25;
// How far the pool works ahead of the writer, at most: the taxpayers worked
// out and not yet written are held in memory.
constexpr int MaxAhead = 2000;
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

    // The town's tables read once, together, on all cores; the register
    // ordered as the register window lists it.
    const QString registerFile = QLatin1String(records::TaxpayerRecord::Table);
    TableImages tables;
    QVector<TaxpayerDeclaration> all;
    {
        platform::TaskPool readers(m_threads);
        tables =
            TableImage::readData(QStringList{registerFile} + TownDeclarations::files() + TownRows::files(), &readers);
        all = DeclarationReader::readRegister(*tables.take(registerFile), &readers);
    }
    QHash<QString, QVector<int>> byLocality;
    for (int i = 0; i < all.size(); ++i) byLocality[all[i].who.satul].append(i);

    QVector<QPair<QString, QVector<int>>> groups;
    QSet<QString> listed;
    for (const QString &loc : localities) {
        if (listed.contains(loc)) continue;
        listed.insert(loc);
        groups.append({loc, byLocality.value(loc)});
    }
    // Taxpayers whose locality is not in the list are assessed too.
    QVector<int> others;
    for (int i = 0; i < all.size(); ++i)
        if (!listed.contains(all[i].who.satul)) others.append(i);
    if (!others.isEmpty()) groups.append({otherLocalitiesText(), others});

    // The run's order. A taxpayer id met again is worked out when its turn
    // comes, from the tables as the earlier one left them.
    struct Item {
        int index;
        bool again;
        int group;
    };
    QVector<Item> order;
    order.reserve(all.size());
    QSet<qint64> taxpayers;
    for (int g = 0; g < groups.size(); ++g)
        for (int i : groups[g].second) {
            const qint64 id = all[i].who.idgos;
            order.append({i, taxpayers.contains(id), g});
            taxpayers.insert(id);
        }
    const int total = int(order.size());

    // Each taxpayer's pages and rows, decoded by the task that works it
    // out; a taxpayer id written twice gets the same pages as the first.
    const TownDeclarations pages(taxpayers, tables);
    const TownRows town(taxpayers, tables);
    tables.clear();

    // Worked out ahead of the writer by the pool, a task per few taxpayers.
    struct Slot {
        AssessedTaxpayer assessed;
        QString error;
    };
    std::vector<Slot> work(static_cast<size_t>(total));
    TaxpayerDeclaration *declarations = all.data();
    const Item *items = order.constData();
    // The taxpayers from position `from` on whose rows are no longer those
    // of the town read (the run itself wrote none of theirs).
    auto changedFrom = [&](int from) {
        QSet<qint64> ahead;
        for (int q = from; q < total; ++q)
            if (!items[q].again) ahead.insert(declarations[items[q].index].who.idgos);
        const TownRows now(ahead, TableImage::readData(TownRows::files()));
        QSet<qint64> changed;
        for (qint64 id : std::as_const(ahead))
            if (!town.sameRecords(id, now)) changed.insert(id);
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
                for (int q = from; q < to && !cancelled; ++q) {
                    if (items[q].again) continue;
                    // Its declaration stays until written, for a batch that
                    // has to work it out again.
                    TaxpayerDeclaration &d = declarations[items[q].index];
                    try {
                        pages.readPages(d);
                        work[size_t(q)].assessed = m_assessment.Compute(d, town.of(d.who.idgos));
                    } catch (const std::exception &e) {
                        work[size_t(q)].error = QString::fromUtf8(e.what());
                    }
                }
            });
        }
        tasks[size_t(p / TaskSize)].wait();
        return work[size_t(p)];
    };

    BulkReport report;
    IdSource ids(4096); // unused ids go back to the counters at the end
    std::optional<db::Engine::Transaction> tx;
    // The new lines and balance rows of the open batch, appended when it
    // ends or before a taxpayer met again reads the tables. Each table's
    // rows keep the order of the taxpayers, and no other write of the batch
    // touches them: the tables end as when written taxpayer by taxpayer.
    PendingAppends later;
    // What the written taxpayers leave, freed by the pool rather than the writer.
    struct Spent {
        std::vector<Slot> work;
        std::vector<TaxpayerDeclaration> declarations;
    };
    Spent spent;
    int batchStart = 0; // the first taxpayer written in the open transaction
    BulkReport before;  // the report when it was opened
    auto count = [&](int q) {
        const AssessOutcome &o = work[size_t(q)].assessed.outcome;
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
                for (; q < upTo; ++q) AssessmentStore::write(work[size_t(q)].assessed.changes, ids);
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
                report.failedAt = work[size_t(end - 1)].assessed.outcome.who;
                report.lastLocality = groups[items[end - 1].group].first;
            }
            return;
        }
        if (writeUpTo(failed) < 0)
            for (int q = batchStart; q < failed; ++q) count(q);
        report.error = error;
        report.failedAt = work[size_t(failed)].assessed.outcome.who;
        report.lastLocality = groups[items[failed].group].first;
    };

    int p = 0;
    for (int g = 0; g < groups.size(); ++g) {
        const QString &locality = groups[g].first;
        const int members = int(groups[g].second.size());
        report.lastLocality = locality;
        if (progress) progress(QStringLiteral("Adaugare ") + locality, 0, members);
        for (int k = 0; k < members; ++k, ++p) {
            Slot &s = slot(p);
            TaxpayerDeclaration &d = declarations[order[p].index];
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
                } catch (const std::exception &e) {
                    failBatch(p, p, QString::fromUtf8(e.what()));
                    return report;
                }
            }
            if (order[p].again || changedElsewhere.contains(d.who.idgos)) {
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
                    if (order[p].again) pages.readPages(d);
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
            spent.declarations.push_back(std::move(d)); // pages are not kept once assessed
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
