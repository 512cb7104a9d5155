// Filling workbook templates through the workbook library.
#include "documents/ExportXLSModel.h"
#include "documents/TemplateMarkers.h"
#include "platform/FileInUse.h"
#include "platform/PlatformError.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "platform/WaitPump.h"
#include "platform/db/dataset/TDataSet.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace documents;

TExportXLSModel::TExportXLSModel()
{
    XLS1.AllowOverwritingFiles = true;
    XCell.Adapter = &XLS1;
}

TExportXLSModel &TExportXLSModel::instance()
{
    static TExportXLSModel engine;
    return engine;
}

bool TExportXLSModel::OpenTemplate(const QString &templatePath)
{
    IsOpen = false;
    if (!QFileInfo(templatePath).isFile()) return false;
    XCell.OpenFile(templatePath);
    XCell.SetActiveSheet(1);
    IsOpen = true;
    return true;
}

void TExportXLSModel::setKey(const QString &key, const QVariant &value)
{
    const QString k = key.trimmed();
    const int rows = XCell.MaxRow(), cols = XCell.MaxCol();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            if (cellIs(XCell.GetCellValue(r, c), k)) XCell.SetCellValue(r, c, value);
}

void TExportXLSModel::SetKeyText(const QString &key, const QString &text) { setKey(key, text); }

void TExportXLSModel::SetKeyAmount(const QString &key, Currency amount) { setKey(key, amount.toDouble()); }

void TExportXLSModel::FillDetailRows(db::TDataSet &data)
{
    if (!data.Active()) return;
    int markerCol = 0;
    int row = findDetailRow(XCell, markerCol);
    if (row == 0) return;
    XCell.SetCellValue(row, markerCol, QVariant());

    const int bookmark = data.RecNo() - 1;
    const int records = data.Eof() ? 0 : data.RecordCount() - bookmark;
    const QVector<DetailSlot> markers = detailSlots(XCell, row, XCell.MaxCol(), data, true);
    // All copies at once: the template row moves below them, as one
    // insertion per record would leave it, without re-shifting per record.
    if (records > 0) XCell.InsertAndCopyRows(row, row, row, records);
    int k = 0;
    try {
        for (; !data.Eof(); data.Next()) {
            ++k;
            fillDetailRow(XCell, row, markers, data, k, false);
            ++row;
            if (QCoreApplication::instance()) QCoreApplication::processEvents();
        }
    } catch (...) {
        data.MoveTo(bookmark);
        throw;
    }
    XCell.DeleteRows(row, 1);
    data.MoveTo(bookmark);
}

QString TExportXLSModel::NextReportName(const QString &folder)
{
    return platform::firstFreeNumberedName(folder + QStringLiteral("/Rap"), QStringLiteral(".xls"), 0, 100);
}

void TExportXLSModel::SaveAndOpen()
{
    if (!IsOpen) return;
    // A closed workbook fails before a name is chosen, so that no older
    // report is deleted for nothing.
    XCell.File();
    const QString folder = platform::programFolder();
    ReportFileName = NextReportName(folder);
    if (ReportFileName.isEmpty()) {
        XCell.CloseFile();
        throw platform::PlatformError(
            QStringLiteral("Raportul nu poate fi salvat: fisierele Rap0.xls .. Rap100.xls din \"%1\" sunt toate "
                           "deschise in alte programe. Inchideti rapoartele deschise si reluati.")
                .arg(QDir::toNativeSeparators(folder)));
    }
    // Written on a thread of its own while a progress window shows, so that
    // the window goes on answering.
    platform::WaitPump::runAside([this] { XCell.Save(ReportFileName); });
    XCell.CloseFile();
    platform::openWithAssociatedProgram(ReportFileName);
}
