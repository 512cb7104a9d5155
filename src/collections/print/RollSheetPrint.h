// TListare.PrintRolSheet's data and its workbook rows: the roll account
// sheet of one taxpayer read from the data tables (balances, debt lines,
// exemptions, in-year debits, documents), its header (name, address, code,
// property summary wrapped as the 8-point window font wraps it at 673 px)
// and the rows written into a caller's sheet writer (fonts 0 Arial 8, 1
// Arial 10, 2 Arial 10 bold belong to the caller).
#pragma once
#include "taxes/RollSheet.h"
#include <QStringList>

class TgxSheetWriter;

namespace collections {

struct RollSheet {
    QString rol, locality;
    QString name, address, code;
    QString summary; // "DENUM = CANT UM; " per line
    QVector<taxes::RollDisplayRow> rows;
};

// Reads the sheet of taxpayer `idgos`.
RollSheet ReadRollSheet(const QString &rol, const QString &locality, qint64 idgos);
// The property summary in lines no wider than `pixels` in the 8-point
// Liberation Sans.
QStringList WrapSummary(const QString &summary, int pixels = 673);
// Writes the sheet from row `row` on and leaves `row` two rows below the
// last one written. Blank display rows are not written; a group's name
// shows once.
void WriteRollSheetRows(TgxSheetWriter &w, const RollSheet &sheet, int &row);
// How many rows WriteRollSheetRows writes for the sheet (its first to its
// last row).
int RollSheetRowCount(const RollSheet &sheet);

// The form ROLP (A4 portrait, mm): the header with the property summary,
// the column captions, a group line per tax in bold and the display rows.
// Previewed, printed, or with `pdfPath` written there. False on an output
// failure (the box says so).
bool PrintRollSheetForm(const RollSheet &sheet, bool preview, const QString &pdfPath = {});

// PrintRolSheet: with row >= 1 and a writer, the workbook rows; otherwise
// the form ROLP, previewed or printed.
void PrintRolSheet(const QString &rol, const QString &locality, qint64 idgos, bool preview, int &row,
                   TgxSheetWriter *writer);

} // namespace collections
