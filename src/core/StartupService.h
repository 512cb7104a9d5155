// The start-up of the process without its window: formats and folders (Temp
// and TmpSQL emptied of what a copy that died left, or, when one is not the
// program's own or another copy of the program folder runs, a fresh folder
// in its place: core/TempFiles.h), the choice of the data folder (a restore
// a power cut stopped part way in it undone first, before the engine knows
// the folder; one that cannot be undone stops the start) with a warning when
// its mount keeps file locks local or when it cannot be watched, the
// administration settings, missing tables, the daily pack, the upgrade, the
// village list, orphan rows and undo snapshots, templates and the id
// counters; and the clean-up of the temporary folders at the end.
// Messages and progress go to callbacks, so a test runs it headless.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace core {

class StartupService {
public:
    // heading, text, button mask, kind (0 warning, 1 error, 2 information, 3 confirmation)
    using MessageFn = std::function<void(const QString &, const QString &, int, int)>;
    // position of the progress bar (50..100), status text
    using ProgressFn = std::function<void(int, const QString &)>;

    StartupService(MessageFn message = {}, ProgressFn progress = {});

    // Steps 1 to 18. An error before the pack of the other tables stops
    // the start-up (thrown); an error while packing them or rebasing the
    // counters is kept in deferredError() and the start-up completes. A
    // restore cut part way that cannot be undone stops it too, once its box
    // is shown: stopped(), nothing made in the data folder.
    void run();
    // True when the start stopped after its box: the program ends.
    bool stopped() const { return m_stopped; }
    // Deletes this copy's work folders with their contents (Temp, TmpSQL
    // and Temp.lock only when no other copy runs: core/TempFiles.h); what
    // cannot go is a warning naming it with the reason, and the end goes on.
    void finish();

    // The core tables a shared data folder must hold.
    static const QStringList &coreTables();
    // Reads the data version (1.0 when missing or unreadable).
    static QString dataVersionText();

    bool packDay() const { return m_packDay; }
    bool datoriiPacked() const { return m_datoriiPacked; }
    bool registerEmpty() const { return m_registerEmpty; }
    const QStringList &villages() const { return m_villages; }
    QString selectedVillage() const { return m_villages.value(0); }
    const QStringList &messages() const { return m_messages; }
    const QStringList &packedTables() const { return m_packed; }
    const QStringList &templatesWritten() const { return m_templates; }
    QString deferredError() const { return m_deferredError; }
    int progress() const { return m_bar; }

    // The parts of the start-up, each usable on its own.
    // The data folder from the registry (SERVER), or the local one, after
    // undoing a restore that a power cut or a kill stopped part way in it,
    // told to the engine then; false (stopped()) when one could not be
    // undone.
    bool chooseDataFolder();
    // Undoes the swap of a restore left part way in the folder
    // (platform/RestoreSwap.h), with a warning saying so; false (stopped())
    // after an error box saying where the data stand and what to do when
    // its list was refused, it could not be undone whole, or (inUseStops)
    // a swap is under way there.
    bool undoCutRestore(const QString &folder, bool inUseStops = true);
    // A warning naming the data folder's mount options that keep file
    // locks on this machine (platform/MountOptions.h).
    void warnOfLocalLocks();
    static QString LocalLocksText(const QString &folder, const QStringList &options);
    // A warning, once, that the data folder cannot be watched, with the
    // reason (platform/db/GuardedTables.h): it is read again at every
    // access to its tables instead.
    void warnOfUnwatchedFolder();
    static QString UnwatchedText(const QString &folder, const QString &reason);
    void createMissingTables();
    void upgradeDataFolder();
    void packOtherTables();
    void rebaseCounters();

private:
    void message(const QString &heading, const QString &text, int mask, int kind);
    void step(int by, const QString &status = {});

    MessageFn m_message;
    ProgressFn m_progress;
    bool m_packDay = false;
    bool m_datoriiPacked = false;
    bool m_registerEmpty = false;
    bool m_stopped = false;
    QStringList m_villages, m_messages, m_packed, m_templates;
    QString m_deferredError;
    QString m_status;
    int m_bar = 50;
};

} // namespace core
