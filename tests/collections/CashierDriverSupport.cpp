// Cashier drivers as other workstations, and the folder's money read back.
#include "CashierDriverSupport.h"
#include "CollectionsFixture.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace coltest {

namespace {

// Reads through the fixture's python reader.
struct Reader : CollectionsFixture {
    using CollectionsFixture::dbfRows;
    // The test base class leaves TestBody pure virtual, so without this empty body Reader would
    // stay abstract. The class serves only to reach the inherited dbfRows, which is called without
    // an object.
    void TestBody() override {}
};

// "A=1|B=x" -> values in order.
QStringList values(const QString &row)
{
    // "IDGOS=12|REST=40" gives {"12", "40"}. Only the first '=' of a part separates, so a value
    // may hold further ones, but a '|' inside a value would shift those after it.
    QStringList out;
    for (const QString &p : row.split('|')) out << p.section('=', 1);
    return out;
}

// The reader is a Python one and writes None for a field without a value; it counts as 0 here.
qint64 whole(const QString &v) { return v == QLatin1String("None") ? 0 : v.toLongLong(); }

} // namespace

// Each driver gets a home of its own under scratch, named after the cashier, while --data points
// them all at this process's data folder; that is what makes them separate workstations on the
// same tables. Two drivers alive at once need different cashier names, or they share the home and
// the pause file.
CashierDriver::CashierDriver(const QString &scratch, const QString &cashier, const QStringList &args, bool held)
    : m_cashier(cashier)
{
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = scratch + QLatin1Char('/') + cashier;
    QDir().mkpath(home);
    env.insert(QStringLiteral("BIRLOVA_HOME"), home);
    m_process->setProcessEnvironment(env);
    QStringList all{QStringLiteral("--data"), core::folders().data, QStringLiteral("--cashier"), cashier};
    all << args;
    if (held) {
        // The path is kept only for a held driver; otherwise m_pause stays empty and waitHeld has
        // no file to find.
        m_pause = home + QStringLiteral("/pause");
        all << QStringLiteral("--pause") << m_pause;
    }
    m_process->start(QStringLiteral(BIRLOVA_BINARY_DIR "/tests/cashier_driver"), all);
}

// A driver still running is killed and waited for, so that it does not go on working in the data
// folder after its owner is gone.
CashierDriver::~CashierDriver()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool CashierDriver::waitHeld(int timeoutMs) { return waitFor(m_pause, timeoutMs); }

// The cashier's name ends the file name, so drivers given the same start path report separately:
// start "go" and cashier ANA give "go.ANA".
bool CashierDriver::waitReady(const QString &start, int timeoutMs)
{
    return waitFor(start + QLatin1Char('.') + m_cashier, timeoutMs);
}

// The file is looked for before the time is, so one that is already there gives true even with a
// timeout of 0. False means the time ran out or the process is no longer reported as running.
bool CashierDriver::waitFor(const QString &file, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(file)) {
        if (t.elapsed() > timeoutMs || m_process->state() == QProcess::NotRunning) return false;
        QThread::msleep(2);
    }
    return true;
}

// The file's presence tells waitHeld that the driver is held; taking it away is the signal to go
// on.
void CashierDriver::release() { QFile::remove(m_pause); }

// One command line out, one answer line back. An empty result stands for a timeout, an ended
// driver or an empty answer alike, so a caller cannot tell these apart.
QString CashierDriver::ask(const QString &command, int timeoutMs)
{
    m_process->write((command + QLatin1Char('\n')).toUtf8());
    m_process->waitForBytesWritten(timeoutMs);
    QElapsedTimer t;
    t.start();
    while (!m_process->canReadLine()) {
        if (t.elapsed() > timeoutMs || m_process->state() == QProcess::NotRunning) return {};
        // Waits in short slices, so that the time limit and the process state are looked at again
        // between them.
        m_process->waitForReadyRead(100);
    }
    return QString::fromUtf8(m_process->readLine()).trimmed();
}

