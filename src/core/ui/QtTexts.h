// The Romanian texts of Qt's own dialogs and menus (the file and folder
// dialogs, the edits' context menus), embedded from our own catalogue and
// installed once at start-up, with the file dialog's date column widened
// to its Romanian heading.
#pragma once

namespace core {

// Installs the catalogue on the application; false when it is missing.
bool installQtTexts();

} // namespace core
