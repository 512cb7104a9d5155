// A table copied over an earlier file while a writer that died left its
// journal: a journal that is applied gives the table as it was before that
// writer, a journal refused leaves the target's earlier file as it was;
// either way nothing the copy made stays beside the target, and what it
// removes goes through the engine's file calls.
#include "platform/db/Engine.h"
#include "platform/db/storage/commit/Journal.h"
#include "platform/db/storage/commit/JournalFormat.h"
#include "platform/db/storage/files/FileCalls.h"
#include "platform/db/storage/table/DbfTable.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace db;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Sees every removal of the engine's file calls.
class Removals : public filecalls::Hook {
public:
    Removals() : m_previous(filecalls::g_hook) { filecalls::setHook(this); }
    ~Removals() override { filecalls::setHook(m_previous); }
    int before(filecalls::Call call, const QString &file) override
    {
        if (call == filecalls::Call::Unlink) removed << QFileInfo(file).fileName();
        return 0;
    }
    QStringList removed;

private:
    filecalls::Hook *m_previous;
};

} // namespace

TEST(CopyTable, ARefusedJournalLeavesTheTargetsEarlierFile)
{
    testsupport::ScratchHome home;
    const QString from = home.file("Tabela.dbf"), folder = home.file("copie"), to = folder + "/Tabela.dbf";
    QDir().mkpath(folder);
    // A writer that died after its first change: the table changed, its
    // journal holding what the change replaced.
    {
        auto t = DbfTable::create(from, {{"IDDAT", 'N', 11, 0}, {"SUMA", 'N', 7, 0}});
        for (int i = 0; i < 200; ++i) t->append({Value::fromNumber(i + 1), Value::fromNumber(100 + i)});
    }
    const QByteArray original = readFile(from);
    QByteArray changed, journal;
    {
        auto t = DbfTable::open(from);
        t->beginWrite();
        t->update(7, 1, Value::fromNumber(7));
        changed = readFile(from);
        journal = readFile(Journal::pathFor(from));
        t->rollbackWrite();
    }
    ASSERT_NE(changed, original);
    // The same journal claiming an original size no batch of this table
    // leaves: refused.
    const QByteArray nonce = journal.mid(8, 8);
    const QByteArray header = commit::journalHeader(nonce, original.size(), "Tabela.dbf", {}, {});
    ASSERT_TRUE(journal.startsWith(header));
    const QByteArray refused =
        commit::journalHeader(nonce, qint64(1) << 40, "Tabela.dbf", {}, {}) + journal.mid(header.size());
    const struct Case {
        const char *name;
        QByteArray journal;
        bool copied;
    } cases[] = {{"a journal applied", journal, true}, {"a journal refused", refused, false}};
    const QByteArray earlier = "the target's earlier file";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(from, changed);
        writeFile(Journal::pathFor(from), c.journal);
        writeFile(to, earlier);
        Removals removals;
        if (c.copied) {
            Engine::copyTable(from, to);
            EXPECT_EQ(readFile(to), original);
        } else {
            EXPECT_THROW(Engine::copyTable(from, to), DbError);
            EXPECT_EQ(readFile(to), earlier);
            EXPECT_FALSE(removals.removed.isEmpty());
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Tabela.dbf"});
        // The source and its journal as they were.
        EXPECT_EQ(readFile(from), changed);
        EXPECT_EQ(readFile(Journal::pathFor(from)), c.journal);
    }
}
