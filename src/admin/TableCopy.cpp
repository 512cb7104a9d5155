// Table copies through the engine: under the table's read lock, with a
// journal left by a writer that died replayed on the copy, so a backup never
// holds a table in the middle of a statement.
#include "admin/TableCopy.h"
#include "admin/FolderFiles.h"
#include "platform/db/Engine.h"
#include "platform/db/Value.h"
#include <QDir>
#include <QFileInfo>

namespace admin {

QString copyTableFile(const QString &from, const QString &to)
{
    if (QFileInfo(from).suffix().compare("dbf", Qt::CaseInsensitive) != 0) {
        QString reason;
        if (copyFile(from, to, &reason)) return {};
        return QStringLiteral("Nu pot copia fisierul %1 in %2: %3")
            .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(QFileInfo(to).absolutePath()), reason);
    }
    try {
        db::Engine::copyTable(from, to);
        return {};
    } catch (const db::DbError &e) {
        return QStringLiteral("Nu pot copia fisierul %1: %2")
            .arg(QDir::toNativeSeparators(from), QString::fromUtf8(e.what()));
    }
}

} // namespace admin
