// The summary of cancelled documents laid out from its column table.
#include "collections/print/CancelledSummary.h"
#include "collections/print/FormPreview.h"
#include "core/AdminSettings.h"
#include "core/TempFiles.h"
#include "core/ui/Errori.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "core/TownHallSettings.h"
#include <QFile>

namespace collections {

// Prints or exports a list of cancelled documents. PrintCancelledReceipts copies the list into a
// temporary table, opens it as an ordered query and builds a landscape A4 report over it. The
// headings and the detail fields are both placed from CancelledSummaryColumns, which keeps them
// aligned. The report goes to a PDF file when a path is given and to a modal preview otherwise,
// and the table is deleted afterwards.
const QVector<SummaryColumn> &CancelledSummaryColumns()
{
    // Positions and widths are in millimetres, counted from the sheet's edge because the side
    // margins are 0. SUMA starts at 270 and is 17 wide, so it ends at 287, level with the heading
    // line that starts at 10 and is 277 long.
    static const QVector<SummaryColumn> cols = {
        {"NRCRT", "Nr.\ncrt.", 10, 12, true},    {"DOCJUS", "Document justificativ", 24, 66, false},
        {"SATUL", "Localitatea", 92, 44, false}, {"ROL", "ROL", 138, 18, false},
        {"NUMEP", "Titular", 158, 70, false},    {"INCANUME", "Operator", 230, 38, false},
        {"SUMA", "Suma", 270, 17, true}};
    return cols;
}

namespace {

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

long double mm(double v) { return static_cast<long double>(v * 10); }

} // namespace

bool PrintCancelledReceipts(const QVector<CancelledDocument> &documents, const QString &pdfPath)
{
    // The list as the form's dataset, numbered in the window's order.
    const QString table = core::TempFileName(QStringLiteral("LRapAnul"), QStringLiteral(".dbf"));
    exec("CREATE TABLE " + db::quote(table)
         + " (NRCRT DECIMAL(6,0), DOCJUS CHAR(50), SATUL CHAR(32), ROL CHAR(9), NUMEP CHAR(40), INCANUME CHAR(32),"
           " SUMA DECIMAL(6,0))");
    int n = 0;
    for (const CancelledDocument &d : documents) {
        db::TQuery q;
        q.SQL.SetText("INSERT INTO " + db::quote(table)
                      + " (NRCRT, DOCJUS, SATUL, ROL, NUMEP, INCANUME, SUMA) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The number is raised before use, so the first document gets 1. The query below sorts by
        // it and so keeps the order of the vector.
        q.Params.Add(db::Value::fromNumber(++n));
        // Parameters are matched by position, so these five texts must follow the order of the
        // INSERT's column list.
        for (const QString &t : {d.docjus, d.satul, d.rol, d.numep, d.incanume}) q.Params.Add(db::Value::fromText(t));
        q.Params.Add(db::Value::fromNumber(double(d.suma)));
        q.ExecSQL();
    }
    db::TQuery ds;
    ds.SQL.SetText("SELECT * FROM " + db::quote(table) + " ORDER BY NRCRT");
    ds.Open();

    rep::TReport r;
    r.ShowProgress = false;
    SetFormPreview(r);
    r.ReportTitle = QStringLiteral("Chitante anulate");
    r.SetUnits(rep::TRepUnit::MM);
    r.Page.SetPaperSize(rep::TRepPaperSize::A4);
    r.Page.SetOrientation(rep::TPrinterOrientation::Landscape);
    for (auto m : {rep::TRepPage::LeftMargin, rep::TRepPage::RightMargin}) r.Page.SetMeasure(m, 0);
    for (auto m : {rep::TRepPage::TopMargin, rep::TRepPage::BottomMargin}) r.Page.SetMeasure(m, 10);
    r.SetDataSet(&ds);

    // Takes its bounds in millimetres and returns the label, so that a caller can still set its
    // name.
    auto label = [](rep::TRepCustomBand *band, const QString &text, double x, double y, double w, double h, int size,
                    int style, rep::TAlignment align) {
        auto *l = band->Add<rep::TRepLabel>();
        l->AutoSize = false;
        l->WordWrap = true;
        l->Transparent = true;
        l->Font.Name = QStringLiteral("Arial");
        l->Font.Size = size;
        l->Font.Style = style;
        l->SetAlignment(align);
        l->SetBounds(mm(x), mm(y), mm(w), mm(h));
        l->SetCaption(text);
        return l;
    };
    rep::TRepBand *title = r.AddNewBand(rep::TRepBandType::rbTitle);
    title->SetHeight(mm(24));
    label(title, QStringLiteral("Primaria ") + core::townHallIdentity().name, 10, 0, 180, 6, 10, canvas::Bold,
          rep::TAlignment::taLeftJustify)
        ->Name = QStringLiteral("RepLabel59");
    label(title, QStringLiteral("CENTRALIZATOR CHITANTE ANULATE"), 10, 10, 277, 8, 14, canvas::Bold,
          rep::TAlignment::taCenter);
    rep::TRepBand *head = r.AddNewBand(rep::TRepBandType::rbColumnHeader);
    head->SetHeight(mm(10));
    auto *line = head->Add<rep::TRepShape>();
    line->Shape = rep::TRepShapeType::rpsHorLine;
    line->SetBounds(mm(10), mm(9.5), mm(277), mm(0.1));
    rep::TRepBand *detail = r.AddNewBand(rep::TRepBandType::rbDetail);
    detail->SetHeight(mm(5));
    // One pass makes the heading and the field of a column with the same position, width and
    // alignment. A further column needs its entry in the table of columns and the same field name
    // in the CREATE TABLE and INSERT above.
    for (const SummaryColumn &c : CancelledSummaryColumns()) {
        const rep::TAlignment a = c.right ? rep::TAlignment::taRightJustify : rep::TAlignment::taLeftJustify;
        label(head, QString::fromUtf8(c.caption), c.x, 0.5, c.w, 9, 8, canvas::Bold, a);
        auto *f = detail->Add<rep::TRepDBText>();
        f->AutoSize = false;
        f->Transparent = true;
        f->Font.Name = QStringLiteral("Arial");
        f->Font.Size = 8;
        f->SetAlignment(a);
        f->SetBounds(mm(c.x), mm(0.5), mm(c.w), mm(4));
        f->DataSet = &ds;
        f->SetDataField(QLatin1String(c.field));
    }

    bool ok = true;
    // An exception from the export or the preview becomes a message and a false result, so the
    // cleanup below still runs.
    try {
        if (!pdfPath.isEmpty()) {
            rep::TRepPDFDocumentFilter filter(pdfPath);
            r.ExportToFilter(&filter);
        } else {
            r.PreviewModal();
        }
    } catch (const std::exception &) {
        TErori::ShowMessageBox(QStringLiteral("Chitante anulate"),
                               QStringLiteral("Imprimanta nu este pregatita sau nu este instalata!"), MsgKind::Error,
                               MsgButton::OK);
        ok = false;
    }
    // The order matters: the query is closed first, then the engine closes the table, and only
    // then is the file removed, since Windows can refuse to delete a file that is still open.
    ds.Close();
    db::Engine::global().closeTable(table);
    QFile::remove(table);
    return ok;
}

} // namespace collections
