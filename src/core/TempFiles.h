// Scratch files and folders in the program's Temp folder, file moving,
// folder deletion and the clean-up of the work folders at start.
#pragma once
#include <QString>

namespace core {

// The first free Temp/<prefix><n><ext>, n from 0 to 100: a name that does
// not exist, or exists, is not open in an office program and can be deleted
// (it is deleted). Empty when all are taken.
QString TempFileName(const QString &prefix, const QString &extension);
// A fresh, empty folder Temp/<name><n>, n from 0 to 49; empty when none.
QString MakeTempFolder(const QString &name);
// Copies the source to the destination and deletes the source.
bool MoveFile(const QString &source, const QString &destination);
// Deletes the folder with its contents.
bool DeleteFolder(const QString &folder);
// At start: claims Temp and TmpSQL for this process (a lock file in the
// program folder, held until the process ends) and empties them of what a
// copy that died left there (scratch tables with their journals). False,
// leaving them alone, when another running copy of this program folder
// holds them.
bool ClaimWorkFolders();

} // namespace core
