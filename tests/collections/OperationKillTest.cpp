// A collection and a cancellation killed before each of their file calls
// that change something, in turn (a child process on the scratch data folder), or
// whose power goes there: once the tables are opened again, the folder holds
// the whole operation or none of it, in the balances, debt lines, debits,
// receipt lines, the undo snapshot and the copies of cancelled lines.
#include "CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/ReceiptHistory.h"
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "platform/db/Engine.h"
#include "platform/db/storage/files/FaultInjector.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/datafolder/KilledChild.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace collections;

namespace {

const QString Cladiri = QStringLiteral("Impozit pe cladiri");
// A kill before a read leaves what a kill before the next change leaves.
using Call = db::filecalls::Call;
const QStringList kTables = {"SoldCalc.dbf",  "Datorii.dbf",  "Debit.dbf",      "Chitante.dbf",
                             "UndelSold.dbf", "UndelDat.dbf", "UndelDebit.dbf", "ChitAnul.dbf"};

class OperationKillTest : public coltest::CollectionsFixture {
protected:
    void SetUp() override
    {
        m_id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(m_id, Cladiri, 200, 200, 20, 100, 0, 10);
        addBalance(m_id, QStringLiteral("Impozit pe mijloace de transport"), 120, 120, 0, 0, 50, 0);
        addFee(m_id, QStringLiteral("Taxa salubrizare"), QStringLiteral("Decizia 7"), 20, 30);
        addDebit(m_id, Cladiri, QStringLiteral("Contract 3"), QStringLiteral("Cumparare"), 100, QDate(2022, 3, 1));
        m_folder = QFileInfo(core::dataFile(QStringLiteral("SoldCalc.dbf"))).absolutePath();
    }

