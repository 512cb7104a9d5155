// Small services the windows call on their controls: a combo box filled with
// the distinct values of a column, a combo item chosen by its text, a date
// picker set from a date, the reset of query and table components, and
// upper-case edits.
#pragma once
#include <QDate>
#include <QString>

class QComboBox;
class QLineEdit;
namespace db {
class TQuery;
class TTable;
}
namespace widgets {
class TDateEdit;
}

namespace core {

// Adds the distinct non-blank values of column (trimmed, in ascending
// order, those not yet items) to the combo box; condition, when not blank,
// is the WHERE clause. The combo box is not cleared first.
void FillComboDistinct(QComboBox *combo, const QString &tablePath, const QString &condition, const QString &column);
// Selects the item equal to text; no selection when there is none.
void SelectComboText(QComboBox *combo, const QString &text);
// Sets the picker; an invalid (zero) date shows as 31.12.1899.
void SetPickerDate(widgets::TDateEdit *picker, const QDate &date);
// Inactive, SQL text and parameters cleared.
void ResetQuery(db::TQuery &query);
// Closed, filter off and cleared, table name cleared.
void ResetTable(db::TTable &table);
// The edit turns whatever is typed into upper case and keeps at most
// maxLength characters (0: no limit).
void makeUpperCase(QLineEdit *edit, int maxLength = 0);

} // namespace core
