// The protected end of the report generators.
#include "enforcement/ReportGuard.h"
#include "core/TempFiles.h"
#include "core/ui/Contor.h"
#include "core/ui/EngineErrorBox.h"
#include "core/ui/Errori.h"
#include "documents/ExpXLSOLE.h"
#include "documents/ExportXLSModel.h"
#include "enforcement/SheetLimit.h"
#include "enforcement/TFInstiintari.h"
#include <QFile>

namespace enforcement {

// Takes temp files for a report, records them, and undoes everything at one point, end().
// RunReport builds the guard, runs the body and calls end() on success and before showing an
// error; the destructor covers the exits that remain. The guard shares ScratchTable with the
// worker, and end() reads it and then clears it.
QString NoTempNameText(const QString &prefix, const QString &extension)
{
    return QStringLiteral(
               "Nu exista un nume liber pentru fisierele de lucru (%1 0..100 %2) in folderul Temp.\r"
               "Inchideti documentele deschise din Temp si reluati.")
        .arg(prefix, extension);
}

ReportGuard::ReportGuard(TFInstiintari &worker, const QString &heading) : m_worker(worker), m_heading(heading) {}

ReportGuard::~ReportGuard() { end(); }

QString ReportGuard::tempFile(const QString &prefix, const QString &extension)
{
    const QString path = core::TempFileName(prefix, extension);
    if (path.isEmpty()) throw ReportStop(NoTempNameText(prefix, extension));
    // The name stays taken while the report runs: the file is made now.
    QFile f(path);
    // An empty file on the disk is what reserves the name, so a later search for a free name
    // passes it over.
    if (f.open(QIODevice::WriteOnly)) f.close();
    m_files << path;
    return path;
}

QString ReportGuard::scratchName(const QString &prefix)
{
    const QString path = tempFile(prefix, QStringLiteral(".dbf"));
    // Only the file goes; the path stays in m_files, so end() still deletes the table. A second
    // scratch name replaces ScratchTable, while the first stays listed as well.
    QFile::remove(path); // CREATE TABLE makes it
    m_worker.ScratchTable = path;
    return path;
}

// The path must be spelt exactly as it was recorded, since the list is matched as text.
void ReportGuard::keep(const QString &path) { m_files.removeAll(path); }

void ReportGuard::dropNow(const QString &path)
{
    TFInstiintari::DeleteTable(path);
    m_files.removeAll(path);
}

void ReportGuard::end()
{
    if (m_ended) return;
    // Set before the work, so a second call, or the destructor after a failure below, returns at
    // once.
    m_ended = true;
    TContor &progress = TContor::instance();
    if (progress.isVisible()) progress.HideProgress();
    TExportXLSModel &xls = TExportXLSModel::instance();
    if (xls.XCell.IsOpen()) {
        try {
            xls.XCell.CloseFile();
        } catch (const std::exception &) {
        }
    }
    xls.IsOpen = false;
    TExpXLSOLE &ole = TExpXLSOLE::instance();
    if (ole.XCell.IsOpen()) {
        try {
            ole.XCell.CloseFile();
        } catch (const std::exception &) {
        }
    }
    // Picks up a scratch table the generator put into the worker without the guard; the check
    // keeps a listed one from being deleted twice.
    if (!m_worker.ScratchTable.isEmpty() && !m_files.contains(m_worker.ScratchTable)) m_files << m_worker.ScratchTable;
    for (const QString &f : std::as_const(m_files)) {
        if (f.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) TFInstiintari::DeleteTable(f);
        else QFile::remove(f);
    }
    m_files.clear();
    m_worker.ScratchTable.clear();
}

bool RunReport(TFInstiintari &worker, const QString &heading, const std::function<void(ReportGuard &)> &body)
{
    ReportGuard guard(worker, heading);
    try {
        body(guard);
        guard.end();
        return true;
    } catch (const ReportStop &e) {
        guard.end();
        TErori::ShowMessageBox(heading, e.text(), MsgKind::Error, MsgButton::OK);
    } catch (const SheetLimitError &e) {
        guard.end();
        TErori::ShowMessageBox(heading, e.text(), MsgKind::Error, MsgButton::OK);
    } catch (const std::exception &e) {
        guard.end();
        core::ShowEngineError(heading, e);
    }
    return false;
}

} // namespace enforcement
