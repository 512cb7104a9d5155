// The engine's messages reach the clerk in Romanian once the program's
// catalogue is installed, the storage's finished texts too: their file
// names and numbers kept, the system's reason and a nested message put into
// Romanian in turn; without the catalogue they stay as written.
#include "platform/db/EngineMessages.h"
#include "platform/SystemReason.h"
#include "platform/db/Engine.h"
#include "platform/db/Value.h"
#include "platform/db/storage/files/FileCalls.h"
#include "support/Statement.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>

namespace {

// The same table is checked twice, first with no translator and then with the catalogue installed,
// so each row covers both the untranslated and the translated path.
TEST(EngineMessages, StorageTextsReadInRomanianWithTheirArguments)
{
    // Each pair holds the storage's text and the Romanian expected for it. Some rows nest: the "No
    // space left on device" inside the SoldCalc.dbf text and the bracketed Chitante.dbf message
    // must both come out in Romanian within the outer sentence. The last row has no Romanian form
    // and must pass through unchanged.
    const char *const messages[][2] = {
        {"table Gospodar.dbf is damaged: the file is too short",
         "tabela Gospodar.dbf este deteriorata: fisierul este prea scurt"},
        {"table Datorii.dbf is damaged: the file is shorter than its 12 records",
         "tabela Datorii.dbf este deteriorata: fisierul este mai scurt decat cele 12 inregistrari ale sale"},
        {"cannot write table SoldCalc.dbf: No space left on device; the changes were undone",
         "nu pot scrie tabela SoldCalc.dbf: nu mai este loc pe disc; modificarile au fost anulate"},
        {"cannot remove the journal of Debit.dbf: Permission denied",
         "nu pot sterge jurnalul tabelei Debit.dbf: accesul nu este permis"},
        {"table Pag2.dbf cannot be opened: its rollback journal Pag2.dbf-journal is damaged (original size 900 for a "
         "table of 300 bytes); the table and the journal are left as they are",
         "tabela Pag2.dbf nu poate fi deschisa: jurnalul sau de refacere Pag2.dbf-journal este deteriorat (marimea "
         "initiala 900 pentru o tabela de 300 octeti); tabela si jurnalul au fost lasate asa cum sunt"},
        {"the tables are no longer written after an error (table Chitante.dbf is in use (locked by another user)); "
         "they are repaired when opened again",
         "tabelele nu mai sunt scrise dupa o eroare (tabela Chitante.dbf este folosita (blocata de alt utilizator)); "
         "vor fi reparate la urmatoarea deschidere"},
        {"the value 12345678 does not fit column SUMA N(7,0) of table Chit.dbf",
         "valoarea 12345678 nu incape in coloana SUMA N(7,0) din tabela Chit.dbf"},
        {"table U1.dbf already exists", "tabela U1.dbf exista deja"},
        {"Gospodar.dbf: an unforeseen message", "Gospodar.dbf: an unforeseen message"},
    };
    // This pass has to come before installTranslator: afterwards every row but the last would
    // differ from its English text.
    for (const auto &m : messages) EXPECT_EQ(db::DbError(QString::fromUtf8(m[0])).message(), m[0]);

    QTranslator romanian;
    ASSERT_TRUE(romanian.load(QStringLiteral(":/translations/birlova_ro.qm")));
    QCoreApplication::installTranslator(&romanian);
    for (const auto &m : messages) {
        const db::DbError e(QString::fromUtf8(m[0]));
        EXPECT_EQ(e.message(), QString::fromUtf8(m[1])) << m[0];
        // what() must carry the same Romanian as message(), compared here as bytes instead of as a
        // QString.
        EXPECT_STREQ(e.what(), m[1]);
    }
    // A message the code writes through the catalogue is not read again.
    EXPECT_EQ(
        db::DbError(QCoreApplication::translate("db", "Unknown column %1 in table %2").arg("ROL", "T.dbf")).message(),
        "Coloana ROL nu exista in tabela T.dbf");
    // An installed translator serves the whole application, so it is taken out again before other
    // tests in this process compare English texts.
    QCoreApplication::removeTranslator(&romanian);
}

// A disk call of a transaction over two tables that fails on the commit
// record (its write, its making): the message is Romanian, the system's
// reason with it.
class FailingRecordCalls : public db::filecalls::Hook {
public:
    FailingRecordCalls(db::filecalls::Call call, int error) : m_call(call), m_error(error)
    {
        db::filecalls::setHook(this);
    }
    // Clears the hook instead of restoring an earlier one, so an object of this class must not be
    // nested inside the life of another hook.
    ~FailingRecordCalls() override { db::filecalls::setHook(nullptr); }
    int before(db::filecalls::Call call, const QString &file) override
    {
        // A nonzero return is the error the call fails with, and 0 lets it go ahead. The suffix
        // picks out the commit record alone: a table's own journal, such as A.dbf-journal, does
        // not end in -tx-journal and is written normally.
        return call == m_call && file.endsWith(QLatin1String("-tx-journal")) ? m_error : 0;
    }

private:
    db::filecalls::Call m_call;
    int m_error;
};

TEST(EngineMessages, AFailingDiskCallOfTheCommitRecordIsSaidInRomanian)
{
    using Call = db::filecalls::Call;
    const struct {
        Call call;
        // With EIO the record can be opened but not written; with ENOSPC it cannot even be opened.
        int error;
    } cases[] = {{Call::Write, EIO}, {Call::Open, ENOSPC}};
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(QStringLiteral(":/translations/birlova_ro.qm")));
    QCoreApplication::installTranslator(&romanian);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        testsupport::ScratchHome home;
        const QVector<db::FieldDef> fields = {{"SUMA", 'N', 7, 0}};
        for (const char *name : {"A.dbf", "B.dbf"}) db::DbfTable::create(home.file(name), fields);
        db::Engine engine;
        QString message;
        {
            // The inner block ends the hook's life before the checks. The transaction, declared
            // inside the try, is destroyed earlier still, while the hook is in place.
            FailingRecordCalls failing(c.call, c.error);
            try {
                db::Engine::Transaction tx(engine);
                for (const char *name : {"A.dbf", "B.dbf"}) {
                    testsupport::Statement s(engine);
                    s.write(home.file(name))->append({db::Value::fromNumber(1)});
                    s.commit();
                }
                tx.commit();
            } catch (const db::DbError &e) {
                message = e.message();
            }
        }
        // An empty message means that nothing was thrown, so the injected failure never reached
        // the caller.
        ASSERT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.contains(platform::systemReason(c.error))) << message.toStdString();
        EXPECT_FALSE(message.contains(QString::fromLocal8Bit(std::strerror(c.error)))) << message.toStdString();
        // Were both texts equal, the two checks above could not pass together; this one then shows
        // that the reason itself has no Romanian.
        EXPECT_NE(platform::systemReason(c.error), QString::fromLocal8Bit(std::strerror(c.error)));
    }
    QCoreApplication::removeTranslator(&romanian);
}

} // namespace
