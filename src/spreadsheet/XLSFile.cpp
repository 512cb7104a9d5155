// Opening and saving Excel 97 files and the cell interface over the workbook.
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/EmptyWorkbook.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/formula/CellFormulas.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/text/TextDelim.h"
#include "platform/WholeFile.h"
#include <QFile>
#include <QFileInfo>

namespace xls {

// Loads a compound file into a TWorkbook, edits it through 1-based calls and writes it out as a
// workbook or delimited text. Connect must come first, since book() raises without a workbook.
// open() parses the workbook stream and keeps the container's other entries in m_kept, which
// compoundFile() joins with a newly written stream. Cell calls go through activeWorkSheet(), whose
// null for other kinds of sheet makes getters return defaults and setters do nothing.
// m_activeSheet is the sheet edits act on, apart from the one the workbook stores as active.
static const QString kWorkbookStream = QStringLiteral("Workbook");

std::unique_ptr<TExcelFile> TXLSAdapter::GetNewFile()
{
    // The overwrite permission is passed by value at creation, whereas Save looks up the adapter's
    // SaveFormat each time.
    return std::make_unique<TXLSFile>(this, AllowOverwritingFiles);
}

TXLSFile::TXLSFile(TXLSAdapter *adapter, bool allowOverwriting)
    : m_adapter(adapter), m_allowOverwriting(allowOverwriting)
{
}

TXLSFile::~TXLSFile() = default;

void TXLSFile::Connect() { m_workbook = std::make_unique<TWorkbook>(); }
void TXLSFile::Disconnect() { m_workbook.reset(); }

// Const, yet returns a modifiable workbook, so that const getters can use it too.
TWorkbook &TXLSFile::book() const
{
    if (!m_workbook) raise(msg::NoOpenFile);
    return *m_workbook;
}

void TXLSFile::open(const QByteArray &bytes, const QString &nameForErrors)
{
    // Cleared before reading, so a failed load cannot leave the previous file's streams to be
    // saved with this object.
    m_kept = {};
    m_pictureRows.clear();
    TCompoundFile file = ReadCompoundFile(bytes, nameForErrors);
    QByteArray stream;
    bool found = false;
    for (auto it = file.Children.begin(); it != file.Children.end(); ++it) {
        if (!it->IsStorage && it->Name == kWorkbookStream) {
            stream = std::move(it->Data);
            // Taken out of the container because compoundFile() adds a new stream of this name;
            // left in, it would be there twice. The erase invalidates the iterator, so the loop
            // has to stop here.
            file.Children.erase(it);
            found = true;
            break;
        }
    }
    if (!found) raise(msg::ErrorReadingRecords);
    book().LoadFromStream(stream);
    // Kept only once the workbook has loaded without raising.
    m_kept = std::move(file);
    m_activeSheet = book().ActiveSheet() + 1;
}

void TXLSFile::OpenFile(const QString &fileName)
{
    const QString path = SearchFile(fileName.trimmed());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) raise(msg::InvalidFile, path);
    open(f.readAll(), path);
}

void TXLSFile::OpenStream(const QByteArray &bytes) { open(bytes, QString()); }

// The empty workbook is loaded like any file, so it also needs Connect first.
void TXLSFile::NewFile() { OpenStream(EmptyWorkbookFile()); }

// Kept streams of zero bytes and storages without elements are not written.
static void dropEmpty(std::vector<TXlsStorage> &items)
{
    for (auto it = items.begin(); it != items.end();) {
        // Children go first: a storage holding just a zero-byte stream becomes empty here and is
        // then removed by the next test.
        if (it->IsStorage) dropEmpty(it->Children);
        if ((it->IsStorage && it->Children.empty()) || (!it->IsStorage && it->Data.isEmpty())) it = items.erase(it);
        else ++it;
    }
}

// Works on a copy of the kept entries, so dropping the empty ones leaves m_kept as it was loaded
// and the next save starts from the same state.
TCompoundFile TXLSFile::compoundFile()
{
    TCompoundFile out;
    out.RootClsid = m_kept.RootClsid;
    out.Children = m_kept.Children;
    dropEmpty(out.Children);
    out.Children.push_back({kWorkbookStream, false, book().SaveToStream(), {}});
    return out;
}

QByteArray TXLSFile::SaveToBytes() { return WriteCompoundFile(compoundFile()); }

void TXLSFile::Save(const QString &fileName) { Save(false, fileName, {}, {}, nullptr); }

