// TFInstiintari: the worker without a window behind the notices, documents
// and reports. It owns what the generators share: the statement runner, the
// cell-by-cell workbook writer XLS1; the RTF filler RTF1; the fonts some
// workbooks copy; and ScratchTable, the scratch table the running generator
// deletes when it ends (ReportGuard does it). Each generator reads through
// queries of its own.
#pragma once
#include "documents/RTFReplace.h"
#include "platform/db/Value.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include "spreadsheet/writer/TgxSheetWriter.h"
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>

namespace enforcement {

class TFInstiintari {
public:
    TFInstiintari();
    TFInstiintari(const TFInstiintari &) = delete;
    TFInstiintari &operator=(const TFInstiintari &) = delete;
    // The one worker of the process.
    static TFInstiintari &instance();

    TgxSheetWriter XLS1;
    TRTFReplace RTF1;
    // Arial 9, Arial 9 bold, Arial 12 bold.
    QFont Font1, Font2, Font3;
    QString ScratchTable;

    // Runs one statement (its lines) on a query of its own, the values bound to its `?`
    // marks in order, then lets pending messages run. Returns the rows changed.
    int Exec(const QStringList &lines, const QVector<db::Value> &params = {});
    // Opens a selection in the query.
    void Open(db::TQuery &query, const QStringList &lines, const QVector<db::Value> &params = {});
    // CREATE TABLE on the quoted path with the column list
    // ("ROL CHAR(9), SUMA DECIMAL(12,0)").
    void CreateTable(const QString &path, const QString &columns);

    // A data-folder table as a statement names it: its quoted path.
    static QString DataTable(const QString &fileName);
    // The quoted path of a scratch table or any other file.
    static QString Quoted(const QString &path);
    // Deletes a table file (and what the engine keeps beside it); a file
    // that is not there is no failure. False when it could not be deleted.
    static bool DeleteTable(const QString &path);
};

} // namespace enforcement
