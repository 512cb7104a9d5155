// Marker cells of workbook templates and the values records write into them.
#include "documents/TemplateMarkers.h"
#include "platform/db/dataset/TDataSet.h"
#include "spreadsheet/WorkbookImport.h"

namespace documents {

// Finds the marker cells of a template sheet and turns a record into the values that replace them.
// findDetailRow gives the row, detailSlots reads its markers once into pairs of column and field
// index, and fillDetailRow uses those pairs for the data set's current record. The pairs hold
// field positions, not names, so they fit only a data set with the same field order.
QString cellText(const QVariant &value) { return value.typeId() == QMetaType::QString ? value.toString() : QString(); }

bool cellIs(const QVariant &value, const QString &marker)
{
    return value.typeId() == QMetaType::QString && value.toString().trimmed().compare(marker, Qt::CaseInsensitive) == 0;
}

// Scans row by row, so the topmost match wins, then the leftmost: with "#DBF" at row 5 column 3
// and at row 4 column 7 it returns 4 and sets col to 7, but with lastCol 6 it returns 5 and sets
// col to 3.
int findDetailRow(const xls::TWorkbookImport &book, int &col, int firstRow, int lastCol)
{
    const int rows = book.MaxRow(), cols = lastCol > 0 ? lastCol : book.MaxCol();
    for (int r = qMax(1, firstRow); r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (cellIs(book.GetCellValue(r, c), QStringLiteral("#DBF"))) {
                col = c;
                return r;
            }
    col = 0;
    return 0;
}

QVector<DetailSlot> detailSlots(const xls::TWorkbookImport &book, int row, int maxCol, db::TDataSet &data,
                                bool hashNumber)
{
    QVector<DetailSlot> markers;
    for (int c = 1; c <= maxCol; ++c) {
        const QVariant v = book.GetCellValue(row, c);
        if (v.typeId() != QMetaType::QString) continue;
        const QString text = v.toString().trimmed();
        if (!text.startsWith(QLatin1Char('#')) && !text.startsWith(QLatin1Char('%'))) continue;
        if (text.compare(QStringLiteral("%NRCRT"), Qt::CaseInsensitive) == 0
            || (hashNumber && text.compare(QStringLiteral("#NRCRT"), Qt::CaseInsensitive) == 0)) {
            markers.append({c, -1});
            continue;
        }
        if (!text.startsWith(QLatin1Char('#'))) continue;
        // Without `hashNumber` a "#NRCRT" cell gets this far and is looked up as a field called
        // NRCRT. A name that matches no field adds no slot.
        const QString name = text.mid(1);
        for (int f = 0; f < data.FieldCount(); ++f)
            if (data.Fields(f).FieldName().compare(name, Qt::CaseInsensitive) == 0) {
                markers.append({c, f});
                break;
            }
    }
    return markers;
}

QVariant fieldCellValue(db::TField &field, bool unreadableAsZero)
{
    const char type = field.Def().type;
    if (type == 'C' || type == 'M') return field.AsString();
    double d = 0;
    if (unreadableAsZero) {
        try {
            d = field.AsFloat();
        } catch (const db::DbError &) {
            d = 0;
        }
    } else {
        d = field.AsFloat();
    }
    return d == 0 ? QVariant() : QVariant(d);
}

// Reads the current record and does not move the data set. The slots carry columns only, so `row`
// may differ from the row they were read from.
void fillDetailRow(xls::TWorkbookImport &book, int row, const QVector<DetailSlot> &markers, db::TDataSet &data,
                   int number, bool unreadableAsZero)
{
    for (const DetailSlot &s : markers)
        book.SetCellValue(row, s.col,
                          s.field < 0 ? QVariant(number) : fieldCellValue(data.Fields(s.field), unreadableAsZero));
}

} // namespace documents
