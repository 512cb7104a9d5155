// Users and login: the user file, the login's edge cases, hashed passwords,
// repeated names, "Contul meu", and the user file on a full disk or
// damaged.
#include "core/ActivityLog.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/Session.h"
#include "app/TForm3.h"
#include "app/TForm5.h"
#include "core/UserFile.h"
#include "platform/db/Engine.h"
#include "support/Files.h"
#include "support/TestSupport.h"
#include "support/datafolder/FullDisk.h"
#include "support/datafolder/FullFolder.h"
#include "platform/SystemReason.h"
#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

using namespace app;
using namespace core;

namespace {

const QString LoginHeadingForTest = "Intrare in program";

class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFolders();
        Session::Logout();
    }
    void TearDown() override { db::Engine::global().closeAll(); }

    // Writes the records as an older program did: plain passwords.
    static void writePlain(const QList<TUserRecord> &records)
    {
        QFile f(UserFile::path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const TUserRecord &r : records) f.write(UserFile::encode(r));
    }
    // The records with their passwords hashed.
    static void writeHashed(QList<TUserRecord> records)
    {
        for (TUserRecord &r : records) r.Password = UserFile::hashPassword(r.Password);
        writePlain(records);
    }
    // What the data folder holds besides the filler of a full disk.
    static QStringList dataEntries()
    {
        QStringList out = QDir(folders().data).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        out.removeAll("ballast");
        return out;
    }
    // The box says the file and the system's reason.
    static void expectNamesTheFile(const MessageBoxCall &box, const QString &reason)
    {
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_TRUE(box.text.contains(UserFile::path()) && box.text.contains(reason)) << box.text.toStdString();
    }
    bool login(TForm3 &form, const QString &name, const QString &password)
    {
        form.UserName->clear();
        QTest::keyClicks(form.UserName, name);
        form.Parola->clear();
        QTest::keyClicks(form.Parola, password);
        return form.LogButClick();
    }
    testsupport::ScratchHome home;
    MessageBoxRecorder boxes{mrOk};
    ProblemRecorder balloons;
};

TEST_F(Login, FirstStartCreatesTheBuiltInAdministrator)
{
    TForm3 form;
    EXPECT_TRUE(login(form, "ANYBODY", "X"));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "PRIMA PORNIRE");
    EXPECT_TRUE(boxes.last().text.contains("Numele este ADMIN si parola este " + UserFile::BuiltInPassword + "."));
    EXPECT_EQ(boxes.last().kind, MsgKind::Information);
    EXPECT_EQ(QFile(UserFile::path()).size(), 100);
    EXPECT_EQ(Session::CurrentUser().Rank, RankAdmin);
    EXPECT_EQ(form.UserName->text(), "ADMIN");
    EXPECT_FALSE(form.Panel1->isHidden());
    // The password is not kept as typed: its field holds a salted hash
    // (whose random characters may hold "123" by chance).
    QFile f(UserFile::path());
    f.open(QIODevice::ReadOnly);
    const QString kept = UserFile::decode(f.readAll()).Password;
    EXPECT_EQ(kept.size(), 32);
    EXPECT_EQ(kept.left(1), QString(QChar(0x01)));
    form.ToolButton1Click();
    EXPECT_TRUE(login(form, "ADMIN", UserFile::BuiltInPassword));
    EXPECT_EQ(boxes.calls().size(), 1);
}

// A first start whose user file cannot be written is said, lets nobody in
// and leaves no file, so that the next login, once there is room, is the
// first start.
TEST_F(Login, AFirstStartOnAFullDiskIsSaidAndOfferedAgain)
{
    testsupport::FullFolder full;
    folders().data = full.path();
    TForm3 form;
    EXPECT_FALSE(login(form, "ADMIN", "123"));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "PRIMA PORNIRE");
    EXPECT_TRUE(boxes.last().text.startsWith("Fisierul utilizatorilor nu a putut fi creat;"));
    expectNamesTheFile(boxes.last(), platform::systemReason(ENOSPC));
    EXPECT_TRUE(dataEntries().isEmpty());
    EXPECT_EQ(Session::CurrentUser().Rank, RankNone);
    EXPECT_TRUE(form.Panel1->isHidden());
    full.free();
    EXPECT_TRUE(login(form, "ADMIN", "123"));
    EXPECT_EQ(boxes.calls()[1].heading, "PRIMA PORNIRE");
    EXPECT_EQ(boxes.calls()[1].kind, MsgKind::Information);
    EXPECT_EQ(QFile(UserFile::path()).size(), 100);
    form.ToolButton1Click();
    EXPECT_TRUE(login(form, "ADMIN", "123"));
    EXPECT_EQ(Session::CurrentUser().Rank, RankAdmin);
}

