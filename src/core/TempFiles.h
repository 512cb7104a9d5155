// Scratch files and folders in the program's Temp folder, file moving and
// folder deletion.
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

} // namespace core
