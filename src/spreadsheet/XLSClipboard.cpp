// Copying a range of the active sheet to the clipboard as workbook data and
// tab-separated text, and pasting either back at a cell.
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/text/TextDelim.h"
#include "platform/Cp1250.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace xls {

namespace {
// The registered clipboard format of the workbook data.
const QString kBiff8Format = QStringLiteral("application/x-qt-windows-mime;value=\"Biff8\"");
} // namespace

void TXLSFile::CopyToClipboard() { CopyRangeToClipboard({1, 1, MaxCol(), MaxRow()}); }

void TXLSFile::CopyRangeToClipboard(const TCellBlock &r)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(cp1250::decode(SaveRangeAsTextDelim(*this, '\t', r)));
    const bool valid = r.Left >= 1 && r.Top >= 1 && r.Right >= r.Left && r.Bottom >= r.Top;
    if (valid && book().IsWorkSheet(m_activeSheet - 1)) {
        TCompoundFile file;
        file.Children.push_back(
            {QStringLiteral("Workbook"),
             false,
             book().SaveRangeToStream(m_activeSheet - 1, {r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1}),
             {}});
        mime->setData(kBiff8Format, WriteCompoundFile(file));
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setMimeData(mime.release());
}

void TXLSFile::PasteFromClipboard(int row, int col)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    if (mime->hasFormat(kBiff8Format)) {
        TXLSFile source(m_adapter, false);
        source.Connect();
        source.OpenStream(mime->data(kBiff8Format));
        if (!source.IsWorkSheet(1)) return;
        source.SetActiveSheet(1);
        // Offsets count from the stored bounds, so empty leading rows and
        // columns of the copied range keep their place.
        const TWorkSheet *sheet = source.Workbook()->GetWorkSheet(0);
        TCellBlock bounds = sheet->Cells.CalcDimensions();
        if (sheet->OriginalDimensions.size() >= 12) {
            bounds.Top = int(GetCardinal(sheet->OriginalDimensions, 0));
            bounds.Left = GetWord(sheet->OriginalDimensions, 8);
        }
        for (int r = 1; r <= source.MaxRow(); ++r)
            for (int i = 1; i <= source.ColIndexCount(r); ++i) {
                const int c = source.ColByIndex(r, i);
                TXlsCellValue v = source.GetCellValueX(r, c);
                v.IsFormula = false;
                if (v.XF >= 0) v.XF = AddFormat(source.CellFormat(v.XF));
                SetCellValueX(row + r - 1 - bounds.Top, col + c - 1 - bounds.Left, v);
            }
        return;
    }
    if (mime->hasText()) LoadFromTextDelim(cp1250::encode(mime->text()), *this, '\t', row, col);
}

} // namespace xls