void TXLSFile::Save(bool, const QString &fileName, const TGetFileName &onGetFileName,
                    const TGetOutputStream &onGetOutputStream, QIODevice *dataStream)
{
    using F = TExcelSaveFormatNative;
    for (F format : {F::snXLS, F::snCSVComma, F::snCSVSemiColon, F::snTabDelimited}) {
        // Without an adapter just the workbook format is written; with one, the formats in its
        // SaveFormat, and nothing at all if that is empty.
        if (m_adapter ? !m_adapter->SaveFormat.contains(format) : format != F::snXLS) continue;
        // Starts again from fileName for each format, so a name changed for one does not carry
        // over to the next. Without the name callback, all formats aim at the same file.
        QString name = fileName;
        QIODevice *stream = dataStream;
        if (!stream && onGetOutputStream) {
            onGetOutputStream(this, format, stream);
            // Once a stream callback is given, a null device is an error and not a fall back to
            // the file.
            if (!stream) raise(msg::CantWriteFile, name);
        } else if (!stream) {
            if (onGetFileName) onGetFileName(this, format, name);
            // Checked after the callback, so it is the changed name that counts.
            if (!m_allowOverwriting && QFileInfo::exists(name)) raise(msg::CantWriteFile, name);
        }
        // A workbook goes out piece by piece, its stream without a copy.
        const TCompoundFile container = format == F::snXLS ? compoundFile() : TCompoundFile();
        const QByteArray text = format == F::snXLS ? QByteArray()
                                                   : SaveAsTextDelim(*this, format == F::snCSVComma       ? ','
                                                                            : format == F::snCSVSemiColon ? ';'
                                                                                                          : '\t');
        using Put = std::function<bool(const char *data, qint64 size)>;
        // Gives both kinds of output one form: text goes to put in a single call, a container
        // through WriteCompoundFile. False means the writing failed.
        auto writeTo = [&](const Put &put) {
            if (format != F::snXLS) return put(text.constData(), text.size());
            return WriteCompoundFile(container, put);
        };
        if (stream) {
            // A short write counts as a failure. The device is neither opened nor closed here, and
            // with a data stream the selected formats follow one another in it.
            if (!writeTo([&](const char *data, qint64 size) { return stream->write(data, size) == size; }))
                raise(msg::CantWriteFile, name);
            continue;
        }
        // Written whole: a failure never leaves half a file under the name,
        // and says the file and the reason.
        platform::WholeFile f(name);
        // The tests stop at the first failure, so commit runs only after every write succeeded.
        // fromRawData wraps the bytes without copying them.
        if (!f.open()
            || !writeTo([&](const char *data, qint64 size) { return f.write(QByteArray::fromRawData(data, size)); })
            || !f.commit())
            throw XlsError(f.error());
    }
}

int TXLSFile::SheetCount() const { return book().SheetCount(); }

int TXLSFile::StoredActiveSheet() const { return book().ActiveSheet() + 1; }

// Sets the sheet stored in the workbook and leaves m_activeSheet alone, so edits go on where they
// were.
void TXLSFile::SelectSheet(int sheet)
{
    if (sheet < 1 || sheet > SheetCount()) raise(msg::SheetNumberInvalid, sheet, 1, SheetCount());
    book().SetActiveSheet(sheet - 1);
}

QString TXLSFile::SheetName(int sheet) const { return book().Globals().GetSheetName(sheet - 1); }

TWorkSheet *TXLSFile::activeWorkSheet() const
{
    const int i = m_activeSheet - 1;
    return book().IsWorkSheet(i) ? book().GetWorkSheet(i) : nullptr;
}

TXlsCellValue TXLSFile::GetCellValueX(int row, int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return {};
    return w->Cells.GetValue(row - 1, col - 1);
}

void TXLSFile::SetCellValueX(int row, int col, const TXlsCellValue &value)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // A cell pointing past the format list would make a damaged file.
    const int count = int(book().Globals().XFs().Count());
    // Only the upper end is checked: with 21 formats 20 passes and 21 raises, while the -1 that
    // SetCellValue sends for no given format goes through.
    if (value.XF >= count) raiseIndex(value.XF, QStringLiteral("XF"), 0, count - 1);
    w->Cells.SetValue(row - 1, col - 1, value);
}

