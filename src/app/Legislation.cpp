// Opening the legislation documents.
#include "app/Legislation.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "platform/FileResolve.h"
#include "platform/ShellOpen.h"
#include "platform/WholeFile.h"
#include <QFile>
#include <QFileInfo>

namespace app {
using namespace core;

const QStringList &Legislation::extensions()
{
    static const QStringList e = {".pdf", ".rtf", ".doc", ".docx", ".odt", ".txt"};
    return e;
}

QString Legislation::officeCopy(const QString &id)
{
    for (const QString &ext : extensions()) {
        const QString p = platform::resolveIn(folders().program, id + ext);
        if (QFileInfo(p).isFile()) return p;
    }
    return {};
}

QString Legislation::documentFile(const QString &id)
{
    const QString own = officeCopy(id);
    if (!own.isEmpty()) return own;
    QFile source(QStringLiteral(":/legislation/") + id + QStringLiteral(".rtf"));
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QString target = TempFileName(id, QStringLiteral(".rtf"));
    if (target.isEmpty()) return {};
    platform::writeWholeFileOrThrow(target, source.readAll());
    return target;
}

bool Legislation::open(const QString &id)
{
    const QString file = documentFile(id);
    return !file.isEmpty() && platform::openWithAssociatedProgram(file);
}

} // namespace app
