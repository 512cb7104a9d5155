// Scratch files and folders in the program's Temp folder, file moving,
// folder deletion and the clean-up of the work folders at start.
#pragma once
#include <QString>
#include <QStringList>

namespace core {

// The first free Temp/<prefix><n><ext>, n from 0 to 100: a name that does
// not exist, or exists, is not open in an office program and can be deleted
// (it is deleted). Empty when all are taken.
QString TempFileName(const QString &prefix, const QString &extension);
// Writes the lines as a text for the clerk to read (platform/ReadableText.h)
// to the first free Temp/<prefix><n>.txt, whole (platform/WholeFile.h), and
// returns its path. Throws PlatformError naming the file and the reason when
// it cannot be written, or saying that no name is free.
QString WriteTempText(const QString &prefix, const QStringList &lines);
// A fresh, empty folder Temp/<name><n>, n from 0 to 49; empty when none.
QString MakeTempFolder(const QString &name);
// Moves the source to the destination: renamed, or across file systems
// copied whole (platform/WholeFile.h) and the source deleted.
bool MoveFile(const QString &source, const QString &destination);
// Deletes the folder with its contents, following no link
// (platform/TreeRemoval.h).
bool DeleteFolder(const QString &folder);
// True when folder (Temp, TmpSQL) is a plain folder of the program folder,
// not a link, whose canonical path neither is nor holds the data folder
// (the local one or the one in use), nor any folder above it: only such a
// folder is emptied or removed.
bool IsOwnWorkFolder(const QString &folder);
// At start, once the data folder is chosen: each of Temp and TmpSQL that is
// not the program's own (IsOwnWorkFolder) is left as it is, and a fresh
// folder made in the program folder takes its place for this process (the
// engine's scratch and private folders move with it). The warnings to show,
// one for each folder replaced.
QStringList SecureWorkFolders();
// At start: claims Temp and TmpSQL for this process (a lock file in the
// program folder, held until the process ends) and empties them of what a
// copy that died left there (scratch tables with their journals), each only
// when it is the program's own. False, leaving them alone, when another
// running copy of this program folder holds them.
bool ClaimWorkFolders();
// At the end: removes Temp and TmpSQL (or the folders in their place), each
// only when it is still the program's own.
void ReleaseWorkFolders();
// At the end, once Temp and TmpSQL are removed: lets go of the claim and
// removes its lock file, so that nothing of it stays in the program folder.
void ReleaseWorkClaim();

} // namespace core
