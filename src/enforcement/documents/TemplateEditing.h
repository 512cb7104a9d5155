// Editing and restoring the editable templates of the data folder: the
// "Editare model" and "Refa modelul initial" entries of the main window.
#pragma once
#include <QString>

namespace enforcement {

class TFInstiintari;

// Opens the data-folder template for editing: a workbook is handed to the
// shell as it is; an RTF document is opened through the worker's RTF filler,
// only when it exists. Returns whether something was opened.
bool EditTemplate(TFInstiintari &worker, const QString &dataFolder, const QString &file);

// What a restore did.
enum class RestoreResult { Declined, Restored, InUse };

// Asks, then puts the initial template back: that file and any editable
// template that is missing are written from the resources, no other file is
// touched. A template whose office lock file stands beside it, or that
// cannot be deleted, is in use and kept.
RestoreResult RestoreTemplate(const QString &dataFolder, const QString &file);

// True while a lock file ".~lock.<name>#" of an office program stands beside
// the file.
bool TemplateLocked(const QString &path);

} // namespace enforcement
