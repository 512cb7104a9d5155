// Helpers of the workbook template engines' tests: the payments dataset,
// the template fixture and their LibreOffice conversion.
#pragma once
#include "support/MemDataSet.h"
#include <QStringList>

namespace xlstpl {

// The payments the list fixture is filled with: DATAP (date), NUMEP
// (text), SUMA (number); record k is dated 2022-03-k, named "Platitor k"
// and pays k * 10.25.
testsupport::MemDataSet *payments(int count);

QString fixture(const QString &name);

// Each input converted by LibreOffice once for the test binary: it gives
// <base>-<sheet>.csv for every sheet (raw values) and <base>.pdf in outDir.
void convertOnce(const QStringList &files, const QString &outDir);

} // namespace xlstpl