// A user file that is not one or more whole records is named at each
// login; its whole records still let their users in, and it is never taken
// for a first start.
TEST_F(Login, AUserFileThatIsNotWholeIsNamedAtLogin)
{
    writeHashed({{"ADMIN", "123", RankAdmin, {}}});
    const QByteArray admin = testsupport::readFile(UserFile::path());
    struct Case {
        const char *label;
        QByteArray bytes;
        bool adminLogsIn;
    } cases[] = {
        {"empty", {}, false},
        {"a torn first record", admin.left(50), false},
        {"a torn second record", admin + admin.left(30), true},
    };
    QTranslator romanian;
    ASSERT_TRUE(romanian.load(":/translations/birlova_ro.qm"));
    QCoreApplication::installTranslator(&romanian);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::writeFile(UserFile::path(), c.bytes);
        MessageBoxRecorder seen;
        TForm3 form;
        EXPECT_EQ(login(form, "ADMIN", "123"), c.adminLogsIn);
        ASSERT_EQ(seen.calls().size(), 1);
        EXPECT_EQ(seen.last().heading, "Intrare in program");
        expectNamesTheFile(seen.last(), "este deteriorat: are " + QString::number(c.bytes.size()) + " octeti");
        EXPECT_EQ(testsupport::readFile(UserFile::path()), c.bytes);
        form.ToolButton1Click();
    }
    QCoreApplication::removeTranslator(&romanian);
}

// Anything but a regular file under the user file's name (a share not
// mounted leaves a link to nothing; a pipe; a link to a device; a folder)
// is named in a box, lets nobody in, never waits and is never a first
// start: what stands under the name stays.
TEST_F(Login, AnythingButAFileUnderTheNameIsNamedAndNeverAFirstStart)
{
    const QString path = UserFile::path();
    struct Case {
        const char *label;
        std::function<bool()> make;
        const char *kind;
    } cases[] = {
        {"a link to nothing", [&] { return QFile::link(folders().data + "/share/s.mpg", path); }, "a link"},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, "a pipe"},
        {"a link to a device", [&] { return QFile::link("/dev/zero", path); }, "a link"},
        {"a folder", [&] { return QDir().mkdir(path); }, "a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.make());
        struct stat before;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
        const testsupport::ChildResult child = testsupport::inChild([] {
            MessageBoxRecorder seen;
            const bool in = Session::CheckUser("ADMIN", UserFile::BuiltInPassword);
            QString out = in ? "in" : "out";
            for (const MessageBoxCall &b : seen.calls()) out += "\n" + b.heading + "|" + b.text;
            return out;
        });
        ASSERT_FALSE(child.timedOut);
        const QStringList lines = child.text.split('\n');
        EXPECT_EQ(lines.value(0), "out") << child.text.toStdString();
        ASSERT_EQ(lines.size(), 2) << child.text.toStdString();
        EXPECT_TRUE(lines[1].startsWith(LoginHeadingForTest + "|")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(path) && lines[1].contains(c.kind)) << lines[1].toStdString();
        struct stat after;
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISDIR(after.st_mode)) QDir().rmdir(path);
        else QFile::remove(path);
    }
}

// A login on a torn user file that would keep a plain password as a hash
// leaves the file byte for byte, and the next login names it again.
TEST_F(Login, ALoginNeverWritesAUserFileItNamedDamaged)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}}, {"ION", "SECRET", RankCashier, "CI"}});
    const QByteArray torn = testsupport::readFile(UserFile::path()) + QByteArray(30, 'x');
    testsupport::writeFile(UserFile::path(), torn);
    for (int login = 0; login < 2; ++login) {
        MessageBoxRecorder seen;
        EXPECT_TRUE(Session::CheckUser("ION", "SECRET"));
        ASSERT_EQ(seen.calls().size(), 1);
        EXPECT_TRUE(seen.last().text.contains(UserFile::path())) << seen.last().text.toStdString();
        EXPECT_EQ(testsupport::readFile(UserFile::path()), torn);
    }
}

// A password changed on a full disk: the box says why, the file is the old
// one byte for byte and every login works as before.
TEST_F(Login, APasswordChangeOnAFullDiskKeepsTheOldFile)
{
    testsupport::FullFolder full(false);
    folders().data = full.path();
    writeHashed({{"ADMIN", "123", RankAdmin, {}}, {"ANA", "X", RankCashier, "CI"}});
    TForm3 form;
    ASSERT_TRUE(login(form, "ANA", "X"));
    const QByteArray before = testsupport::readFile(UserFile::path());
    const QStringList entries = dataEntries();
    full.fill();
    TForm5 &dlg = TForm5::instance();
    QTimer::singleShot(0, [&] {
        dlg.Edit1->setText("NOUA");
        dlg.Edit2->setText("NOUA");
        dlg.MemoButton->click();
    });
    form.Contulmeu1Click();
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.last().heading, "Schimbare cont");
    EXPECT_TRUE(boxes.last().text.startsWith("Modificarile nu pot fi memorate!\r"));
    expectNamesTheFile(boxes.last(), platform::systemReason(ENOSPC));
    EXPECT_EQ(testsupport::readFile(UserFile::path()), before);
    EXPECT_EQ(dataEntries(), entries);
    full.free();
    form.ToolButton1Click();
    EXPECT_TRUE(login(form, "ANA", "X"));
    EXPECT_TRUE(login(form, "ADMIN", "123"));
}

