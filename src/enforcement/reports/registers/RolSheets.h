// The ROL account sheets of many taxpayers at once ("Registrul de ROL"): the
// selection by village, person type and roll-number interval, then either
// one print job per sheet or every sheet one below the other in one
// workbook, two empty rows between sheets.
#pragma once
#include "enforcement/RolConditions.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TgxSheetWriter;
namespace collections {
struct RollSheet;
}

namespace enforcement {
class TFInstiintari;
}

namespace enforcement::reports {

struct RolSheetRow {
    QString rol, satul;
    qint64 idgos = 0;
};

// SELECT ROL, SATUL, IDGOS, ROLN of Gospodar.dbf with the choice's village,
// person type and (when its end is at least 1) interval, ordered by village
// and roll number.
QStringList RolSheetStatement(const RolChoice &choice);
// The taxpayers of the statement, in its order.
QVector<RolSheetRow> SelectRolSheets(TFInstiintari &w, const RolChoice &choice);

// Starts the sheet workbook: Arial 8, Arial 10, Arial 10 bold; margins 0.6,
// 0.4, 0.3, 0.4 inches; empty header and footer; widths of columns 1..10.
void PrepareRolWorkbook(TgxSheetWriter &xls, const QString &file);

// Prints one sheet as one job; false when the printer failed (its box has
// been shown), which ends the run.
using RolSheetPrinter = std::function<bool(const collections::RollSheet &)>;

// The run: the empty-selection box, the printing question naming the count
// (printDirectly), the progress window, the sheets. In the workbook mode a
// sheet that would pass the sheet's last row stops the run with the
// sheet-limit message and nothing is saved; otherwise the workbook "ROL<n>.xls"
// of the temp folder is saved and opened. Returns the sheets printed or saved.
int PrintRolSheets(TFInstiintari &w, const RolChoice &choice, bool printDirectly, const RolSheetPrinter &printer = {});

} // namespace enforcement::reports
