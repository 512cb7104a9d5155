// The marker grammar shared by the workbook template engines: cells that
// hold a marker as their whole trimmed text (case ignored), the "#DBF"
// detail row, and what each cell of that row receives from a record.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class TDataSet;
class TField;
}
namespace xls {
class TWorkbookImport;
}

namespace documents {

// The cell's text when it holds text, else empty.
QString cellText(const QVariant &value);
// The whole trimmed text equals the marker, case ignored.
bool cellIs(const QVariant &value, const QString &marker);

// The first row from firstRow down with a cell equal to "#DBF" (columns from
// the left, up to lastCol; 0: the sheet's last); 0 when none. `col` gets its
// column.
int findDetailRow(const xls::TWorkbookImport &book, int &col, int firstRow = 1, int lastCol = 0);

// One marker cell of the detail row.
struct DetailSlot {
    int col = 0;
    int field = -1; // field index; -1 for the running number
};

// The marker cells of a row: the running number (spelt "%NRCRT", and
// "#NRCRT" when `hashNumber`) and "#" + a field name (the first field of
// that name in field order). Other cells are left to keep their content.
QVector<DetailSlot> detailSlots(const xls::TWorkbookImport &book, int row, int maxCol, db::TDataSet &data,
                                bool hashNumber);

// What a field writes into its cell: a text field its text; any other its
// floating value, 0 giving an empty cell. `unreadableAsZero`: a value that
// cannot be read as a number counts as 0 instead of raising.
QVariant fieldCellValue(db::TField &field, bool unreadableAsZero);

// Writes one record into the row's marker cells; `number` is the running number.
void fillDetailRow(xls::TWorkbookImport &book, int row, const QVector<DetailSlot> &markers, db::TDataSet &data,
                   int number, bool unreadableAsZero);

} // namespace documents