// Returns the output lines that ask has not already read, without the closing "done". The checks
// are EXPECTs because gtest's ASSERT macros cannot be used in a function that returns a value.
QStringList CashierDriver::finish(int timeoutMs)
{
    EXPECT_TRUE(m_process->waitForFinished(timeoutMs));
    QStringList lines = QString::fromUtf8(m_process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(m_process->exitCode(), 0) << lines.join('\n').toStdString()
                                        << m_process->readAllStandardError().toStdString();
    // With no output the index is -1, for which value() gives an empty string, so the check fails
    // instead of reading outside the list.
    EXPECT_EQ(lines.value(lines.size() - 1), "done") << lines.join('\n').toStdString();
    if (!lines.isEmpty() && lines.last() == QLatin1String("done")) lines.removeLast();
    return lines;
}

void CashierDriver::addCashier(const QString &name, const QString &series)
{
    core::Settings::WriteSetting(name, QStringLiteral("SERIA"), series);
    core::Settings::WriteSetting(name, QStringLiteral("CHIT"), QStringLiteral("1"));
}

// Reads the tables one after another and gathers each disagreement as a text in faults instead of
// stopping at the first, so that a failing test shows them together. Documents are put together
// from their lines first, since the later checks compare whole documents.
FolderMoney FolderMoney::read()
{
    FolderMoney m;
    for (const QString &r : Reader::dbfRows("SoldCalc.dbf", "IDGOS,REST")) {
        const QStringList v = values(r);
        if (m.rest.contains(whole(v[0]))) m.faults << QStringLiteral("two balance rows of %1").arg(v[0]);
        m.rest[whole(v[0])] = whole(v[1]);
    }
    // Holds what the first line of a document says, against which its other lines are compared,
    // and how many lines it has.
    struct Doc {
        qint64 idgos, idanul;
        QString number;
        bool cancelled;
        int lines;
    };
    QMap<qint64, Doc> docs;
    for (const QString &r : Reader::dbfRows("Chitante.dbf", "IDCHIT,IDGOS,IDANUL,SERIA,NR,PLATNUME,TOTAL")) {
        const QStringList v = values(r);
        const qint64 idchit = whole(v[0]);
        // A line counts as cancelled when its payer name reads ANULAT.
        const Doc line{whole(v[1]), whole(v[2]), v[3] + QLatin1Char('/') + v[4], v[5] == QLatin1String("ANULAT"), 1};
        // Summed before the lines are grouped, so each live line counts: lines of 290, 55 and 70
        // add 415 to their IDGOS. One with only cancelled lines gets no entry.
        if (!line.cancelled) m.livePaid[line.idgos] += whole(v[6]);
        auto it = docs.find(idchit);
        if (it == docs.end()) {
            docs.insert(idchit, line);
            continue;
        }
        if (it->idgos != line.idgos || it->idanul != line.idanul || it->number != line.number
            || it->cancelled != line.cancelled)
            m.faults << QStringLiteral("the lines of document %1 disagree").arg(idchit);
        ++it->lines;
    }
    // Works on documents, not lines, as the lines of one document rightly share a number and an
    // IDANUL.
    QMap<QString, qint64> byNumber;
    QMap<qint64, qint64> byIdanul;
    for (auto it = docs.begin(); it != docs.end(); ++it) {
        m.cancelled[it.key()] = it->cancelled;
        if (byNumber.contains(it->number))
            m.faults << QStringLiteral("receipt %1 on documents %2 and %3")
                            .arg(it->number)
                            .arg(byNumber[it->number])
                            .arg(it.key());
        byNumber[it->number] = it.key();
        if (byIdanul.contains(it->idanul))
            m.faults << QStringLiteral("IDANUL %1 on documents %2 and %3")
                            .arg(it->idanul)
                            .arg(byIdanul[it->idanul])
                            .arg(it.key());
        byIdanul[it->idanul] = it.key();
    }
    // A cancelled document of three lines must have exactly three rows in ChitAnul, and a live one
    // none; value() gives 0 for a document without rows.
    QMap<qint64, int> copies;
    for (const QString &r : Reader::dbfRows("ChitAnul.dbf", "IDCHIT")) ++copies[whole(values(r)[0])];
    for (auto it = docs.begin(); it != docs.end(); ++it)
        if (copies.value(it.key()) != (it->cancelled ? it->lines : 0))
            m.faults << QStringLiteral("document %1 (%2 lines, %3) has %4 lines in ChitAnul")
                            .arg(it.key())
                            .arg(it->lines)
                            .arg(it->cancelled ? "cancelled" : "live")
                            .arg(copies.value(it.key()));
    // The loop above starts from the documents and would miss rows that belong to none, so this
    // one goes the other way.
    for (auto it = copies.begin(); it != copies.end(); ++it)
        if (!docs.contains(it.key())) m.faults << QStringLiteral("ChitAnul holds unknown document %1").arg(it.key());
    // The opposite rule to ChitAnul, and keyed by IDANUL instead of IDCHIT: a live document has
    // exactly one snapshot row, a cancelled one none.
    QMap<qint64, int> snapshots;
    for (const QString &r : Reader::dbfRows("UndelSold.dbf", "IDANUL")) ++snapshots[whole(values(r)[0])];
    for (auto it = docs.begin(); it != docs.end(); ++it)
        if (snapshots.value(it->idanul) != (it->cancelled ? 0 : 1))
            m.faults
                << QStringLiteral("document %1 has %2 snapshot rows").arg(it.key()).arg(snapshots.value(it->idanul));
    for (auto it = snapshots.begin(); it != snapshots.end(); ++it)
        if (!byIdanul.contains(it.key())) m.faults << QStringLiteral("snapshot %1 without a document").arg(it.key());
    return m;
}

} // namespace coltest