    // The payment window's session, prepared; write() runs its operation.
    struct Collection {
        PaymentSession session;
        std::unique_ptr<CollectionOperation> op;
        void write()
        {
            WrittenDocument w;
            if (op->Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), QStringLiteral("POPESCU ION")}, w)
                != CollectionOperation::Outcome::Written)
                throw std::runtime_error("not written");
        }
    };
    std::unique_ptr<Collection> prepareCollection()
    {
        auto c = std::make_unique<Collection>();
        EXPECT_TRUE(c->session.Open(m_id, QDate(2022, 3, 10)));
        c->session.SetPaid(Grid::MainTaxes, 0, 150);
        for (int i = 0; i < c->session.rowCount(Grid::Fees); ++i) c->session.TogglePaid(Grid::Fees, i);
        for (int i = 0; i < c->session.rowCount(Grid::Debits); ++i) c->session.TogglePaid(Grid::Debits, i);
        c->op = std::make_unique<CollectionOperation>(c->session);
        EXPECT_EQ(c->op->Prepare(), QString());
        return c;
    }

    struct Cancellation {
        std::unique_ptr<ReceiptHistory> history;
        HistoryDocument doc;
        void write()
        {
            if (!history->Cancel(doc, QStringLiteral("10")).none()) throw std::runtime_error("refused");
        }
    };
    std::unique_ptr<Cancellation> prepareCancellation()
    {
        prepareCollection()->write();
        auto c = std::make_unique<Cancellation>();
        c->history = std::make_unique<ReceiptHistory>(m_id);
        c->history->Load();
        EXPECT_EQ(c->history->Documents().size(), 1);
        c->doc = c->history->Documents().first();
        return c;
    }

    // The data folder as it was.
    void restore(const QMap<QString, QByteArray> &files)
    {
        db::Engine::global().closeAll();
        testsupport::restoreTree(m_folder, files);
    }

    // The transaction's tables as they are on disk, after the engine has
    // opened (and so repaired) each of them, the folder under another path
    // when moved (as a share mounted elsewhere, or a folder restored
    // elsewhere, is).
    QMap<QString, QByteArray> tablesNow(bool moved = false)
    {
        const QString folder = moved ? m_folder + "-moved" : m_folder;
        if (moved) {
            EXPECT_TRUE(QDir().rename(m_folder, folder));
        }
        db::Engine engine;
        for (const QString &t : kTables) engine.table(folder + "/" + t);
        engine.closeAll();
        QMap<QString, QByteArray> out;
        for (const QString &t : kTables) out[t] = testsupport::withoutBatchId(testsupport::readFile(folder + "/" + t));
        if (moved) {
            EXPECT_TRUE(QDir().rename(folder, m_folder));
        }
        return out;
    }

    // This computer's log beside the program, outside the data folder: a
    // child's line, or the journal a kill left there, would change the
    // calls of the next child.
    QMap<QString, QByteArray> programLogNow() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &f : programLogFiles())
            if (QFileInfo::exists(f)) out[f] = testsupport::readFile(f);
        return out;
    }
    void restoreProgramLog(const QMap<QString, QByteArray> &files) const
    {
        for (const QString &f : programLogFiles()) {
            QFile::remove(f);
            if (files.contains(f)) testsupport::writeFile(f, files[f]);
        }
    }
    static QStringList programLogFiles()
    {
        const QString log = core::ActivityLog::programLogPath();
        return {log, log + "-journal", log + "-changes"};
    }

    // Runs the operation in a child on the folder (and this computer's log)
    // as it was at the start, killed at its k-th change (0: never); returns
    // the calls it made, or -1 when killed.
    int runChild(const QMap<QString, QByteArray> &start, const std::function<void()> &operation, int k,
                 bool changesOnly = true)
    {
        if (!m_programLogKept) {
            m_programLog = programLogNow();
            m_programLogKept = true;
        }
        restore(start);
        restoreProgramLog(m_programLog);
        return testsupport::RunKilledAt(home.file("calls"), k, operation,
                                        changesOnly ? testsupport::kChangingCalls : QSet<Call>{});
    }

    // Runs the operation in children killed at each of its changes in turn.
    void killAtEveryCall(const std::function<void()> &operation)
    {
        const QMap<QString, QByteArray> start = testsupport::tree(m_folder);
        const QMap<QString, QByteArray> before = tablesNow();
        const int calls = runChild(start, operation, 0);
        const QMap<QString, QByteArray> after = tablesNow();
        ASSERT_NE(before, after);
        ASSERT_GT(calls, 20);
        int old = 0, whole = 0;
        for (int k = 1; k <= calls; ++k) {
            ASSERT_EQ(runChild(start, operation, k), -1) << "call " << k;
            const QMap<QString, QByteArray> now = tablesNow(true);
            if (now == before) ++old;
            else if (now == after) ++whole;
            else {
                QStringList differ;
                for (const QString &t : kTables)
                    if (now[t] != before[t]) differ << t + (now[t] == after[t] ? " (new)" : " (neither)");
                FAIL() << "killed at file call " << k << " of " << calls << ": " << differ.join(", ").toStdString();
            }
            QStringList journals;
            for (const QString &t : kTables)
                for (const QString &j : {t + "-journal", t + "-tx-journal"})
                    if (testsupport::journalLeft(m_folder + "/" + j)) journals << j;
            EXPECT_TRUE(journals.isEmpty()) << "call " << k << ": " << journals.join(' ').toStdString();
        }
        EXPECT_GT(old, 0);
        EXPECT_GT(whole, 0);
    }

    qint64 m_id = 0;
    QString m_folder;
    QMap<QString, QByteArray> m_programLog;
    bool m_programLogKept = false;
};

} // namespace

// Guards R3, R4, R5, R7 and R13 at every file call.
TEST_F(OperationKillTest, CollectionKilledAtEveryFileCallIsAllOrNothing)
{
    auto c = prepareCollection();
    killAtEveryCall([&] { c->write(); });
}

// Guards R3, R4, R5, R7 and R13 at every file call.
TEST_F(OperationKillTest, CancellationKilledAtEveryFileCallIsAllOrNothing)
{
    auto c = prepareCancellation();
    killAtEveryCall([&] { c->write(); });
}

// A power cut before each sync of a collection or a cancellation (what was
// not synced dropped, kept or torn at 512 bytes), and before each other
// change of the collection (torn). Guards R2, R3, R4, R5, R7, R12 and R13
// against a power cut.
TEST_F(OperationKillTest, OperationIsWholeOrAbsentAfterAPowerCutAtEverySync)
{
    const QMap<QString, QByteArray> first = testsupport::tree(m_folder);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancellation" : "collection");
        restore(first);
        std::unique_ptr<Collection> collection;
        std::unique_ptr<Cancellation> cancellation;
        std::function<void()> operation;
        if (cancel) {
            cancellation = prepareCancellation();
            operation = [&] { cancellation->write(); };
        } else {
            collection = prepareCollection();
            operation = [&] { collection->write(); };
        }
        const QMap<QString, QByteArray> start = testsupport::tree(m_folder);
        const auto cuts = testsupport::CutAtEveryPoint(
            home.file("cut"), [&] { restore(start); }, {operation},
            [&] { return testsupport::FolderOpenedAgain(m_folder, kTables); },
            cancel ? testsupport::CutPoints::Syncs : testsupport::CutPoints::EveryChange);
        EXPECT_GT(cuts.before, 0);
        EXPECT_GT(cuts.after, 0);
    }
}

