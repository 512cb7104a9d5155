// Scratch files and folders in the program's Temp folder, file moving,
// folder deletion, and the work folders each running copy of the program
// folder claims at start and removes at the end.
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
// A fresh, empty folder Temp/<name><n>, n from 0 to 49; empty when none,
// with the reason the last name could not be emptied in *reason.
QString MakeTempFolder(const QString &name, QString *reason = nullptr);
// Moves the source to the destination: renamed, or across file systems
// copied whole and the source deleted (platform/WholeFileCopy.h).
bool MoveFile(const QString &source, const QString &destination);
// Deletes the folder with its contents, following no link and entering no
// other mount (platform/TreeRemoval.h); the reason in *reason when
// something stays.
bool DeleteFolder(const QString &folder, QString *reason = nullptr);
// True when folder (Temp, TmpSQL) is a plain folder of the program folder,
// not a link nor a mount point of its own, whose canonical path neither is
// nor holds the data folder (the local one or the one in use), nor any
// folder above it: only such a folder is emptied or removed.
bool IsOwnWorkFolder(const QString &folder);
// The warning for a Temp or TmpSQL that is not the program's own, naming
// the fresh folder that serves in its place.
QString WorkFolderNotOwnText(const QString &folder, const QString &fresh);
// At start, once the data folder is chosen: the work folders of this copy.
// Every running copy of the program folder holds a shared lock on
// Temp.lock (opened without following a link or waiting). The copy that
// finds no other running, and Temp and TmpSQL held by no copy (a lock of
// the open folder, which the copy working in them holds while it runs),
// works in Temp and TmpSQL and empties them of what a copy that died left
// (scratch tables with their journals); a copy started while another runs
// works in fresh folders of its own (<program>/Temp-XXXXXX, TmpSQL-XXXXXX),
// each locked while it runs and marked by a file the program writes in it.
// So does any copy for a Temp or TmpSQL that is not the program's own
// (IsOwnWorkFolder), which is left as it is, with a warning. Fresh folders
// no running copy holds (a copy that died made them) are removed, each
// only by its exact name and with its mark. The engine's scratch and
// private folders move with Temp and TmpSQL. Returns the warnings to show:
// each folder replaced, each that could not be emptied or removed, with
// the reason.
QStringList ClaimWorkFolders();
// True when this copy works in Temp and TmpSQL themselves.
bool HoldsWorkFolders();
// At the end: removes this copy's fresh folders (each while it is the one
// under its name) and, when no other copy runs (the shared lock becomes
// exclusive without waiting, on the Temp.lock that is under the name now:
// a copy whose Temp.lock or held Temp was removed or replaced meanwhile is
// never the last), Temp and TmpSQL, each only when it is still the
// program's own and no other copy holds it, and Temp.lock; then lets go of
// the claim. Returns the warnings for what could not be removed, with the
// reason.
QStringList ReleaseWorkFolders();

} // namespace core
