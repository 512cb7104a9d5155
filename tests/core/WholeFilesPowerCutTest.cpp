// The user file and the settings files after a power cut at any moment of
// their writing (before each of its syncs with every fate, the tear drawn
// from several seeds, and before each other call that changes a file or a
// name, torn): read from outside, each holds its old bytes or its new ones,
// whole, and the new ones once the write has returned.
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/UserFile.h"
#include "platform/Registry.h"
#include "support/Files.h"
#include "support/PowerCutChild.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using core::Settings;
using core::UserFile;
using testsupport::CutFate;
using Call = db::filecalls::Call;

namespace {

const QByteArray kAbsent = "(absent)";

QByteArray bytesOf(const QString &path) { return QFile::exists(path) ? testsupport::readFile(path) : kAbsent; }

struct Case {
    const char *what;
    QString file;
    std::function<void()> lay;                          // the file as before the write
    std::function<void()> write;                        // the write the power cut stops
    std::function<bool(const QByteArray &)> isNew = {}; // when the new bytes differ run by run
};

// The first start's file: the built-in administrator alone, his password
// hashed with a salt of its own.
bool builtInAdminAlone(const QByteArray &bytes)
{
    if (bytes.size() != UserFile::RecordSize) return false;
    const core::TUserRecord r = UserFile::decode(bytes);
    return r.Name == UserFile::BuiltInName && r.Rank == core::RankAdmin
           && UserFile::passwordMatches(r.Password, UserFile::BuiltInPassword);
}

// The cuts that found the old file and the new one.
struct Found {
    int old = 0;
    int now = 0;
};

} // namespace

TEST(WholeFilesPowerCut, TheUserFileAndTheSettingsAreOldOrNewAndWholeAfterACutAnywhere)
{
    testsupport::ScratchHome home;
    core::initFolders();
    const QString scratch = home.file("cut");
    const QString users = UserFile::path();
    const QString settings = core::folders().data + "/Birlova.set";
    const QString registry = platform::Registry::storePath();
    const QByteArray admin = UserFile::encode({UserFile::BuiltInName, UserFile::BuiltInPassword, core::RankAdmin, {}});
    const core::TUserRecord ion{"ION", "PAROLA", core::RankCashier, "RX123456"};
    const Case cases[] = {
        {"the user file made at the first start", users, [] {}, [] { UserFile::createWithBuiltInAdmin(); },
         builtInAdminAlone},
        {"a user added", users, [&] { testsupport::writeFile(users, admin); }, [&] { UserFile::append(ion); }},
        {"a password changed", users, [&] { testsupport::writeFile(users, admin + UserFile::encode(ion)); },
         [&] {
             core::TUserRecord changed = ion;
             changed.Password = "ALTA";
             UserFile::writeRecord(1, changed);
         }},
        {"Birlova.set made", settings, [] {}, [] { Settings::WriteSetting("ION", "SERIA", "AB"); }},
        {"a counter taken from Birlova.set", settings, [] { Settings::WriteSetting("SERVER", "IDGOS", "41"); },
         [] { Settings::NextCounterValue("SERVER", "IDGOS"); }},
        {"registry.ini rewritten", registry, [] { Settings::WriteRegistryValue("CALE", "/opt/a"); },
         [] { Settings::WriteRegistryValue("CALE", "/opt/b"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QFileInfo(c.file).absolutePath();
        // The folder holds the file as before and nothing else.
        const auto start = [&] {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            c.lay();
        };
        start();
        const QByteArray old = bytesOf(c.file);
        QStringList calls;
        ASSERT_GT(testsupport::RunCutAt(scratch, 0, CutFate::Keep, 0, c.write, {}, &calls), 0);
        const QByteArray written = bytesOf(c.file);
        const auto isNew = [&](const QByteArray &bytes) { return c.isNew ? c.isNew(bytes) : bytes == written; };
        ASSERT_TRUE(isNew(written));
        ASSERT_FALSE(isNew(old));
        const int syncs = int(calls.filter(QRegularExpression("^sync ")).size());
        ASSERT_GT(syncs, 0) << calls.join('\n').toStdString();
        const int changes =
            int(calls.filter(QRegularExpression("^(open|write|sync|truncate|unlink|rename|link) ")).size());

        struct Run {
            QSet<Call> only;
            int points;
            CutFate fate;
            QVector<quint64> seeds;
        };
        const QSet<Call> changing{Call::Open,   Call::Write,  Call::Sync, Call::Truncate,
                                  Call::Unlink, Call::Rename, Call::Link};
        const Run runs[] = {
            {{Call::Sync}, syncs, CutFate::Drop, {1}},
            {{Call::Sync}, syncs, CutFate::Keep, {1}},
            {{Call::Sync}, syncs, CutFate::Tear, {1, 2, 3, 4, 5}},
            {changing, changes, CutFate::Tear, {1, 2, 3}},
        };
        Found found;
        for (const Run &run : runs) {
            for (const quint64 seed : run.seeds) {
                // k past the calls: the power goes once the write has returned.
                for (int k = 1; k <= run.points + 1; ++k) {
                    start();
                    testsupport::RunCutAt(scratch, k, run.fate, seed, c.write, run.only);
                    const QByteArray now = bytesOf(c.file);
                    const std::string where = std::string("cut ") + db::PowerCut::fateName(run.fate) + " seed "
                                              + std::to_string(seed) + " before call " + std::to_string(k) + " of "
                                              + std::to_string(run.points) + " (" + calls.join(", ").toStdString()
                                              + ")";
                    // A settings file is made empty under its name to be
                    // locked before its first write: when there was none, an
                    // empty one reads the same (a missing file reads as empty).
                    const bool settingsMade = old == kAbsent && c.file != users;
                    if (now == old || (settingsMade && now.isEmpty())) {
                        ++found.old;
                    } else if (isNew(now)) {
                        ++found.now;
                    } else {
                        ADD_FAILURE() << where << ": neither the old file nor the new, " << now.size() << " bytes";
                    }
                    if (k > run.points && run.fate != CutFate::Tear) {
                        EXPECT_TRUE(isNew(now)) << where << ": the write that returned is not on the disk";
                    }
                }
            }
        }
        EXPECT_GT(found.old, 0);
        EXPECT_GT(found.now, 0);
    }
}
