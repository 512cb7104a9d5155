// The one check of how many rows a report may write into a workbook sheet:
// a sheet of the Excel 97 format holds 65,536 rows, and a result that does
// not fit stops the report before anything is written or saved.
#pragma once
#include <QString>
#include <stdexcept>

namespace enforcement {

inline constexpr int SheetRowLimit = 65536;

// Thrown by CheckSheetRows; its text names the limit.
class SheetLimitError : public std::runtime_error {
public:
    explicit SheetLimitError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }
private:
    QString m_text;
};

// The text shown for a result of `rows` rows.
QString SheetLimitText(qint64 rows);
// Throws SheetLimitError when a result of `rows` rows written from sheet row
// `firstRow` (1-based), with `rowsAfter` template rows below it, would pass
// the sheet's last row.
void CheckSheetRows(qint64 rows, int firstRow = 1, int rowsAfter = 0);

} // namespace enforcement
