// Shared helpers of the tests.
#include "support/TestSupport.h"
#include "support/Files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

// The old values are read in the initialiser list, before the body overwrites them, so scopes
// nest: a fixture's ScratchHome inside the one in main gives main's folders back when it goes.
ScratchHome::ScratchHome()
    : m_oldHome(qgetenv("BIRLOVA_HOME")), m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldData(qgetenv("XDG_DATA_HOME"))
{
    QDir(m_dir.path()).mkpath("home");
    QDir(m_dir.path()).mkpath("config");
    QDir(m_dir.path()).mkpath("data");
    qputenv("BIRLOVA_HOME", m_dir.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
}

// A null value means the variable was not set, so it is removed again; one that was set but empty
// is not null and comes back as empty.
static void restore(const char *name, const QByteArray &value)
{
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
}

ScratchHome::~ScratchHome()
{
    restore("BIRLOVA_HOME", m_oldHome);
    restore("XDG_CONFIG_HOME", m_oldConfig);
    restore("XDG_DATA_HOME", m_oldData);
}

// Failures come back in the result, never as an exception: exitCode stays -1 and err says which
// step failed.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs,
                  const QString &workingDir)
{
    ProcessResult r;
    QProcess p;
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.err = "cannot start " + program.toUtf8();
        return r;
    }
    if (!input.isEmpty()) p.write(input);
    // The end of input: a program that reads stdin to its end would otherwise wait until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end before p is destroyed. What it had printed is not
        // returned.
        p.waitForFinished();
        r.err = "timed out: " + program.toUtf8();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A crashed program also gives -1, but with the out and err it left.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

QString python3()
{
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// The parent looks for ready every 5 ms, so the file must not exist beforehand or the child is
// killed too early. The closing waitpid makes sure that the child is gone, and its locks with it,
// before the caller goes on.
void killedAt(const QString &ready, const std::function<void(const std::function<void()> &stopHere)> &work)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        work([&] {
            writeFile(ready, "1");
            ::pause();
        });
        ::_exit(0);
    }
    while (!QFile::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

ChildResult inChild(const std::function<QString()> &body, int timeoutMs)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {QStringLiteral("no pipe"), 0, false};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {QStringLiteral("no child"), 0, false};
    }
    // The child leaves through _exit, so the test runner's exit handlers and static destructors do
    // not run a second time in the copy.
    if (pid == 0) {
        ::close(pipeFds[0]);
        QString text;
        try {
            text = body();
        } catch (const std::exception &e) {
            text = QString::fromUtf8(e.what());
        }
        const QByteArray bytes = text.toUtf8();
        ssize_t n = ::write(pipeFds[1], bytes.constData(), size_t(bytes.size()));
        (void)n;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // WNOHANG gives 0 while the child still runs, so the loop can watch the clock between sleeps
    // of 2 ms.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        ::usleep(2000);
    }
    // After a timeout the signal is our own SIGKILL, so it is left out: signal tells only of a
    // child that died by itself.
    if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    QByteArray bytes;
    char buf[4096];
    // read gives 0 at the end of the text only because the parent has closed its own copy of the
    // write end.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) bytes.append(buf, n);
    ::close(pipeFds[0]);
    result.text = QString::fromUtf8(bytes);
    return result;
}

ProcessResult runPython(const QString &script, const QStringList &args, int timeoutMs)
{
    return run(python3(), QStringList{"-c", script} + args, {}, timeoutMs);
}

QStringList libreOfficeConvert(const QStringList &files, const QString &format, const QString &outDir)
{
    // With a profile of its own the call does not hand its files to a LibreOffice already running
    // for the user.
    QTemporaryDir profile;
    QStringList args{"-env:UserInstallation=file://" + profile.path(),
                     "--headless",
                     "--norestore",
                     "--convert-to",
                     format,
                     "--outdir",
                     outDir};
    args += files;
    run("soffice", args, {}, 240000);
    QStringList out;
    // The format may carry a filter after a colon: "csv:name" gives the extension "csv".
    const QString ext = format.section(':', 0, 0);
    // The paths are worked out, not looked up: "a.b.xls" to csv gives "a.b.csv" in outDir. Callers
    // see a failed conversion by the missing file.
    for (const QString &f : files) out << QDir(outDir).filePath(QFileInfo(f).completeBaseName() + "." + ext);
    return out;
}

QString sourcePath(const QString &relative) { return QDir(BIRLOVA_SOURCE_DIR).filePath(relative); }

QString templatePath(const QString &file) { return sourcePath(QStringLiteral("resources/templates/") + file); }

} // namespace testsupport
