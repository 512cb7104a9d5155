// Cashier drivers (the cashier_driver program) started as other
// workstations on the fixture's data folder, each with its own program
// folder, and the money of the folder read back from the files (python3's
// dbf) with every rule it must keep.
#pragma once
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace coltest {

class CashierDriver {
public:
    // Starts `cashier_driver --data <data folder> --cashier <cashier>
    // <args>` with the program folder <scratch>/<cashier>; `held`: the one
    // operation stops after its check until release().
    CashierDriver(const QString &scratch, const QString &cashier, const QStringList &args, bool held = false);
    ~CashierDriver();
    // True once the held operation stands after its check.
    bool waitHeld(int timeoutMs = 10000);
    // True once the driver started with --start `start` is ready to begin.
    bool waitReady(const QString &start, int timeoutMs = 10000);
    void release();
    // A driver started with --serve: the command written to it and its
    // answer, one line (empty when none came in time).
    QString ask(const QString &command, int timeoutMs = 30000);
    // The output lines up to "done"; a failure when it ended otherwise.
    QStringList finish(int timeoutMs = 60000);

    // Series and receipt counter of a driver's cashier.
    static void addCashier(const QString &name, const QString &series);

private:
    bool waitFor(const QString &file, int timeoutMs);
    std::unique_ptr<QProcess> m_process;
    QString m_cashier, m_pause;
};

// The money of the data folder, read from the files.
struct FolderMoney {
    QMap<qint64, qint64> rest;     // IDGOS -> SoldCalc.REST (one balance row each)
    QMap<qint64, qint64> livePaid; // IDGOS -> TOTAL of its live document lines
    QMap<qint64, bool> cancelled;  // IDCHIT -> cancelled
    // Broken rules: a receipt number or IDANUL on two documents, a document's
    // lines disagreeing, ChitAnul copies other than one per line of a
    // cancelled document, a snapshot other than one per live document.
    QStringList faults;
    static FolderMoney read();
};

} // namespace coltest
