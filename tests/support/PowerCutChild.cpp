// An operation cut part way by a power cut, at every point in turn.
#include "support/PowerCutChild.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/Engine.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

using db::FaultInjector;

// Runs an operation in forked children that lose power at a chosen file call, and compares the
// folder each one leaves with the states it may be in. The expected states come first, from
// children that run to their end; another full run then counts the calls, and each cut point gets
// a child of its own on a folder laid out afresh. Parent and child share only files under the
// scratch folder and the exit status: the list of calls is written when the operation is over, so
// its absence means the cut came earlier.
int RunCutAt(const QString &scratch, int k, CutFate fate, quint64 seed, const std::function<void()> &operation,
             const QSet<db::filecalls::Call> &only, QStringList *log, const PrepareCut &prepare)
{
    const QString calls = scratch + "/calls";
    QFile::remove(calls);
    const pid_t pid = fork();
    if (pid == 0) {
        FaultInjector cut(FaultInjector::Action::Cut, k);
        cut.onlyCalls(only);
        cut.setRecording(true);
        cut.followForCut(fate, scratch + "/stash", seed);
        if (prepare) prepare(cut);
        try {
            operation();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the operation failed: %s\n", e.what());
            // _exit skips the exit handlers and the flushing of buffers copied from the parent, so
            // the child does not run the test program's own ending.
            _exit(3);
        } catch (...) {
            _exit(3);
        }
        writeFile(calls, cut.log().join('\n').toUtf8());
        // Reached only when no call was cut: k was 0 or past the last call. The power goes here
        // instead.
        cut.cutPower();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status; -1 stands for that and fails the check below.
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(exit, FaultInjector::kCutExit) << "cut at call " << k << " (" << db::PowerCut::fateName(fate) << ")";
    if (!QFile::exists(calls)) return -1;
    const QStringList lines = QString::fromUtf8(readFile(calls)).split('\n', Qt::SkipEmptyParts);
    if (log) *log = lines;
    return int(lines.size());
}

FolderState FolderOpenedAgain(const QString &folder, const QStringList &tables)
{
    FolderState out;
    QStringList open = tables;
    for (QString name : journalsLeft(folder)) {
        // Gets back to the table's name: "a.dbf-tx-journal" becomes "a.dbf-tx", then "a.dbf",
        // while "a.dbf-journal" needs only the first cut.
        name.chop(QStringLiteral("-journal").size());
        if (name.endsWith(QStringLiteral("-tx"))) name.chop(3);
        open << name;
    }
    {
        // The engine lives in this block alone, so it is gone before the tables' bytes are read
        // below.
        db::Engine engine;
        for (const QString &t : std::as_const(open)) {
            if (!QFile::exists(folder + "/" + t)) continue;
            try {
                engine.table(folder + "/" + t);
            } catch (const db::DbError &e) {
                // A refusal counts only for a table the caller named; one opened just because of
                // its journal leaves no entry of its own.
                if (tables.contains(t)) out[t] = "refused: " + e.message().toUtf8();
            }
        }
    }
    for (const QString &t : tables) {
        const QString path = folder + "/" + t;
        if (!out.contains(t)) out[t] = QFile::exists(path) ? withoutBatchId(readFile(path)) : "absent";
    }
    out["journals left"] = journalsLeft(folder).join(' ').toUtf8();
    return out;
}

namespace {

// What differs between the folder found and the states it may be in.
QString differences(const FolderState &found, const QVector<FolderState> &states)
{
    // Names are gathered from the states too, so that a table missing from the folder found is
    // still reported; value() gives empty bytes for a missing name.
    QStringList names = found.keys();
    for (const FolderState &s : states) names += s.keys();
    names.removeDuplicates();
    QStringList out;
    for (const QString &name : std::as_const(names)) {
        QStringList as;
        for (qsizetype i = 0; i < states.size(); ++i)
            if (found.value(name) == states[i].value(name)) as << QString::number(i);
        // A name that matches in each state tells nothing about the failure. With three states,
        // one that matches the first two is shown "as after 0/1 steps".
        if (as.size() == states.size()) continue;
        const QByteArray value = found.value(name);
        // A short text (a refusal, the journals left) is shown as it is.
        const bool text = !value.isEmpty() && value.size() <= 300 && !value.contains('\0');
        out << name
                   + (as.isEmpty() ? QStringLiteral(" as after no number of steps")
                                   : QStringLiteral(" as after %1 steps").arg(as.join('/')))
                   + (text ? QStringLiteral(" (%1)").arg(QString::fromUtf8(value)) : QString());
    }
    return out.join(", ");
}

} // namespace

int TearSeeds()
{
    bool ok = false;
    // An unset or non-numeric variable leaves ok false, so "abc", "0" and "-3" all end in 2.
    const int seeds = qEnvironmentVariableIntValue("BIRLOVA_CUT_SEEDS", &ok);
    return ok && seeds > 0 ? seeds : 2;
}

namespace {

// The child's injector, for the steps to note where each one returned.
FaultInjector *g_childInjector = nullptr;

// The file where the child notes, after each step, how many calls it made.
QString returnsFile(const QString &scratch) { return scratch + "/returns"; }

// Runs the steps, noting after each the calls made so far (in the child).
std::function<void()> stepsNoted(const QString &scratch, const Steps &steps)
{
    return [scratch, steps] {
        QByteArray returns;
        for (const auto &step : steps) {
            step();
            // One line per step, a running total: "4" then "9" means the second step made five
            // calls. The file is written whole each time, from the text gathered so far.
            returns += QByteArray::number(g_childInjector ? g_childInjector->calls() : -1) + '\n';
            writeFile(returnsFile(scratch), returns);
        }
    };
}

// Cuts `all` at each point in turn, each cut to find the folder in one of
// `states` (the states after no step, some or all, in their order); with
// options.lasting, at least in the one after every step that returned
// before the cut (`all` noting the returns as stepsNoted does).
CutCount cutAtEachPoint(const QString &scratch, const std::function<void()> &start, const std::function<void()> &all,
                        const QVector<FolderState> &states, const std::function<FolderState()> &now, CutPoints points,
                        const CutOptions &givenOptions)
{
    CutOptions options = givenOptions;
    // Runs in the child after the fork, so the pointer is set in the child's memory only and the
    // parent's stays null. The references captured stay valid because the children are all started
    // within this call.
    options.prepare = [&](FaultInjector &injector) {
        g_childInjector = &injector;
        if (givenOptions.prepare) givenOptions.prepare(injector);
    };
    using Call = db::filecalls::Call;
    struct Run {
        const char *what;
        QSet<Call> only;
        QVector<CutFate> fates;
    };
    QVector<Run> runs{{"sync", {Call::Sync}, {CutFate::Drop, CutFate::Tear, CutFate::Keep}}};
    if (points == CutPoints::EveryChange)
        runs.append({"change",
                     {Call::Open, Call::Write, Call::Sync, Call::Truncate, Call::Unlink, Call::Rename, Call::Link},
                     {CutFate::Tear}});
    const int seeds = options.seeds > 0 ? options.seeds : TearSeeds();
    CutCount count;
    for (const Run &run : runs) {
        start();
        QStringList log;
        QFile::remove(returnsFile(scratch));
        // With k = 0 the run is not cut before its end, so it gives the number of calls to loop
        // over and their names. It uses the same filter as the cuts below, since k counts only the
        // calls of those kinds.
        const int calls = RunCutAt(scratch, 0, CutFate::Keep, 0, all, run.only, &log, options.prepare);
        EXPECT_GT(calls, 0);
        // The calls made when each step returned.
        QVector<int> returned;
        if (options.lasting) {
            for (const QByteArray &line : readFile(returnsFile(scratch)).split('\n'))
                if (!line.isEmpty()) returned << line.toInt();
            // The states include the one before the first step, hence one more than there are
            // returns.
            EXPECT_EQ(returned.size(), states.size() - 1) << "the steps' returns were not noted";
        }
        for (const CutFate fate : run.fates) {
            // The extra round is the cut at the end: with 5 calls, k = 6 lies past the last one.
            for (int k = 1; k <= calls + 1; ++k) {
                // A drop or a keep leaves one state; a tear draws one of many.
                for (int s = 0; s < (fate == CutFate::Tear ? seeds : 1); ++s) {
                    // Fixed by k and s, so a failure can be repeated: k = 3 gives 3 for the first
                    // tear and 1000006 for the second.
                    const quint64 seed = quint64(k) + quint64(s) * 1000003;
                    start();
                    RunCutAt(scratch, k, fate, seed, all, run.only, nullptr, options.prepare);
                    const FolderState found = now();
                    ++count.points;
                    // The first equal state wins, and -1 means that none matches.
                    const qsizetype state = states.indexOf(found);
                    // Cut before call k: the steps that returned after k - 1 calls must be there.
                    const qsizetype lasted =
                        std::count_if(returned.cbegin(), returned.cend(), [&](int made) { return made <= k - 1; });
                    const auto where = [&] {
                        return QStringLiteral("cut (%1, seed %2) ")
                                   .arg(QLatin1String(db::PowerCut::fateName(fate)))
                                   .arg(seed)
                               + (k <= calls ? QStringLiteral("before %1 %2 of %3 (%4)")
                                                   .arg(QLatin1String(run.what))
                                                   .arg(k)
                                                   .arg(calls)
                                                   .arg(log[k - 1])
                                             : QStringLiteral("at the end"));
                    };
                    // With returns at 4 and 9 calls, a cut before call 9 has 8 behind it, so only
                    // the first step must have lasted; before call 10 both must. Without
                    // options.lasting no returns are read, lasted is 0 and this cannot fail.
                    if (state >= 0 && state < lasted) {
                        ADD_FAILURE() << where().toStdString() << ": the folder as after " << state << " steps, though "
                                      << lasted << " had returned";
                        return count;
                    }
                    // When there is a single state, as for an undo, a match is counted here and
                    // not as after.
                    if (state == 0) ++count.before;
                    else if (state == states.size() - 1) ++count.after;
                    else if (state > 0) ++count.between;
                    else {
                        ADD_FAILURE() << where().toStdString() << ": " << differences(found, states).toStdString();
                        return count;
                    }
                }
            }
        }
    }
    return count;
}

} // namespace

CutCount CutAtEveryPoint(const QString &scratch, const std::function<void()> &start, const Steps &steps,
                         const std::function<FolderState()> &now, CutPoints points, const CutOptions &options)
{
    // The folder after each number of steps, none to all.
    QVector<FolderState> states;
    // Each prefix of the steps runs on a fresh folder, and in a child as the cut runs do, so the
    // states compared are reached the same way.
    for (qsizetype done = 0; done <= steps.size(); ++done) {
        start();
        if (done > 0)
            RunCutAt(
                scratch, 0, CutFate::Keep, 0,
                [&] {
                    for (qsizetype i = 0; i < done; ++i) steps[i]();
                },
                {}, nullptr, options.prepare);
        states << now();
        if (done > 0) {
            // Two equal neighbours could not be told apart by the search for a matching state,
            // which would take the later for the earlier.
            EXPECT_TRUE(states[done - 1] != states[done]) << "step " << done << " changes nothing";
        }
    }
    return cutAtEachPoint(scratch, start, stepsNoted(scratch, steps), states, now, points, options);
}

CutCount CutAnUndoAtEveryPoint(const QString &scratch, const std::function<void()> &start,
                               const std::function<void()> &operation, const std::function<FolderState()> &now,
                               CutPoints points, const CutOptions &options)
{
    start();
    const FolderState found = now();
    // Run whole, it leaves the folder so too.
    start();
    // The folder was laid out a second time because now() opens it, which may already have
    // repaired what the operation is meant to undo.
    RunCutAt(scratch, 0, CutFate::Keep, 0, operation, {}, nullptr, options.prepare);
    EXPECT_TRUE(now() == found) << "the operation, run whole, changes the folder";
    return cutAtEachPoint(scratch, start, operation, {found}, now, points, options);
}

} // namespace testsupport
