// Which tables are scratch: those of the program's scratch folders (Temp,
// TmpSQL, the engine's private folder), which a crash may throw away, so
// that they are written without journal or sync. Never the data folder's.
#pragma once
#include <QString>
#include <QStringList>

namespace db {

class ScratchFolders {
public:
    // The scratch folders, the private one among them.
    void setFolders(const QStringList &folders) { m_folders = folders; }
    // The data folder: never scratch, even named among the folders above.
    void setDataFolder(const QString &folder) { m_data = folder; }

    // True when the folder of the table, as named, is one of the scratch
    // folders, compared by canonical path: a link planted elsewhere (under
    // the data folder) that leads into one is not followed to decide, nor
    // is a link to a file that lies in one.
    bool contains(const QString &tablePath) const;

private:
    QStringList m_folders;
    QString m_data;
};

} // namespace db
