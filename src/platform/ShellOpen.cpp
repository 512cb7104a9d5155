// The open-with-associated-program service over QDesktopServices, with the
// check that the desktop has an opener and a program for the file's type.
#include "platform/ShellOpen.h"
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

static std::function<bool(const QString &)> &handler()
{
    static std::function<bool(const QString &)> h;
    return h;
}

static std::function<void(const QString &)> &failureHandler()
{
    static std::function<void(const QString &)> h;
    return h;
}

void setOpenFailureHandler(std::function<void(const QString &path)> h) { failureHandler() = std::move(h); }

// xdg-open starts detached and reports nothing when no program takes the
// type, so the desktop's default for the type is asked first.
static bool desktopOpens(const QString &path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        const QString type = QMimeDatabase().mimeTypeForFile(path).name();
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
        if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openWithAssociatedProgram(const QString &path)
{
    const bool opened = handler() ? handler()(path) : desktopOpens(path);
    if (!opened && failureHandler()) failureHandler()(path);
    return opened;
}

bool openLink(const QString &target)
{
    if (handler()) return handler()(target);
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

OpenRecorder::OpenRecorder(bool opens) : m_previous(handler())
{
    handler() = [this, opens](const QString &p) {
        m_opened << p;
        return opens;
    };
}

OpenRecorder::~OpenRecorder() { handler() = m_previous; }

} // namespace platform
