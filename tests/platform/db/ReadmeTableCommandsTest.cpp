// The README's command for reading a table, taken from the README and run
// as written beside a table the engine wrote: LibreOffice's conversion to
// CSV gives comma-separated rows with the names' letters.
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "support/TestSupport.h"
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QString readme()
{
    QFile f(testsupport::sourcePath("README.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The indented command line of the README that starts with `start`.
QString readmeCommand(const QString &start)
{
    const QRegularExpression line("^    (" + QRegularExpression::escape(start) + ".*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(readme()).captured(1);
}

// Gospodar.dbf with two taxpayers, written by the engine from typed text
// (comma-below letters, stored as their cedilla forms).
void writeRegister(const QString &folder)
{
    const QString table = db::quote(folder + "/Gospodar.dbf");
    for (const QString &sql : {"CREATE TABLE " + table + " (IDGOS DECIMAL(10,0), ROL CHAR(10), NUMEP CHAR(40))",
                               "INSERT INTO " + table + " (IDGOS, ROL, NUMEP) VALUES (1, \"12\", \"ȘTEFĂNESCU ȚUȚU\")",
                               "INSERT INTO " + table + " (IDGOS, ROL, NUMEP) VALUES (2, \"7\", \"BELCUȚA ÎONUȚ\")"}) {
        db::TQuery q;
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    db::Engine::global().closeAll();
}

} // namespace

TEST(ReadmeTableCommands, LibreOfficeGivesCommaSeparatedRowsWithTheirLetters)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty()) GTEST_SKIP() << "no soffice (scripts/setup installs it)";
    const QString command = readmeCommand("soffice ");
    ASSERT_TRUE(command.contains("Gospodar.dbf")) << command.toStdString();
    testsupport::ScratchHome home; // HOME too: LibreOffice keeps its profile there
    writeRegister(home.path());
    const testsupport::ProcessResult r = testsupport::run("bash", {"-c", command}, {}, 240000, home.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile csv(home.file("Gospodar.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[1].toStdString(), "1,12,ŞTEFĂNESCU ŢUŢU");
    EXPECT_EQ(lines[2].toStdString(), "2,7,BELCUŢA ÎONUŢ");
}
