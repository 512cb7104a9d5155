// The backup window passes the work's messages to the message box, and
// offers the backup at close on the process's folders.
#include "AdminTestSupport.h"
#include "admin/TForm21.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "platform/Clock.h"
#include "platform/FileMoves.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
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
    EXPECT_EQ(boxes.last().text, "Eroare la salvare!\rNu pot scrie pe harddisk!!");

    testsupport::writeFile(core::folders().data + "/Gospodar.dbf", admintest::dbf({"POPESCU ION"}));
    EXPECT_EQ(form.AutomaticBackup(backups), backups + "/09032022_0.b22");
    EXPECT_EQ(form.AutomaticBackup(backups), backups + "/09032022_1.b22");
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(QDir(core::folders().temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// The first file written by the restore is held until the window's thread
// has ticked once more (or, where it cannot, a generous while): the window
// goes on with its events while the archive is unpacked.
class HeldWrite : public platform::filemoves::Hook {
public:
    explicit HeldWrite(const std::atomic<int> &ticks) : m_ticks(ticks) { platform::filemoves::setHook(this); }
    ~HeldWrite() override { platform::filemoves::setHook(nullptr); }
    int beforeRename(const QString &, const QString &) override { return 0; }
    int beforeWrite(const QString &, qint64) override
    {
        if (m_held.exchange(true)) return 0;
        const int from = m_ticks;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_ticks == from && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ticksWhileHeld = m_ticks - from;
        return 0;
    }
    std::atomic<int> ticksWhileHeld{0};

private:
    const std::atomic<int> &m_ticks;
    std::atomic<bool> m_held{false};
};

TEST(TForm21, TheWindowGoesOnWhileTheArchiveIsUnpacked)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Data");
    admin::TForm21 form({dir.filePath("Data"), dir.filePath("Data"), dir.path()});
    MessageBoxRecorder boxes;
    testsupport::writeFile(dir.filePath("Data/Gospodar.dbf"), admintest::dbf({"POPESCU ION"}));
    ASSERT_TRUE(form.BackupDataFolder(dir.filePath("a.b22")));

    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    HeldWrite held(ticks);
    EXPECT_TRUE(form.RestoreArchive(dir.filePath("a.b22")));
    EXPECT_GE(held.ticksWhileHeld, 1);
}

} // namespace