TEST_F(Login, EdgeCases)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}},
                {"ION POP", "PAROLA", RankRollOperator, "AB 123"},
                {"NOUL", "", RankCashier, {}},
                {"MIC", "abc", RankCashier, {}},
                {"BLOCAT", "X", RankNone, {}},
                {"Q\"UOTE", "P\"W", RankCashier, {}}});
    struct Case {
        const char *name;
        const char *password;
        bool ok;
        int rank;
        const char *shown;
    };
    const Case cases[] = {
        {"ION  POP", "PAROLA", true, RankRollOperator, "ION POP"},   // blanks collapse
        {"  ion pop ", "parola", true, RankRollOperator, "ION POP"}, // edits turn to upper case
        {"NOUL", "", true, RankCashier, "NOUL"},                     // a new user's empty password
        {"MIC", "abc", false, RankNone, "MIC"},                      // stored lower case never matches
        {"BLOCAT", "X", false, RankNone, "BLOCAT"},                  // rank 3 has no access
        {"ION POP", "GRESIT", false, RankNone, "ION POP"},
        {"Q\"UOTE", "P\"W", true, RankCashier, "Q\"UOTE"}, // double quotes work
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TForm3 form;
        const bool ok = login(form, c.name, c.password);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(Session::CurrentUser().Rank, c.rank);
        EXPECT_EQ(form.UserName->text(), c.shown);
        EXPECT_EQ(form.Panel2->isHidden(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(form.Parola->text(), QString(c.password).toUpper());
        } else {
            EXPECT_EQ(form.windowTitle(), titleWithVersion() + "  >> " + c.shown);
        }
    }
    EXPECT_TRUE(boxes.calls().isEmpty()); // a failed login says nothing
    EXPECT_EQ(Session::CurrentUser().IdCard, "");
}

// A full disk at login: the activity log cannot take its line; a box says
// so in Romanian with the file and the reason, the login goes on, and both
// logs keep what they held.
TEST_F(Login, AFullDiskAtLoginIsSaidAndTheLoginGoesOn)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}}});
    {
        TForm3 first;
        ASSERT_TRUE(login(first, "ADMIN", "123")); // the logs made, the password hashed
    }
    db::Engine::global().closeAll();
    const QByteArray dataLog = testsupport::readFile(ActivityLog::dataLogPath());
    const QByteArray programLog = testsupport::readFile(ActivityLog::programLogPath());
    ASSERT_FALSE(dataLog.isEmpty());
    TForm3 form;
    QString reason;
    {
        testsupport::FullDisk full;
        reason = testsupport::FullDisk::reason();
        EXPECT_TRUE(login(form, "ADMIN", "123"));
    }
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Pornire program");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(boxes.last().text.startsWith("Intrarea in program nu a putut fi scrisa in jurnalul activitatii.\r"));
    EXPECT_TRUE(boxes.last().text.contains("Log.dbf") && boxes.last().text.contains(reason))
        << boxes.last().text.toStdString();
    EXPECT_FALSE(form.Panel1->isHidden());
    EXPECT_EQ(form.windowTitle(), titleWithVersion() + "  >> ADMIN");
    db::Engine::global().closeAll();
    EXPECT_EQ(testsupport::readFile(ActivityLog::dataLogPath()), dataLog);
    EXPECT_EQ(testsupport::readFile(ActivityLog::programLogPath()), programLog);
}

TEST_F(Login, PlainPasswordAcceptedOnceThenKeptAsHash)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}}, {"ION", "SECRET", RankCashier, "CI"}});
    ASSERT_FALSE(UserFile::isHashed(UserFile::readAll()[1].Password));
    EXPECT_TRUE(Session::CheckUser("ION", "SECRET"));
    const TUserRecord stored = UserFile::readAll()[1];
    EXPECT_TRUE(UserFile::isHashed(stored.Password));
    EXPECT_EQ(stored.Name, "ION");
    EXPECT_EQ(stored.IdCard, "CI");
    EXPECT_TRUE(Session::CheckUser("ION", "SECRET"));
    EXPECT_FALSE(Session::CheckUser("ION", stored.Password)); // the hash is no password
    EXPECT_FALSE(Session::CheckUser("ION", "SECRE"));
}

