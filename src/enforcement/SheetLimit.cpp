// The sheet-limit check of the reports.
#include "enforcement/SheetLimit.h"

namespace enforcement {

// Refuses a result too long for one sheet, with a message giving its row count and the limit.
QString SheetLimitText(qint64 rows)
{
    return QStringLiteral(
               "Rezultatul are %1 randuri, iar o foaie de calcul are cel mult %2 randuri.\r"
               "Restrangeti selectia (localitate, interval de ROL). Nu s-a salvat nimic.")
        .arg(rows)
        .arg(SheetRowLimit);
}

void CheckSheetRows(qint64 rows, int firstRow, int rowsAfter)
{
    // From row 5 with 2 rows after, 65,530 rows end at 4 + 65,530 + 2 = 65,536 and fit.
    const qint64 last = qint64(firstRow) - 1 + rows + rowsAfter;
    if (last > SheetRowLimit) throw SheetLimitError(SheetLimitText(rows));
}

} // namespace enforcement
