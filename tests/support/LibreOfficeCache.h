// LibreOffice conversions shared by the processes of one test binary (ctest
// runs each test on its own), kept under the build folder.
#pragma once
#include <QString>
#include <QStringList>

namespace testsupport {

// The first process converts under a lock, the others copy its results.
// Keyed by the binary, the format and the files' contents, so a new build
// or a new input always converts again. Returns the converted files in
// outDir, in the order of the inputs; a format that converts every sheet
// also leaves its base-Sheet files there.
QStringList convertOnce(const QStringList &files, const QString &format, const QString &outDir);

} // namespace testsupport
