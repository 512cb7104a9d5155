// The workbook template engine on the workbook library: opens a template,
// writes header keys, grows the "#DBF" detail row into one row per record,
// saves the result as the next free Rap<n>.xls of the program folder and
// opens it with the associated program.
#pragma once
#include "platform/Currency.h"
#include "spreadsheet/WorkbookImport.h"
#include "spreadsheet/XLSFile.h"

namespace db {
class TDataSet;
}

class TExportXLSModel {
public:
    TExportXLSModel();
    TExportXLSModel(const TExportXLSModel &) = delete;
    // The program's one engine.
    static TExportXLSModel &instance();

    xls::TXLSAdapter XLS1;      // overwriting allowed
    xls::TWorkbookImport XCell; // other windows also write cells through it

    bool IsOpen = false;
    QString ReportFileName;

    // False when the template does not exist; otherwise opens it on sheet 1.
    bool OpenTemplate(const QString &templatePath);
    // Every cell of the active sheet whose trimmed text is the key (case
    // ignored) gets the text, or the amount as a number.
    void SetKeyText(const QString &key, const QString &text);
    void SetKeyAmount(const QString &key, Currency amount);
    // One row per record, from the current record to the end, where the
    // "#DBF" row stood; the template row goes. The dataset ends where it was.
    void FillDetailRows(db::TDataSet &data);
    // Saves as the next report file, closes and opens it. Raises
    // platform::PlatformError, after closing, when no report name is free.
    void SaveAndOpen();
    // folder/Rap<n>.xls for the first n in 0..100 that is free or deletable
    // and not open in an office program; empty when none.
    static QString NextReportName(const QString &folder);

private:
    void setKey(const QString &key, const QVariant &value);
};
