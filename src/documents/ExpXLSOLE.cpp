// The multi-block workbook engine over the workbook library.
#include "documents/ExpXLSOLE.h"
#include "documents/TemplateMarkers.h"
#include "platform/FileInUse.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "platform/db/dataset/TDataSet.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace documents;

namespace {

// Fills a workbook template and saves the result under another name. OpenTemplate comes first,
// since it picks WorkFileName and loads the sheet; the cell, row and key methods then edit that
// sheet through XCell, and Finish writes it out and closes it. instance() hands out one shared
// engine, so a document has to be finished before the next is opened. Rows and columns count from
// 1.
QString valueText(const QVariant &value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", not
    // "0.30000000000000004".
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

TExpXLSOLE::TExpXLSOLE()
{
    XLS1.AllowOverwritingFiles = false;
    // XCell points at a member of the same object, so a copied engine would point into the one it
    // came from; the deleted copy constructor rules that out.
    XCell.Adapter = &XLS1;
}

TExpXLSOLE &TExpXLSOLE::instance()
{
    static TExpXLSOLE engine;
    return engine;
}

bool TExpXLSOLE::OpenTemplate(const QString &templatePath, bool forceLibrary)
{
    Q_UNUSED(forceLibrary);
    if (!QFileInfo(templatePath).isFile()) return false;
    UseExcel = false;
    const QString temp = platform::tempFolderOf(platform::programFolder());
    QDir().mkpath(temp);
    // Chosen before the template is loaded, so running out of names raises the error without
    // touching the open workbook.
    WorkFileName = platform::firstFreeNumberedName(temp + QStringLiteral("/XLSTmp"), QStringLiteral(".xls"), 0, 100);
    if (WorkFileName.isEmpty())
        throw platform::PlatformError(
            QStringLiteral("Documentul nu poate fi pregatit: fisierele XLSTmp0.xls .. XLSTmp100.xls din \"%1\" sunt "
                           "toate deschise in alte programe. Inchideti documentele deschise si reluati.")
                .arg(QDir::toNativeSeparators(temp)));
    XCell.OpenFile(templatePath);
    XCell.SetActiveSheet(1);
    ZeroText.clear();
    return true;
}

int TExpXLSOLE::RowCount() const { return XCell.MaxRow(); }

void TExpXLSOLE::SetCell(int row, int col, const QVariant &value) { XCell.SetCellValue(row, col, value); }

void TExpXLSOLE::DeleteRows(int firstRow, int lastRow) { XCell.DeleteRows(firstRow, lastRow - firstRow + 1); }

// The copies go in before the row itself: with row 5 and count 2 they take rows 5 and 6, and the
// source moves to 7.
void TExpXLSOLE::DuplicateRow(int row, int count) { XCell.InsertAndCopyRows(row, row, row, count); }

void TExpXLSOLE::CopyRowBlock(int firstRow, int lastRow, int destRow, int count, int lastCol)
{
    Q_UNUSED(lastCol);
    XCell.InsertAndCopyRows(firstRow, lastRow, destRow, count);
}

void TExpXLSOLE::AddPageBreak(int row) { XCell.InsertHPageBreak(quint16(row - 1)); }

void TExpXLSOLE::ReplaceAll(const QString &key, const QVariant &value)
{
    const int rows = XCell.MaxRow(), cols = XCell.MaxCol();
    const QString replacement = valueText(value);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const QString text = cellText(XCell.GetCellValue(r, c));
            if (text.isEmpty()) continue;
            // A cell that is only the key receives the variant itself, so a number is not turned
            // into text as it is inside a longer text.
            if (text.compare(key, Qt::CaseInsensitive) == 0) {
                XCell.SetCellValue(r, c, value);
            } else if (text.contains(key, Qt::CaseInsensitive)) {
                // Replacing goes on after each inserted value, so a value
                // that holds its own key is not searched again.
                XCell.SetCellValue(r, c, QString(text).replace(key, replacement, Qt::CaseInsensitive));
            }
        }
}

void TExpXLSOLE::ReplaceFirstFrom(const QString &key, const QVariant &value, int firstRow, int lastRow, int lastCol)
{
    const int rows = lastRow > 0 ? lastRow : XCell.MaxRow(), cols = lastCol > 0 ? lastCol : XCell.MaxCol();
    for (int r = qMax(1, firstRow); r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const QString text = cellText(XCell.GetCellValue(r, c));
            if (text.isEmpty()) continue;
            if (text.compare(key, Qt::CaseInsensitive) == 0) {
                XCell.SetCellValue(r, c, value);
                // Stopping here lets repeated calls with the same key fill its successive places,
                // provided the value does not hold the key.
                return;
            }
            const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                XCell.SetCellValue(r, c, QString(text).replace(at, key.size(), valueText(value)));
                return;
            }
        }
}

void TExpXLSOLE::FillFromDataSet(db::TDataSet &data, int firstRow, int lastCol)
{
    if (!data.Active()) return;
    int markerCol = 0;
    const int cols = lastCol > 0 ? lastCol : XCell.MaxCol();
    const int row = findDetailRow(XCell, markerCol, firstRow, cols);
    if (row == 0) return;
    // Cleared before the row is read for slots and duplicated, so that no copy carries the marker.
    XCell.SetCellValue(row, markerCol, QVariant());

    const int bookmark = data.RecNo() - 1;
    const QVector<DetailSlot> markers = detailSlots(XCell, row, cols, data, false);
    const int records = data.RecordCount();
    if (records == 0) {
        // No record: the row keeps its place in the block but shows no markers.
        for (const DetailSlot &s : markers) XCell.SetCellValue(row, s.col, QVariant());
        return;
    }
    // The template row serves one record itself: 3 records need 2 copies and fill row to row + 2,
    // leaving no spare row to delete.
    if (records > 1) DuplicateRow(row, records - 1);
    data.First();
    int k = 0;
    try {
        for (; !data.Eof(); data.Next()) {
            fillDetailRow(XCell, row + k, markers, data, k + 1, true);
            ++k;
            // Pending events run between records, so their handlers must leave the dataset's
            // position and this workbook alone.
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
        }
    } catch (...) {
        // The caller gets its current record back on failure too; rows already filled stay in the
        // sheet.
        data.MoveTo(bookmark);
        throw;
    }
    data.MoveTo(bookmark);
}

void TExpXLSOLE::Finish(bool show)
{
    XCell.Save(WorkFileName);
    XCell.CloseFile();
    if (show) platform::openWithAssociatedProgram(WorkFileName);
}
