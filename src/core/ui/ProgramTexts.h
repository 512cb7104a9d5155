// The program's own catalogue: its messages, written in the code as
// QCoreApplication::translate(context, English text), in Romanian. Compiled
// from resources/translations/birlova_ro.ts and installed once at start-up.
#pragma once

namespace core {

// Installs the catalogue on the application; false when it is missing.
bool installProgramTexts();

} // namespace core
