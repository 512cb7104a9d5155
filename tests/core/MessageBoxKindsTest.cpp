// The boxes of the login and the start-up, each reached through its own code
// path: heading, text, kind and buttons as the office sees them.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/StartupService.h"
#include "core/UserFile.h"
#include "core/ui/Errori.h"
#include "platform/Clock.h"
#include "platform/db/Engine.h"
#include "support/TestSupport.h"
#include "support/datafolder/MessageBoxCases.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Each row ends in a lambda that runs real code, a failed user check or a whole start-up, so the
// box comes from the place that raises it and not from a direct call to ShowMessageBox.
TEST(MessageBoxKinds, EveryBoxHasTheKindAndButtonsOfItsPlace)
{
    testsupport::ScratchHome home;
    // Start-up work depends on the day, so the date is fixed.
    platform::ScopedToday day{QDate(2022, 3, 10)};
    initFolders();
    MessageBoxRecorder boxes{mrOk};
    // The start-up hands its boxes to the window that shows them.
    const auto start = [&] {
        // AdminSettings is one instance for the whole process, so values loaded by an earlier run
        // would carry into the next without this reset.
        db::Engine::global().closeAll();
        AdminSettings::instance().resetToDefaults();
        // The service passes buttons and kind as plain integers; they become typed values only
        // here.
        StartupService s([](const QString &h, const QString &t, int mask, int kind) {
            TErori::ShowMessageBox(h, t, MsgKind(kind), MsgButtons::fromInt(mask));
        });
        s.run();
        db::Engine::global().closeAll();
    };
    const QString shared = home.file("share");
    testsupport::expectBoxes(
        boxes,
        {
            {"PRIMA PORNIRE",
             "Numele este ADMIN si parola este " + UserFile::BuiltInPassword
                 + ".\rPuteti modifica parola de la Utilitare > Contul meu",
             MsgKind::Information, MsgButton::OK, [] { Session::CheckUser("ORICINE", "X"); }},
            {"Conectare server",
             "Baza de date " + shared
                 + "\rNU este accesibila sau este incompleta!\rVerificati conexiunea si baza si reporniti programul!",
             MsgKind::Error, MsgButton::OK,
             [&] {
                 // This run comes before SERVER is written, so it works on the local folder; only
                 // the second run looks at the shared one.
                 start();
                 QDir().mkpath(shared);
                 // An empty Gospodar.dbf and no other table: the folder exists but is incomplete.
                 QFile(shared + "/Gospodar.dbf").open(QIODevice::WriteOnly);
                 Settings::WriteRegistryValue("SERVER", shared);
                 start();
             }},
        },
        testsupport::BoxShown::AmongThem);
    Session::Logout();
    db::Engine::global().closeAll();
}

} // namespace
