// The clerk reads the engine's and the system's failures in Romanian, with
// the file and the reason: an engine error reaches the error box so, and the
// program folder that cannot be made is named with the system's reason.
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Engine.h"
#include "platform/db/dataset/TQuery.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Checks the Romanian wording of failures that are really provoked, on files in a temporary
// folder. A RomanianTexts object puts the translation in force for as long as it lives, so it has
// to be made before the failing call, as the texts are compared word for word. Engine failures
// pass through guardEngine() to a recorded box, while the folder failure is caught as an exception
// and its message read directly.
class RomanianTexts {
public:
    RomanianTexts()
    {
        EXPECT_TRUE(m_texts.load(QStringLiteral(":/translations/birlova_ro.qm")));
        QCoreApplication::installTranslator(&m_texts);
    }
    // Takes the translator out again at the end of the scope, so tests that follow do not get
    // Romanian texts.
    ~RomanianTexts() { QCoreApplication::removeTranslator(&m_texts); }

private:
    QTranslator m_texts;
};

TEST(ProgramTexts, EngineErrorsReachTheBoxInRomanianWithTheFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    QFile shortTable(d.filePath("Gospodar.dbf"));
    ASSERT_TRUE(shortTable.open(QIODevice::WriteOnly));
    // Four bytes are too few for a table header, which gives the "prea scurt" failure on opening.
    shortTable.write("\x03\x7a\x01\x01", 4);
    shortTable.close();
    db::Engine engine;
    // This table is sound and has only the column ROL, so the query for SUMA fails on the column
    // and not on the file.
    db::TQuery create(engine);
    create.SQL.SetText(QStringLiteral("CREATE TABLE \"%1\" (ROL CHAR(10))").arg(d.filePath("Datorii.dbf")));
    create.ExecSQL();

    RomanianTexts romanian;
    MessageBoxRecorder boxes;
    struct Case {
        QString sql;
        QString text;
    };
    // One failure per row: a damaged file, a missing file and a missing column. The missing file
    // is named twice, by its name and by its full path.
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM \"%1\"").arg(d.filePath("Gospodar.dbf")),
         QStringLiteral("tabela Gospodar.dbf este deteriorata: fisierul este prea scurt")},
        {QStringLiteral("SELECT * FROM \"%1\"").arg(d.filePath("Lipsa.dbf")),
         QStringLiteral("tabela Lipsa.dbf nu exista (%1)").arg(d.filePath("Lipsa.dbf"))},
        {QStringLiteral("SELECT SUMA FROM \"%1\"").arg(d.filePath("Datorii.dbf")),
         QStringLiteral("Coloana SUMA nu exista")},
    };
    for (const Case &c : cases) {
        // The query is made inside the guarded operation, so whatever it throws ends in the box
        // and guardEngine() returns false.
        EXPECT_FALSE(core::guardEngine(QStringLiteral("Incasari"), [&] {
            db::TQuery q(engine);
            q.SQL.SetText(c.sql);
            q.Open();
        }));
        ASSERT_FALSE(boxes.calls().isEmpty());
        // No lead was given, so the text starts with the line break that would otherwise follow
        // it.
        EXPECT_EQ(boxes.last().text, QStringLiteral("\r") + c.text);
    }
    EXPECT_EQ(boxes.calls().size(), 3);
}

TEST(ProgramTexts, TheProgramFolderThatCannotBeMadeIsNamedWithTheReason)
{
    RomanianTexts romanian;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath("fisier"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The path goes through a regular file as if it were a folder, so the system refuses to make
    // it for that reason.
    const QString home = file.fileName() + QStringLiteral("/birlova");
    qputenv("BIRLOVA_HOME", home.toUtf8());
    try {
        platform::programFolder();
        // Reached only when no exception came, which must count as a failure.
        ADD_FAILURE() << "made a folder under a file";
    } catch (const platform::PlatformError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("nu pot crea folderul programului %1: nu este un folder").arg(home));
    }
    // The variable belongs to the whole process, so it is cleared for the tests that run later.
    qunsetenv("BIRLOVA_HOME");
}

} // namespace