TEST_F(Login, RepeatedNamesLoginAndOwnAccountUseTheSameRecord)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}},
                {"ION", "A", RankCashier, "PRIMUL"},
                {"ION", "B", RankRollOperator, "AL DOILEA"}});
    ASSERT_TRUE(Session::CheckUser("ION", "B"));
    EXPECT_EQ(Session::CurrentUser().Rank, RankRollOperator);
    EXPECT_EQ(Session::CurrentUser().IdCard, "AL DOILEA");
    ASSERT_TRUE(Session::UpdateOwnAccount("NOUA", "CI NOU"));
    const QList<TUserRecord> all = UserFile::readAll();
    EXPECT_TRUE(UserFile::passwordMatches(all[1].Password, "A")); // untouched
    EXPECT_EQ(all[1].IdCard, "PRIMUL");
    EXPECT_TRUE(UserFile::passwordMatches(all[2].Password, "NOUA"));
    EXPECT_EQ(all[2].IdCard, "CI NOU");
    EXPECT_EQ(all[2].Rank, RankRollOperator);
    // A second change in the same session still finds the record.
    EXPECT_TRUE(Session::UpdateOwnAccount("A3", "CI NOU"));
    EXPECT_TRUE(Session::CheckUser("ION", "A3"));
    EXPECT_EQ(Session::CurrentUser().Rank, RankRollOperator);
}

TEST_F(Login, OwnAccountDialog)
{
    writePlain({{"ADMIN", "123", RankAdmin, {}}, {"ANA", "X", RankCashier, {}}});
    TForm3 form;
    ASSERT_TRUE(login(form, "ANA", "X"));
    TForm5 &dlg = TForm5::instance();
    // Two different passwords are refused at the first edit.
    dlg.Edit1->setText("N1");
    dlg.Edit2->setText("N2");
    EXPECT_FALSE(dlg.MemoP());
    dlg.Edit2->setText("");
    dlg.Edit1->setText("");
    EXPECT_FALSE(dlg.MemoP());
    ASSERT_EQ(balloons.calls().size(), 2);
    EXPECT_EQ(balloons.calls()[0].text, "Parola nesetata sau nu este identica in cele doua casute!");
    EXPECT_EQ(balloons.calls()[0].control, dlg.Edit1);

    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.Edit1->text(), "X"); // the current password, shown as stars
        EXPECT_EQ(dlg.Edit1->echoMode(), QLineEdit::Password);
        dlg.Edit1->setText("NOUA");
        dlg.Edit2->setText("NOUA");
        dlg.Edit3->setText("KX 1");
        dlg.MemoButton->click();
    });
    form.Contulmeu1Click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "Modificarile au fost memorate cu succes!");
    form.ToolButton1Click();
    EXPECT_FALSE(login(form, "ANA", "X"));
    EXPECT_TRUE(login(form, "ANA", "NOUA"));
    EXPECT_EQ(Session::CurrentUser().IdCard, "KX 1");

    // Another workstation changed the password meanwhile: nothing matches.
    TUserRecord r = UserFile::readAll()[1];
    r.Password = UserFile::hashPassword("ALTA");
    UserFile::writeRecord(1, r);
    const QByteArray before = [] {
        QFile f(UserFile::path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QTimer::singleShot(0, [&] { dlg.MemoButton->click(); });
    form.Contulmeu1Click();
    EXPECT_EQ(boxes.last().text, "Modificarile nu pot fi memorate!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    QFile f(UserFile::path());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(Login, RecordLayoutAndRemoval)
{
    const QByteArray rec = UserFile::encode({"ŞTEFAN", "P", RankCashier, "ID"});
    ASSERT_EQ(rec.size(), 100);
    EXPECT_EQ(rec[0], char(6));
    EXPECT_EQ(rec[33], char(1));
    EXPECT_EQ(rec[66], char(2));
    EXPECT_EQ(rec[67], char(2));
    EXPECT_EQ(UserFile::decode(rec).Name, "ŞTEFAN");
    writePlain({{"ADMIN", "1", 0, {}}, {"A", "", 1, {}}, {"B", "", 2, {}}, {"C", "", 1, {}}});
    EXPECT_FALSE(UserFile::removeRecord(0)); // the built-in administrator stays
    EXPECT_TRUE(UserFile::removeRecord(1));  // the last record moves into its place
    QStringList names;
    for (const TUserRecord &r : UserFile::readAll()) names << r.Name;
    EXPECT_EQ(names, QStringList({"ADMIN", "C", "B"}));
    EXPECT_TRUE(UserFile::removeRecord(2));
    EXPECT_EQ(QFile(UserFile::path()).size(), 200);
}

} // namespace