// After a kill inside the cancellation's commit, python's dbf module reads
// the folder as the engine repaired it: the receipt either live with the
// balances paid, or cancelled with them as before and its copies kept.
TEST_F(OperationKillTest, RepairedCancellationReadsTheSameFromOutside)
{
    auto c = prepareCancellation();
    const QMap<QString, QByteArray> start = testsupport::tree(m_folder);
    QStringList log;
    restore(start);
    {
        const pid_t pid = fork();
        if (pid == 0) {
            db::FaultInjector recorder;
            recorder.setRecording(true);
            try {
                c->write();
            } catch (...) {
                _exit(3);
            }
            testsupport::writeFile(home.file("log"), recorder.log().join('\n').toUtf8());
            _exit(0);
        }
        waitpid(pid, nullptr, 0);
        log = QString::fromUtf8(testsupport::readFile(home.file("log"))).split('\n');
    }
    const int recordSynced = int(log.indexOf(QRegularExpression("^sync .*-tx-journal$"))) + 1;
    ASSERT_GT(recordSynced, 0) << log.join('\n').toStdString();
    const int removed = int(log.indexOf(QRegularExpression("^truncate .*-tx-journal$"))) + 1;
    ASSERT_GT(removed, recordSynced) << log.join('\n').toStdString();
    for (int k : {recordSynced + 2, removed + 1}) {
        ASSERT_EQ(runChild(
                      start, [&] { c->write(); }, k, false),
                  -1);
        tablesNow();
        const QStringList lines = dbfRows("Chitante.dbf", "PLATNUME,TOTAL");
        const QStringList copies = dbfRows("ChitAnul.dbf", "IDCHIT");
        const QStringList sold = dbfRows("SoldCalc.dbf", "REST,DATOR");
        if (k == removed + 1) {
            EXPECT_EQ(lines, QStringList(3, "PLATNUME=ANULAT|TOTAL=0"));
            EXPECT_EQ(copies.size(), 3);
            EXPECT_EQ(sold, (QStringList{"REST=200|DATOR=100", "REST=120|DATOR=0"}));
        } else {
            EXPECT_FALSE(lines.contains("PLATNUME=ANULAT|TOTAL=0"));
            EXPECT_TRUE(copies.isEmpty());
            EXPECT_NE(sold, (QStringList{"REST=200|DATOR=100", "REST=120|DATOR=0"}));
        }
    }
}

// A collection syncs only what the commit order needs: at most each table
// it changes and that table's journal once, plus its commit record, and the
// folder twice (the names it makes, the record's removal).
TEST_F(OperationKillTest, CollectionSyncsEachTableTwicePlusTwo)
{
    auto c = prepareCollection();
    // The data folder's log is there from the program's start on: its
    // making is no collection's cost.
    core::ActivityLog::EnsureDataLog();
    db::FaultInjector recorder;
    recorder.setRecording(true);
    c->write();
    const QString folder = QFileInfo(m_folder).fileName();
    QSet<QString> tables;
    int fileSyncs = 0, folderSyncs = 0;
    for (const QString &line : recorder.log()) {
        // The counters' settings file is written whole beside the commit.
        if (line.startsWith("sync Birlova.set")) continue;
        if (line.startsWith("write ") && line.endsWith(".dbf")) tables.insert(line.mid(6));
        if (line.startsWith("sync ")) ++(line == "sync " + folder ? folderSyncs : fileSyncs);
    }
    RecordProperty("file_syncs", fileSyncs);
    RecordProperty("folder_syncs", folderSyncs);
    std::cout << "tables " << tables.size() << ", file syncs " << fileSyncs << ", folder syncs " << folderSyncs << "\n";
    EXPECT_LE(fileSyncs, 2 * tables.size() + 2) << recorder.log().join('\n').toStdString();
    EXPECT_LE(folderSyncs, 2) << recorder.log().join('\n').toStdString();
}
