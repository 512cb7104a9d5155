// A folder from outside bound inside a work folder the program removes
// (Temp at the end, TmpSQL emptied at the start, a restore's work folder
// left by one that died, a backup's copy): nothing outside is removed, and
// the box names the work folder, the mount and the reason in Romanian.
#include "AdminTestSupport.h"
#include "admin/BackupService.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "support/BindMount.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <optional>

using testsupport::tree;
using testsupport::writeFile;

namespace {

using Files = QMap<QString, QByteArray>;

// Binds the folder outside at a path and says whether it could.
using Bind = std::function<bool(const QString &at)>;

struct Removal {
    QString folder;   // the work folder that stays
    QString mount;    // the folder bound in it
    QStringList said; // the texts of the boxes
};

core::StartupService startup(QStringList *said)
{
    db::Engine::global().closeAll();
    core::AdminSettings::instance().resetToDefaults();
    return core::StartupService(
        [said](const QString &heading, const QString &text, int, int) { *said << heading + ": " + text; });
}

// A backup's progress that binds the folder inside the backup's copy once
// the copy is made.
struct BindInCopy : admin::BackupProgress {
    Bind bind;
    QString copy;
    void show(const QString &caption) override
    {
        if (caption == "Salvez datele..." && bind(copy + "/mnt")) bind = {};
    }
};

Removal atTheEnd(const QString &, const Bind &bind)
{
    Removal r;
    core::StartupService s = startup(&r.said);
    s.run();
    r.folder = core::folders().temp;
    r.mount = r.folder + "/RA0/mnt";
    if (!bind(r.mount)) return r;
    s.finish();
    return r;
}

Removal atTheStart(const QString &, const Bind &bind)
{
    Removal r;
    core::initFolders();
    r.folder = core::folders().sqlPrivate;
    r.mount = r.folder + "/mnt";
    if (!bind(r.mount)) return r;
    core::StartupService s = startup(&r.said);
    s.run();
    s.finish();
    return r;
}

// A program folder of the backup's: the folder bound in it is let go of
// before the folder goes.
QString programWithData(const QString &scratch)
{
    writeFile(scratch + "/Data/Gospodar.dbf", admintest::dbf({"A"}));
    return scratch;
}

Removal restoring(const QString &scratch, const Bind &bind)
{
    Removal r;
    const QString program = programWithData(scratch), data = program + "/Data";
    admin::BackupService service({data, data, program});
    const QString archive = program + "/a.b22";
    if (!service.backupDataFolder(archive).ok) return r;
    r.folder = program + "/Data.restaurare";
    r.mount = r.folder + "/nou/mnt";
    if (!bind(r.mount)) return r;
    const admin::BackupOutcome o = service.restoreArchive(archive);
    for (const admin::BackupMessage &m : o.messages) r.said << m.heading + ": " + m.text;
    if (tree(data) != Files{{"Gospodar.dbf", admintest::dbf({"A"})}}) r.said << "the data folder changed";
    return r;
}

Removal backingUp(const QString &scratch, const Bind &bind)
{
    Removal r;
    const QString program = programWithData(scratch), data = program + "/Data";
    BindInCopy progress;
    progress.copy = r.folder = program + "/Temp/SaveRA0";
    r.mount = r.folder + "/mnt";
    progress.bind = bind;
    admin::BackupService service({data, data, program}, &progress);
    const admin::BackupOutcome o = service.backupDataFolder(program + "/a.b22");
    if (!o.ok) r.said << "the backup failed";
    for (const admin::BackupMessage &m : o.messages) r.said << m.heading + ": " + m.text;
    return r;
}

TEST(WorkFolderMounts, NothingOutsideGoesAndTheBoxSaysWhy)
{
    testsupport::ScratchHome home;
    platform::ScopedToday day{QDate(2022, 3, 10)};
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(":/translations/birlova_ro.qm"));
    QCoreApplication::installTranslator(&romanian);
    const QString outside = home.file("outside");
    const Files kept = {{"Chitante.dbf", "rows kept"}, {"deep/Debit.dbf", "rows kept"}};
    for (auto it = kept.begin(); it != kept.end(); ++it) writeFile(outside + "/" + it.key(), it.value());
    struct Case {
        const char *name;
        Removal (*run)(const QString &scratch, const Bind &);
        const char *box; // how the box speaks of the work folder
    } cases[] = {
        {"Temp at the end", atTheEnd, "Dosare de lucru: Dosarul de lucru %1 nu a putut fi sters: "},
        {"TmpSQL at the start", atTheStart,
         "Dosare de lucru: Dosarul de lucru %1 nu a putut fi golit de ce a ramas de la o rulare oprita: "},
        // What an earlier restore left is kept, never removed: with the mount in it.
        {"a restore's work folder", restoring, nullptr},
        {"a backup's copy", backingUp, "Salvare: Dosarul de lucru %1 nu a putut fi sters: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testsupport::BindMount> mount;
        QString refused;
        const Removal r = c.run(home.file(c.name), [&](const QString &at) {
            mount.emplace(outside, at);
            refused = mount->refusal();
            return mount->mounted();
        });
        if (!refused.isEmpty()) {
            QCoreApplication::removeTranslator(&romanian);
            GTEST_SKIP() << refused.toStdString();
        }
        EXPECT_EQ(tree(outside), kept);
        const QString box =
            c.box ? QString(c.box).arg(r.folder) + "nu pot sterge " + r.mount
                        + ": acolo este montat alt sistem de fisiere sau alt dosar, care ramane neatins."
                  : "Restaurare date: Fisierele lasate de o restaurare anterioara intrerupta sunt pastrate in "
                        + r.folder + "-";
        if (!c.box) {
            // The mount went with the folder kept: let go of it there.
            const QStringList keptAs =
                QDir(QFileInfo(r.folder).absolutePath()).entryList({QFileInfo(r.folder).fileName() + "-*"}, QDir::Dirs);
            for (const QString &k : keptAs)
                ::umount2(QFile::encodeName(QFileInfo(r.folder).absolutePath() + "/" + k + "/nou/mnt").constData(),
                          MNT_DETACH);
        }
        EXPECT_TRUE(std::any_of(r.said.begin(), r.said.end(), [&](const QString &s) { return s.startsWith(box); }))
            << "expected: " << box.toStdString() << "\nsaid: " << r.said.join("\n").toStdString();
        EXPECT_FALSE(r.said.contains("the data folder changed"));
        EXPECT_FALSE(r.said.contains("the backup failed"));
        mount.reset();
    }
    QCoreApplication::removeTranslator(&romanian);
}

} // namespace
