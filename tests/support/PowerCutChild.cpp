// An operation cut part way by a power cut, at every point in turn.
#include "support/PowerCutChild.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "platform/db/Engine.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

using db::FaultInjector;

int RunCutAt(const QString &scratch, int k, CutFate fate, quint64 seed, const std::function<void()> &operation,
             const QSet<db::filecalls::Call> &only, QStringList *log)
{
    const QString calls = scratch + "/calls";
    QFile::remove(calls);
    const pid_t pid = fork();
    if (pid == 0) {
        FaultInjector cut(FaultInjector::Action::Cut, k);
        cut.onlyCalls(only);
        cut.setRecording(true);
        cut.followForCut(fate, scratch + "/stash", seed);
        try {
            operation();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "the operation failed: %s\n", e.what());
            _exit(3);
        } catch (...) {
            _exit(3);
        }
        writeFile(calls, cut.log().join('\n').toUtf8());
        cut.cutPower();
    }
    int status = 0;
    waitpid(pid, &status, 0);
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
        name.chop(QStringLiteral("-journal").size());
        if (name.endsWith(QStringLiteral("-tx"))) name.chop(3);
        open << name;
    }
    {
        db::Engine engine;
        for (const QString &t : std::as_const(open)) {
            if (!QFile::exists(folder + "/" + t)) continue;
            try {
                engine.table(folder + "/" + t);
            } catch (const db::DbError &e) {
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
    QStringList names = found.keys();
    for (const FolderState &s : states) names += s.keys();
    names.removeDuplicates();
    QStringList out;
    for (const QString &name : std::as_const(names)) {
        QStringList as;
        for (qsizetype i = 0; i < states.size(); ++i)
            if (found.value(name) == states[i].value(name)) as << QString::number(i);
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

CutCount CutAtEveryPoint(const QString &scratch, const std::function<void()> &start, const Steps &steps,
                         const std::function<FolderState()> &now, CutPoints points)
{
    using Call = db::filecalls::Call;
    const auto all = [&] {
        for (const auto &step : steps) step();
    };
    // The folder after each number of steps, none to all.
    QVector<FolderState> states;
    for (qsizetype done = 0; done <= steps.size(); ++done) {
        start();
        if (done > 0)
            RunCutAt(scratch, 0, CutFate::Keep, 0,
                     [&] {
                         for (qsizetype i = 0; i < done; ++i) steps[i]();
                     },
                     {});
        states << now();
        if (done > 0) {
            EXPECT_TRUE(states[done - 1] != states[done]) << "step " << done << " changes nothing";
        }
    }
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
    CutCount count;
    for (const Run &run : runs) {
        start();
        QStringList log;
        const int calls = RunCutAt(scratch, 0, CutFate::Keep, 0, all, run.only, &log);
        EXPECT_GT(calls, 0);
        for (const CutFate fate : run.fates) {
            for (int k = 1; k <= calls + 1; ++k) {
                start();
                RunCutAt(scratch, k, fate, quint64(k), all, run.only);
                const FolderState found = now();
                ++count.points;
                const qsizetype state = states.indexOf(found);
                if (state == 0) ++count.before;
                else if (state == states.size() - 1) ++count.after;
                else if (state > 0) ++count.between;
                else {
                    const QString where = k <= calls ? QStringLiteral("before %1 %2 of %3 (%4)")
                                                           .arg(QLatin1String(run.what))
                                                           .arg(k)
                                                           .arg(calls)
                                                           .arg(log[k - 1])
                                                     : QStringLiteral("at the end");
                    ADD_FAILURE() << "cut (" << db::PowerCut::fateName(fate) << ") " << where.toStdString() << ": "
                                  << differences(found, states).toStdString();
                    return count;
                }
            }
        }
    }
    return count;
}

} // namespace testsupport