QString TXLSFile::GetCellFormula(int row, int col) const
{
    TWorkSheet *w = activeWorkSheet();
    // The xls:: is needed, as the bare name would find this member instead of the free function.
    return w ? xls::GetCellFormula(book().Globals(), w->Cells, row - 1, col - 1) : QString();
}

void TXLSFile::SetCellFormula(int row, int col, const QString &formula)
{
    // The invalid QVariant stands for no cached result.
    AssignFormulaAndValue(row, col, QVariant(), formula);
}

void TXLSFile::AssignFormulaAndValue(int row, int col, const QVariant &value, const QString &formula)
{
    TWorkSheet *w = activeWorkSheet();
    if (w) xls::SetCellFormula(book().Globals(), w->Cells, row - 1, col - 1, formula, value);
}

void TXLSFile::SetCellValue(int row, int col, const QVariant &value)
{
    SetCellValueX(row, col, TXlsCellValue{value, -1, false});
}

TWbFormat TXLSFile::CellFormat(int xf) const
{
    TWorkbookGlobals &g = book().Globals();
    if (xf < 0 || xf >= g.XFs().Count()) raiseIndex(xf, QStringLiteral("CellFormat"), 0, g.XFs().Count() - 1);
    return g.XFs().GetItems(xf)->GetFormat(g.Fonts(), g.Formats());
}

int TXLSFile::AddFormat(const TWbFormat &format)
{
    TWorkbookGlobals &g = book().Globals();
    auto xf = TXFRecord::CreateFromFormat(format, g.Fonts(), g.Formats());
    // Reusing an equal format keeps the list from growing when, as in a paste, this is called for
    // cell after cell.
    const int same = g.XFs().FindSame(*xf);
    if (same >= 0) return same;
    return int(g.XFs().Add(std::move(xf)));
}

int TXLSFile::MaxRow() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? w->Cells.RowCount() : 0;
}

int TXLSFile::MaxCol() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? w->Cells.MaxCol() : 0;
}

void TXLSFile::InsertHPageBreak(int row)
{
    // The row goes on without subtracting 1: a break below 1-based row 5 lies just above the row
    // with 0-based index 5.
    if (TWorkSheet *w = activeWorkSheet()) w->HPageBreaks.AddBreak(row);
}

void TXLSFile::InsertAndCopyRows(int firstRow, int lastRow, int destRow, int aCount, bool onlyFormulas)
{
    // Rows and columns share one workbook call; the zeros are the column part, with a count of 0.
    // Copying rows 3 to 4 before row 10 passes 2, 3 and 9.
    book().InsertAndCopyRowsAndCols(m_activeSheet - 1, firstRow - 1, lastRow - 1, destRow - 1, aCount, 0, 0, 0, 0,
                                    onlyFormulas);
}

void TXLSFile::InsertAndCopyCols(int firstCol, int lastCol, int destCol, int aCount, bool onlyFormulas)
{
    book().InsertAndCopyRowsAndCols(m_activeSheet - 1, 0, 0, 0, 0, firstCol - 1, lastCol - 1, destCol - 1, aCount,
                                    onlyFormulas);
}

void TXLSFile::DeleteRows(int aRow, int aCount) { book().DeleteRowsAndCols(m_activeSheet - 1, aRow - 1, aCount, 0, 0); }

void TXLSFile::DeleteCols(int aCol, int aCount) { book().DeleteRowsAndCols(m_activeSheet - 1, 0, 0, aCol - 1, aCount); }

// m_activeSheet keeps its number: with sheet 2 active, two sheets inserted before sheet 1 make it
// stand for the second new one.
void TXLSFile::InsertAndCopySheets(int copyFrom, int insertBefore, int count)
{
    book().InsertAndCopySheets(copyFrom <= 0 ? -1 : copyFrom - 1, insertBefore - 1, count);
}

void TXLSFile::DeleteSheet(int count)
{
    // Every sheet but one at most, and none past the last.
    if (count >= SheetCount() || SheetCount() < 0 || m_activeSheet + count - 1 > SheetCount())
        raise(msg::NoVisibleSheets);
    // With 5 sheets and sheet 4 active, a count of 2 ends at 4 + 2 - 1 = 5 and passes; 3 would end
    // at 6 and raises above.
    book().DeleteSheets(m_activeSheet - 1, count);
    // In that example 3 sheets remain, so the active number drops from 4 to 3 and still names a
    // sheet.
    if (m_activeSheet > SheetCount()) m_activeSheet = SheetCount();
}

} // namespace xls
