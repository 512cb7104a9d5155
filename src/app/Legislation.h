// The two documents of the menu "Legislatie": the office's own copy in the
// program folder when it has put one there (COD2016.* or ANAF.*, any of the
// extensions below), else the short document the program carries, written
// to a temporary file; then opened with the associated program.
#pragma once
#include <QString>
#include <QStringList>

namespace app {

class Legislation {
public:
    // "COD2016" (the fiscal code) or "ANAF" (the 2021 letter on revaluing
    // company buildings).
    static const QStringList &extensions();
    // The office's copy in the program folder, empty when none.
    static QString officeCopy(const QString &id);
    // The file to open: the office's copy or the carried document written
    // whole to Temp. Empty when there is none or no Temp name is free;
    // throws PlatformError naming the file and the reason when it cannot be
    // written.
    static QString documentFile(const QString &id);
    // Opens it; false when nothing could be opened (throws as documentFile).
    static bool open(const QString &id);
};

} // namespace app
