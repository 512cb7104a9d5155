// The built program run as a user runs it: --help and --version answered
// and unknown arguments refused with status 2 without a display, Qt's own
// options let through; and cmake --install putting the program, its
// desktop entry and its icon under a prefix.
#include "core/AppState.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a finished child process left behind: its exit code and both streams as text. A code of -1
// stands for a process that crashed or was killed, so it can match neither of the statuses 0 and 2
// that the tests expect.
struct Finished {
    int code = -1;
    QString out, err;
};

// Blocks until the program ends, for at most 60 seconds, so a program that opens a window and
// waits fails its test instead of hanging the suite.
Finished run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        // The killed process has to be waited for as well, because its exit status is settled only
        // once its end has been noticed.
        p.waitForFinished();
    }
    // An exit code means something only after a normal exit; after a crash it is replaced by -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

// The path is joined from two neighbouring literals at compile time, so BIRLOVA_BINARY_DIR has to
// be defined as a quoted string.
const QString Birlova = QStringLiteral(BIRLOVA_BINARY_DIR "/src/birlova");

} // namespace

TEST(CommandLine, AnswersOrRefusesWithoutStartingTheProgram)
{
    struct Case {
        QStringList args;
        int code;
        QString out, err; // out exact, err contained
    };
    const QString version = core::titleWithVersion() + "\n";
    // The words "offscreen" and "fusion" are values of the options before them and must not be
    // refused; in the fourth case "registru" is therefore the first stray word. "-style=fusion"
    // carries its value within itself and "--reverse" takes none, so "registru" is stray there
    // too.
    const Case cases[] = {
        {{"--version"}, 0, version, ""},
        {{"-platform", "offscreen", "--version"}, 0, version, ""},
        {{"-platform", "offscreen", "--bogus"}, 2, "", "optiune necunoscuta: --bogus\n"},
        {{"-platform", "offscreen", "-style", "fusion", "registru"}, 2, "", "argument neasteptat: registru\n"},
        // Without a display and without -platform: refused before Qt looks for one.
        {{"--bogus"}, 2, "", "optiune necunoscuta: --bogus\n"},
        {{"-style=fusion", "--reverse", "registru"}, 2, "", "argument neasteptat: registru\n"},
    };
    for (const Case &c : cases) {
        QTemporaryDir scratch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A display or platform inherited from the shell running the tests would hide a program
        // that reaches for the screen too early.
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(v);
        // The folder is named but not created, so finding it after the run means that the program
        // made it.
        env.insert("BIRLOVA_HOME", scratch.filePath("home"));
        env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
        const Finished r = run(Birlova, c.args, env);
        const QString what = c.args.join(' ');
        EXPECT_EQ(r.code, c.code) << what.toStdString() << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << what.toStdString();
        if (c.err.isEmpty()) {
            EXPECT_EQ(r.err, "") << what.toStdString();
        } else {
            EXPECT_TRUE(r.err.contains(c.err)) << what.toStdString() << "\n" << r.err.toStdString();
        }
        EXPECT_FALSE(QDir(scratch.filePath("home")).exists()) << what.toStdString();
    }
    const Finished help = run(Birlova, {"--help"}, QProcessEnvironment());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(core::titleWithVersion())) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Utilizare: birlova [--help | --version]")) << help.out.toStdString();
    EXPECT_LE(help.out.count('\n'), 3);
}

TEST(Install, PutsTheProgramItsDesktopEntryAndIconUnderThePrefix)
{
    const QString cmake = QStandardPaths::findExecutable("cmake");
    ASSERT_FALSE(cmake.isEmpty());
    QTemporaryDir prefix;
    const Finished install = run(cmake, {"--install", BIRLOVA_BINARY_DIR, "--prefix", prefix.path()},
                                 QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.code, 0) << install.out.toStdString() << install.err.toStdString();

    const QString program = prefix.filePath("bin/birlova");
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(run(program, {"--version"}, {}).out, core::titleWithVersion() + "\n");

    const QString entry = prefix.filePath("share/applications/birlova.desktop");
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting first makes the checks compare whole lines: "Exec=birlova --x" would not pass for
    // "Exec=birlova".
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("Exec=birlova"));
    EXPECT_TRUE(lines.contains("Icon=birlova"));
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validate.isEmpty()) << "scripts/setup installs desktop-file-utils";
    const Finished valid = run(validate, {entry}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(valid.code, 0) << valid.out.toStdString() << valid.err.toStdString();

    EXPECT_TRUE(QFile::exists(prefix.filePath("share/icons/hicolor/scalable/apps/birlova.svg")));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // One arg() fills both places of %1, so 16 gives "16x16". A missing or unreadable picture
        // loads as a null image of size 0x0 and fails the comparison below.
        const QImage icon(prefix.filePath(QString("share/icons/hicolor/%1x%1/apps/birlova.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
}
