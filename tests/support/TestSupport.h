// Shared helpers of the tests: scratch program folders, running outside
// programs (python3, LibreOffice, poppler) as independent checkers, the
// project's source files.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// A temporary folder set as BIRLOVA_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME
// for its lifetime; the previous values come back when it goes.
class ScratchHome {
public:
    ScratchHome();
    ~ScratchHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldConfig, m_oldData;
};

struct ProcessResult {
    int exitCode = -1; // -1: could not start or timed out
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (timeout in ms), optionally feeding stdin.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {}, int timeoutMs = 120000,
                  const QString &workingDir = {});

// What a forked child gave back: the text its body returned, or the signal
// that ended it, or that it ran past its time (and was killed).
struct ChildResult {
    QString text;
    int signal = 0;
    bool timedOut = false;
};

// Runs body in a forked child and waits for it at most timeoutMs, so that
// a test of something that could hang or crash fails instead. An exception
// out of body comes back as its text.
ChildResult inChild(const std::function<QString()> &body, int timeoutMs = 10000);

// Runs work in a forked child killed where work calls stopHere, its objects
// still alive, as a workstation dying mid-write: the writes it made stay, its
// locks and handles go. `ready` is the file the child leaves when it stops.
void killedAt(const QString &ready, const std::function<void(const std::function<void()> &stopHere)> &work);

// Debian's python3 (with its xlrd, olefile and dbf modules), not a user's one.
QString python3();

// Runs a python3 snippet; the script sees the arguments in sys.argv[1:].
ProcessResult runPython(const QString &script, const QStringList &args = {}, int timeoutMs = 120000);

// LibreOffice headless: converts the files to the format ("csv", "txt",
// "pdf", "xls", ...) into outDir, in one call with a private profile.
// Returns the converted files' paths in the order given.
QStringList libreOfficeConvert(const QStringList &files, const QString &format, const QString &outDir);

// Source folder of the project and of the test data.
QString sourcePath(const QString &relative);

// A template of the program, as authored under resources/templates.
QString templatePath(const QString &file);

} // namespace testsupport
