// The backup window passes the work's messages to the message box, and
// offers the backup at close on the process's folders.
#include "AdminTestSupport.h"
#include "admin/TForm21.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "platform/Clock.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TForm21, ShowsTheMessagesOfItsWork)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    admin::TForm21 form({dir.filePath("Data"), dir.filePath("Data"), dir.path()});
    EXPECT_EQ(form.windowTitle(), "Salvare - Restaurare");
    MessageBoxRecorder boxes;

    EXPECT_FALSE(form.BackupDataFolder(dir.filePath("a.b22")));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Salvare");
    EXPECT_EQ(boxes.last().text, "Nu pot scrie pe harddisk!!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);

    EXPECT_FALSE(form.RestoreArchive(dir.filePath("missing.b22")));
    EXPECT_TRUE(boxes.last().text.startsWith("Restaurare esuata!\r\n"));

    EXPECT_EQ(form.ServBut->text(), "Copie / Recupereaza date la Distanta");
    EXPECT_EQ(boxes.calls().size(), 2);

    // After a manual backup the remote copy is offered (NU: no window).
    boxes.setAnswers({mrNu});
    form.OfferRemoteCopy(dir.filePath("a.b22"));
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.last().heading, "Copie la Distanta");
    EXPECT_EQ(boxes.last().text, "\rDoriti sa transmiteti salvarea si pe Server?");
    EXPECT_EQ(boxes.last().kind, MsgKind::Confirmation);
}

TEST(TForm21, AutomaticBackupOnTheProcessFolders)
{
    testsupport::ScratchHome home;
    platform::ScopedToday day(QDate(2022, 3, 9));
    admin::TForm21 form; // made before the data folder is known, as at start-up
    core::initFolders();
    MessageBoxRecorder boxes;
    const QString backups = home.file("Salvari");

    // Nothing to save yet: one message, no archive.
    EXPECT_EQ(form.AutomaticBackup(backups), "");
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Salvare automata");
    EXPECT_EQ(boxes.last().text, "Eroare la salvare!");

    testsupport::writeFile(core::folders().data + "/Gospodar.dbf", admintest::dbf({"POPESCU ION"}));
    EXPECT_EQ(form.AutomaticBackup(backups), backups + "/09032022_0.b22");
    EXPECT_EQ(form.AutomaticBackup(backups), backups + "/09032022_1.b22");
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(QDir(core::folders().temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
