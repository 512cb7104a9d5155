// An operation run in a forked child whose power goes part way (the
// injector's power cut: the files left as a disk could hold them), the
// folder as read once opened again, and the loop a power-cut test runs over
// every cut point and fate, judging what the folder holds.
#pragma once
#include "platform/db/storage/files/FileCallHook.h"
#include "platform/db/storage/files/PowerCut.h"
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace db {
class FaultInjector;
}

namespace testsupport {

using CutFate = db::PowerCut::Fate;

// Sets up the child's injector before the operation runs (a call made to
// fail, say).
using PrepareCut = std::function<void(db::FaultInjector &)>;

// Runs operation in a child whose power goes before its k-th call of the
// kinds in `only` (all calls when empty), or once it is over when k is 0 or
// past its calls, with the fate given (a tear drawn from the seed). Returns
// the calls the child made when the cut came at its end (with their names
// in `log`), -1 when it came at call k; a child that throws, or that the
// injector could not cut as asked, fails the test. `scratch` is a folder of
// the test's own on the data's file system.
int RunCutAt(const QString &scratch, int k, CutFate fate, quint64 seed, const std::function<void()> &operation,
             const QSet<db::filecalls::Call> &only, QStringList *log = nullptr, const PrepareCut &prepare = {});

// What a test reads of the folder once it is opened again (the tables'
// bytes, journals left...), by name.
using FolderState = QMap<QString, QByteArray>;

// The folder as a power-cut test reads it, once every table named and every
// table with a journal or commit record beside it has been opened again
// (and so repaired): each table named as its file holds it (without its
// batch id), "absent" or why the engine refused it; and the journals and
// records still left.
FolderState FolderOpenedAgain(const QString &folder, const QStringList &tables);

// An operation as a row of steps, each whole or absent on its own (a
// statement, a transaction): a cut may find any number of them done.
using Steps = QVector<std::function<void()>>;

// How many cuts found the folder before the operation, after a part of its
// steps, and after all of them.
struct CutCount {
    int points = 0;
    int before = 0;
    int between = 0;
    int after = 0;
};

// Where the power goes: before each sync of the operation and at its end,
// with each fate; with EveryChange, besides, before each of its calls that
// changes a file or a name, torn (between two syncs a drop finds what the
// drop before the next one finds, and a keep what a killed process leaves).
enum class CutPoints { Syncs, EveryChange };

// The tears drawn at each cut point, each from a seed of its own: the
// environment's BIRLOVA_CUT_SEEDS (for a longer run), else 2.
int TearSeeds();

// What a cut test may change: the tears per point (0: TearSeeds()), the
// child's injector set up before the steps run, and whether each step must
// last once it returned (a cut after a step's return, the next step begun
// or not, finds at least that step done).
struct CutOptions {
    int seeds = 0;
    PrepareCut prepare;
    bool lasting = false;
};

// Cuts the operation at each point in turn: start() lays the folder out,
// the steps run in a child cut there, and now() reads the folder (opening
// it again repairs it). Each cut must find the folder as now() reads it
// after some of the steps, none or all; one that finds anything else fails
// the test, naming the cut, its fate and what differs, and ends the loop;
// with options.lasting, so does one that finds fewer steps done than had
// returned before it.
CutCount CutAtEveryPoint(const QString &scratch, const std::function<void()> &start, const Steps &steps,
                         const std::function<FolderState()> &now, CutPoints points, const CutOptions &options = {});

// The same for an operation that leaves the folder, as opened again, as it
// found it: a repair of what a dead writer left, a rollback. Every cut must
// find the folder as now() reads it after start() alone.
CutCount CutAnUndoAtEveryPoint(const QString &scratch, const std::function<void()> &start,
                               const std::function<void()> &operation, const std::function<FolderState()> &now,
                               CutPoints points, const CutOptions &options = {});

} // namespace testsupport
