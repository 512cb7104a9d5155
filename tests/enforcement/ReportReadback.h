// Reading a produced workbook back with independent tools: python3's xlrd
// (sheet names, cell values as text, fonts, borders, alignment, widths) and
// LibreOffice headless (the sheet as CSV, formulas computed).
#pragma once
#include <QString>
#include <QStringList>

namespace enftest {

struct SheetDump {
    QString name;     // the first sheet's name
    QStringList rows; // one line per row: cells joined by "|", numbers as
                      // shortest text ("1", "0.75"), empty cells ""
};

// A sheet (the first by default) read by xlrd.
SheetDump readWithXlrd(const QString &xlsPath, int sheet = 0);
// The first sheet as LibreOffice computes it (CSV), one "|"-joined line per row.
QStringList readWithLibreOffice(const QString &xlsPath, const QString &outDir);
// Cells of a row, split.
QStringList cells(const QString &row);
// True when no cell holds a "#" marker or "%NRCRT".
bool noMarkerLeft(const QStringList &rows);

} // namespace enftest
