// The workbook interface beyond the template road: comments, names, sheet
// properties, row and column formats, palette and fonts, page setup,
// merged cells, options, labelled rows, page breaks, range-relative
// columns, typed text entry, hyperlinks and outline levels.
#include "spreadsheet/XLSFile.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/EmptyWorkbook.h"
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/formula/DefinedNames.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include <QRegularExpression>
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/records/SheetRecords.h"
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/text/CellText.h"
#include "spreadsheet/text/FormatSettings.h"
#include "platform/Cp1250.h"
#include <cmath>

namespace xls {

namespace {
// Turns 1-based calls into reads and edits of the binary records of the active sheet or of the
// workbook globals. The usual path is to check the coordinates, fetch the active sheet, find the
// record and then read or patch it, with a default or no action when the sheet or record is
// missing. Picture calls by row depend on ParsePictures, and range-relative calls on
// SetRangeForCols. Where a record has to be created, its place in the sheet's record list matters,
// so it is inserted next to a known neighbour. Defined names, pictures and hyperlinks raise on a
// bad index instead of falling back.
TCellBlock oneBased(const TCellBlock &b) { return {b.Left + 1, b.Top + 1, b.Right + 1, b.Bottom + 1}; }

void checkRow(int row)
{
    // The limits are those of the Excel 97 sheet, 65536 rows by 256 columns. The error carries the
    // 0-based number, so row 0 is reported as -1.
    if (row < 1 || row > 65536) raise(msg::InvalidRow, QString::number(row - 1));
}
void checkCol(int col)
{
    if (col < 1 || col > 256) raise(msg::InvalidColumn, QString::number(col - 1));
}

} // namespace

// Comments ---------------------------------------------------------------

static std::vector<TNoteRecord *> rowNotes(TWorkSheet *w, int row)
{
    // Collects the notes in list order, which is the order the comment index counts in. Without a
    // sheet the list is empty, so callers that find a note in it can use activeWorkSheet() without
    // testing it again.
    std::vector<TNoteRecord *> out;
    if (!w) return out;
    for (qsizetype i = 0; i < w->Notes.Count(); ++i)
        if (w->Notes[i]->GetRow() == row - 1) out.push_back(w->Notes[i]);
    return out;
}

int TXLSFile::CommentsCount(int row) const { return int(rowNotes(activeWorkSheet(), row).size()); }

QString TXLSFile::GetComment(int row, int index) const
{
    const auto notes = rowNotes(activeWorkSheet(), row);
    if (index < 0 || size_t(index) >= notes.size()) return {};
    // The note record holds only the cell and an object number; the text belongs to the drawing
    // object with that number.
    return activeWorkSheet()->Drawing.ObjectText(notes[size_t(index)]->ObjectId());
}

int TXLSFile::CommentColumn(int row, int index) const
{
    const auto notes = rowNotes(activeWorkSheet(), row);
    // A bad index gives column 1, not 0, so the result is a valid column but no sign that a
    // comment exists.
    if (index < 0 || size_t(index) >= notes.size()) return 1;
    return notes[size_t(index)]->GetColumn() + 1;
}

QString TXLSFile::GetCellComment(int row, int col) const
{
    for (TNoteRecord *n : rowNotes(activeWorkSheet(), row))
        if (n->GetColumn() == col - 1) return activeWorkSheet()->Drawing.ObjectText(n->ObjectId());
    return {};
}

// Removes a comment with its box.
static void deleteNote(TWorkSheet *w, TNoteRecord *note)
{
    // The number is read before the note is removed, since removal ends the use of the record. The
    // band of rows 0 to 0 is accompanied by an explicit object list, so the box is picked by its
    // number.
    const int obj = note->ObjectId();
    w->Drawing.DeleteShapes(0, 0, false, {obj});
    w->Notes.Remove(note);
}

// Sets, replaces or, with empty text, removes the comment of one cell. An existing box keeps its
// place and size when its text can be changed; the position in p is used only when a box is made.
void TXLSFile::SetComment(int row, int col, const TImageProperties &p, const QString &text)
{
    checkRow(row);
    checkCol(col);
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    TNoteRecord *note = nullptr;
    for (TNoteRecord *n : rowNotes(w, row))
        if (n->GetColumn() == col - 1) note = n;
    if (text.isEmpty()) {
        if (note) deleteNote(w, note);
        return;
    }
    // SetObjectText reports whether the object could take the text. If not, the note and its box
    // are removed and built again below, so the cell does not end up with two notes.
    if (note && w->Drawing.SetObjectText(note->ObjectId(), text)) return;
    if (note) deleteNote(w, note);
    TDrawingGroup &group = book().Globals().DrawingGroup();
    // The workbook's drawing group must exist before a box is added, because the box is registered
    // with it.
    group.EnsureCreated();
    const int obj =
        w->Drawing.AddCommentBox({2, quint16(p.Col1 - 1), quint16(p.Dx1), quint16(p.Row1 - 1), quint16(p.Dy1),
                                  quint16(p.Col2 - 1), quint16(p.Dx2), quint16(p.Row2 - 1), quint16(p.Dy2)},
                                 text, group);
    // The body of a NOTE record: row at 0, column at 2, flags at 4, object number at 6. The flags
    // and the author field after them stay zero. The object number links the note to the box just
    // made.
    QByteArray d(12, '\0');
    SetWord(d, 0, quint32(row - 1));
    SetWord(d, 2, quint32(col - 1));
    SetWord(d, 6, quint32(obj));
    w->Notes.Add(std::make_unique<TNoteRecord>(rid::Note, d));
}

void TXLSFile::SetCommentText(int row, int index, const QString &text)
{
    TWorkSheet *w = activeWorkSheet();
    const auto notes = rowNotes(w, row);
    if (index < 0 || size_t(index) >= notes.size()) return;
    // Empty text deletes the comment, as in SetComment, so the indexes of later comments in the
    // row move down by one.
    if (text.isEmpty()) deleteNote(w, notes[size_t(index)]);
    else w->Drawing.SetObjectText(notes[size_t(index)]->ObjectId(), text);
}

int TXLSFile::PicturesCount(int row) const
{
    if (row > 0) return int(m_pictureRows.value(row).size());
    TWorkSheet *w = activeWorkSheet();
    return w ? int(w->Drawing.Pictures().size()) : 0;
}

void TXLSFile::ParsePictures()
{
    // Cleared before the sheet is tested, so a sheet that is no worksheet leaves no rows from the
    // previous one behind.
    m_pictureRows.clear();
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    const auto pictures = w->Drawing.Pictures();
    // A picture is filed under the row of its top edge only. One anchored from 0-based row 4 to
    // row 9 is found under row 5 and under no other. Within a row the numbers keep the sheet
    // order.
    for (size_t i = 0; i < pictures.size(); ++i) m_pictureRows[pictures[i].Anchor.Row1 + 1].push_back(int(i));
}

int TXLSFile::pictureNumber(int row, int index) const
{
    TWorkSheet *w = activeWorkSheet();
    const int count = w ? int(w->Drawing.Pictures().size()) : 0;
    // With row <= 0 the index already is the sheet number. Otherwise it is looked up in the row
    // table, and the final test against the present count catches entries left from a longer list.
    int number = index;
    if (row > 0) {
        const QVector<int> inRow = m_pictureRows.value(row);
        number = index >= 0 && index < inRow.size() ? inRow[index] : -1;
    }
    return number >= 0 && number < count ? number : -1;
}

QString TXLSFile::PictureName(int row, int index) const
{
    const int n = pictureNumber(row, index);
    return n < 0 ? QString() : activeWorkSheet()->Drawing.Pictures()[size_t(n)].Name;
}

QByteArray TXLSFile::GetPicture(int row, int index, int &pictureType, TCellBlock &anchor) const
{
    pictureType = 5;
    const int n = pictureNumber(row, index);
    // The upper bound in the error is the count for the same row, so it matches the way the index
    // was given.
    if (n < 0) raiseIndex(index, QStringLiteral("ImageIndex"), 0, PicturesCount(row));
    const TDrawing::TPicture p = activeWorkSheet()->Drawing.Pictures()[size_t(n)];
    // The block is ordered left, top, right, bottom, so columns come before rows here, and each is
    // shifted to 1-based.
    anchor = {p.Anchor.Col1 + 1, p.Anchor.Row1 + 1, p.Anchor.Col2 + 1, p.Anchor.Row2 + 1};
    // The anchor and name belong to the sheet, but the image bytes are in the workbook's drawing
    // group, found by the picture's Pib. BlipData also receives pictureType, replacing the value
    // preset above.
    return book().Globals().DrawingGroup().BlipData(p.Pib, pictureType);
}

// A bitmap of one white pixel, without file header.
static QByteArray placeholderBitmap()
{
    // A 40-byte bitmap info header: its own size, width 1, height 1, one plane, 24 bits per pixel
    // and 4 bytes of image data.
    QByteArray d(40, '\0');
    SetCardinal(d, 0, 40);
    SetCardinal(d, 4, 1);
    SetCardinal(d, 8, 1);
    SetWord(d, 12, 1);
    SetWord(d, 14, 24);
    SetCardinal(d, 20, 4);
    // Three bytes of white and one of padding, since bitmap rows are filled up to a multiple of
    // four bytes.
    return d + QByteArray::fromHex("ffffff00");
}

// Swaps the image behind a picture and leaves its place, size and object alone. Empty data puts
// the one-pixel placeholder there, so the picture object goes on pointing at an existing image.
void TXLSFile::AssignPicture(int row, int index, const QByteArray &data, int pictureType)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    const int sheetIndex = pictureNumber(row, index);
    if (sheetIndex < 0) raiseIndex(index, QStringLiteral("ImageIndex"), 0, PicturesCount(row));
    // Taken before the picture is repointed, since the old Pib is still needed at the end to lower
    // its reference count.
    const auto all = w->Drawing.Pictures();
    const bool none = data.isEmpty();
    TDrawingGroup &group = book().Globals().DrawingGroup();
    // The new image is entered first, then the picture is pointed at it, and only then is the old
    // one released, so the picture refers to a held image at each step.
    const int pib = group.AddBlip(none ? placeholderBitmap() : data, none ? 4 : pictureType);
    w->Drawing.SetPicturePib(sheetIndex, pib);
    group.AddBlipReferences({all[size_t(sheetIndex)].Pib}, -1); // the old picture is used once less
}

void TXLSFile::AssignPictureProperties(int row, int index, const TImageProperties &p, int anchorType)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // All four cell coordinates are checked before the anchor is touched, so a bad one raises with
    // the picture unmoved.
    for (int r : {p.Row1, p.Row2}) checkRow(r);
    for (int c : {p.Col1, p.Col2}) checkCol(c);
    const int number = pictureNumber(row, index);
    if (number < 0) raiseIndex(index, QStringLiteral("ImageIndex"), 0, PicturesCount(row));
    int seen = 0;
    for (const auto &place : w->Drawing.AnchorPlaces()) {
        // The places cover shapes of all kinds, and only type 8, pictures, may advance the
        // counter. The short circuit sees to that: with a comment box, then two pictures, number 1
        // stops at the third place.
        if (place.ObjType != 8 || seen++ != number) continue;
        const quint16 options = anchorType == 0 ? 0 : anchorType == 2 ? 3 : 2;
        TDrawing::TAnchor a = w->Drawing.GetAnchor(place);
        // Only the two low option bits are replaced. An old value of 0x12 with anchorType 0
        // becomes 0x10, so the other bits survive the move.
        a = {quint16((a.Options & ~3) | options),
             quint16(p.Col1 - 1),
             quint16(p.Dx1),
             quint16(p.Row1 - 1),
             quint16(p.Dy1),
             quint16(p.Col2 - 1),
             quint16(p.Dx2),
             quint16(p.Row2 - 1),
             quint16(p.Dy2)};
        w->Drawing.SetAnchor(place, a);
        return;
    }
}

void TXLSFile::AssignPictureAndProperties(int row, int index, const QByteArray &data, int pictureType,
                                          const TImageProperties &where, int anchorType)
{
    // The image is set first, so when the coordinates are then refused, the new image is already
    // in place with the old anchor. Both calls resolve row and index through the same table.
    AssignPicture(row, index, data, pictureType);
    AssignPictureProperties(row, index, where, anchorType);
}

void TXLSFile::ClearImage(int index)
{
    TWorkSheet *w = activeWorkSheet();
    const int count = w ? int(w->Drawing.Pictures().size()) : 0;
    if (index < 0 || index >= count) raiseIndex(index, QStringLiteral("ImageIndex"), 0, count);
    // Row 0 makes the index count within the sheet, and the empty data selects the placeholder.
    // The picture itself remains, so the numbers of the others do not change.
    AssignPicture(0, index, {}, 4);
}

void TXLSFile::AddImage(const QByteArray &data, int pictureType, const TImageProperties &p, int anchorType)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // Checked before the image is added, so that a refused position leaves no unused image in the
    // drawing group.
    for (int row : {p.Row1, p.Row2}) checkRow(row);
    for (int col : {p.Col1, p.Col2}) checkCol(col);
    TDrawingGroup &group = book().Globals().DrawingGroup();
    group.EnsureCreated();
    const int pib = group.AddBlip(data, pictureType);
    const quint16 options = anchorType == 0 ? 0 : anchorType == 2 ? 3 : 2;
    w->Drawing.AddPicture({options, quint16(p.Col1 - 1), quint16(p.Dx1), quint16(p.Row1 - 1), quint16(p.Dy1),
                           quint16(p.Col2 - 1), quint16(p.Dx2), quint16(p.Row2 - 1), quint16(p.Dy2)},
                          pib, group);
}

void TXLSFile::DeleteImage(int index)
{
    TWorkSheet *w = activeWorkSheet();
    const std::vector<int> ids = w ? w->Drawing.PictureObjects() : std::vector<int>{};
    if (index < 0 || size_t(index) >= ids.size())
        raiseIndex(index, QStringLiteral("ImageIndex"), 0, qint64(ids.size()));
    // A band no shape lies in: only the picture's own object goes.
    ChangePictures(w->Drawing, &book().Globals().DrawingGroup(),
                   [&] { w->Drawing.DeleteShapes(0, 0, false, {ids[size_t(index)]}); });
}

// Defined names ----------------------------------------------------------

int TXLSFile::NamedRangeCount() const { return int(book().Globals().Names().Count()); }

static TBaseRecord *nameAt(TWorkbook &b, int index)
{
    const qsizetype n = b.Globals().Names().Count();
    // The public index counts from 1 and the list from 0: with three names, 1 to 3 are accepted
    // and read entries 0 to 2.
    if (index < 1 || index > n) raiseIndex(index, QStringLiteral("NamedRange"), 1, n);
    return b.Globals().Names()[index - 1];
}

QString TXLSFile::NamedRangeName(int index) const
{
    return static_cast<TNameRecord *>(nameAt(book(), index))->GetName();
}

static TNameRecord *namedRange(TWorkbook &b, int index) { return static_cast<TNameRecord *>(nameAt(b, index)); }

int TXLSFile::NamedRangeFirstRow(int index) const { return namedRange(book(), index)->GetFirstRow() + 1; }
int TXLSFile::NamedRangeLastRow(int index) const { return namedRange(book(), index)->GetLastRow() + 1; }
int TXLSFile::NamedRangeFirstCol(int index) const { return namedRange(book(), index)->GetFirstCol() + 1; }
int TXLSFile::NamedRangeLastCol(int index) const { return namedRange(book(), index)->GetLastCol() + 1; }
// A one-cell name grows into an area when a bound is set; the list's
// running size follows the record.
static void setNameBound(TWorkbook &b, int index, void (TNameRecord::*set)(int), int value)
{
    TNameRecord *n = namedRange(b, index);
    // The size is measured on both sides of the change, and only the difference is added. Without
    // this the total kept by the list would no longer match its records.
    const qint64 before = n->TotalSize();
    (n->*set)(value);
    b.Globals().Names().AdjustTotalSize(n->TotalSize() - before);
}

void TXLSFile::SetNamedRangeFirstRow(int index, int value)
{
    setNameBound(book(), index, &TNameRecord::SetFirstRow, value - 1);
}
void TXLSFile::SetNamedRangeLastRow(int index, int value)
{
    setNameBound(book(), index, &TNameRecord::SetLastRow, value - 1);
}
void TXLSFile::SetNamedRangeFirstCol(int index, int value)
{
    setNameBound(book(), index, &TNameRecord::SetFirstCol, value - 1);
}
void TXLSFile::SetNamedRangeLastCol(int index, int value)
{
    setNameBound(book(), index, &TNameRecord::SetLastCol, value - 1);
}

int TXLSFile::NamedRangeSheet(int index) const
{
    TReferences &refs = book().Globals().References();
    // The name's formula holds an index into the reference table, not a sheet number, so the
    // lookup is passed in as a callback. Its 0-based answer is shifted, and -1 comes out as 0.
    return namedRange(book(), index)->GetRefersToSheet([&refs](int i) { return refs.GetSheet(i); }) + 1;
}

void TXLSFile::AddRange(const TDefinedNameDesc &desc)
{
    TDefinedNameDesc d = desc;
    // For example, sheet 3 becomes 2, while 0 and negative values all become -1, which no real
    // sheet index can be.
    d.Sheet = desc.Sheet <= 0 ? -1 : desc.Sheet - 1; // 1-based here
    AddDefinedName(book().Globals(), d);
}

// The active sheet -------------------------------------------------------

QString TXLSFile::ActiveSheetName() const { return book().Globals().GetSheetName(m_activeSheet - 1); }

void TXLSFile::SetActiveSheetName(const QString &name) { book().Globals().SetSheetName(m_activeSheet - 1, name); }

QString TXLSFile::ActiveSheetCodeName() const { return book().Sheet(m_activeSheet - 1)->GetCodeName(); }

void TXLSFile::SetActiveSheetCodeName(const QString &name)
{
    // The comparison ignores case and covers every sheet, the active one included, so giving a
    // sheet the code name it already has raises too.
    for (int i = 0; i < SheetCount(); ++i)
        if (book().Sheet(i)->GetCodeName().compare(name, Qt::CaseInsensitive) == 0) raise(msg::SheetNameExists, name);
    book().Sheet(m_activeSheet - 1)->SetCodeName(name);
}

int TXLSFile::ActiveSheetVisible() const { return book().Globals().GetSheetVisible(m_activeSheet - 1); }

void TXLSFile::SetActiveSheetVisible(int value) { book().Globals().SetSheetVisible(m_activeSheet - 1, value); }

// Rows, columns and cell formats ----------------------------------------

int TXLSFile::ColumnWidth(int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    const qsizetype i = w->ColInfo.Find(col - 1);
    // Columns without a record of their own have the sheet's default width; no record is made by
    // reading.
    return i >= 0 ? w->ColInfo[i].Width : w->DefaultColWidth;
}

int TXLSFile::RowHeight(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    TRowRecord *r = w->Cells.RowRecord(row - 1);
    // The top bit of the stored height is a flag and not part of the number, so it is masked off:
    // 0x80FF reads as 255.
    return r ? r->GetHeight() & 0x7FFF : w->DefaultRowHeight;
}

// Gives a copy of the column's settings, or a fresh one with the default width when it has none.
// Setters change one field of the copy and hand it back through ColInfo.Set, so the width, format
// and options they do not touch are kept.
static TColInfo colInfo(TWorkSheet *w, int col)
{
    const qsizetype i = w->ColInfo.Find(col);
    if (i >= 0) return w->ColInfo[i];
    TColInfo c;
    c.Column = quint16(col);
    c.Width = quint16(w->DefaultColWidth);
    return c;
}

void TXLSFile::SetColumnWidth(int col, int width)
{
    checkCol(col);
    if (TWorkSheet *w = activeWorkSheet()) {
        TColInfo c = colInfo(w, col - 1);
        c.Width = quint16(width);
        w->ColInfo.Set(c);
    }
}

void TXLSFile::SetRowHeight(int row, int height)
{
    checkRow(row);
    if (TWorkSheet *w = activeWorkSheet()) {
        // A row without a record gets one here; the height is the word at offset 6 and the options
        // are the word at offset 12 of its data.
        TRowRecord *r = w->Cells.EnsureRow(row - 1);
        SetWord(r->Data, 6, quint32(height & 0x7FFF));
        SetWord(r->Data, 12, GetWord(r->Data, 12) | 0x40); // height set by hand
    }
}

bool TXLSFile::RowHidden(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    TRowRecord *r = w ? w->Cells.RowRecord(row - 1) : nullptr;
    return r && (r->GetOptions() & 0x20);
}

bool TXLSFile::ColumnHidden(int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w || col < 1 || col > 256) return false;
    const qsizetype i = w->ColInfo.Find(col - 1);
    return i >= 0 && (w->ColInfo[i].Options & 1);
}

void TXLSFile::SetRowHidden(int row, bool hidden)
{
    checkRow(row);
    if (TWorkSheet *w = activeWorkSheet()) {
        TRowRecord *r = w->Cells.EnsureRow(row - 1);
        const quint32 o = GetWord(r->Data, 12);
        // Only bit 0x20 changes. The same word also holds the outline level, the manual height
        // flag and the format flag, which have to survive.
        SetWord(r->Data, 12, hidden ? (o | 0x20) : (o & ~0x20u));
    }
}

void TXLSFile::SetColumnHidden(int col, bool hidden)
{
    // Columns out of range are ignored here and read as visible in ColumnHidden, whereas
    // SetColumnWidth raises for them.
    if (col < 1 || col > 256) return;
    if (TWorkSheet *w = activeWorkSheet()) {
        TColInfo c = colInfo(w, col - 1);
        c.Options = quint16(hidden ? (c.Options | 1) : (c.Options & ~1));
        // A column can also be invisible through a width of 0. Clearing the flag alone would not
        // show it, so it gets 2560, ten characters in units of 1/256.
        if (!hidden && c.Width == 0) c.Width = 10 * 256;
        w->ColInfo.Set(c);
    }
}

int TXLSFile::DefaultColWidth() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? w->DefaultColWidth : 10;
}

int TXLSFile::DefaultRowHeight() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? w->DefaultRowHeight : 255;
}

bool TXLSFile::AutoRowHeight(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    TRowRecord *r = w ? w->Cells.RowRecord(row - 1) : nullptr;
    // A row without a record counts as automatic, since only a set bit 0x40 marks a height fixed
    // by hand.
    return !r || !(r->GetOptions() & 0x40);
}

void TXLSFile::SetAutoRowHeight(int row, bool autoHeight)
{
    TWorkSheet *w = activeWorkSheet();
    TRowRecord *r = w ? w->Cells.RowRecord(row - 1) : nullptr;
    // Nothing is created for a missing row: it already reads as automatic, and there is no height
    // in it to fix.
    if (!r) return;
    const quint32 o = GetWord(r->Data, 12);
    SetWord(r->Data, 12, autoHeight ? (o & ~0x40u) : (o | 0x40));
}

int TXLSFile::ColumnFormat(int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return -1;
    const qsizetype i = w->ColInfo.Find(col - 1);
    return i >= 0 ? w->ColInfo[i].XF : -1;
}

int TXLSFile::RowFormat(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    TRowRecord *r = w->Cells.RowRecord(row - 1);
    // The record always has room for a format, but it counts only when the row is flagged as
    // formatted. Otherwise -1 tells the caller to look elsewhere.
    return r && r->IsFormatted() ? r->GetXF() : -1;
}

void TXLSFile::SetColumnFormat(int col, int xf)
{
    checkCol(col);
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    TColInfo c = colInfo(w, col - 1);
    c.XF = quint16(xf);
    w->ColInfo.Set(c);
    // A cell's own format takes precedence over that of its column, so the cells already stored
    // are changed as well; the column record serves the cells that are not.
    for (int row = 0; row < w->Cells.RowCount(); ++row)
        if (TCellRecord *cell = w->Cells.Cell(row, col - 1)) cell->SetXF(xf);
}

void TXLSFile::SetRowFormat(int row, int xf)
{
    checkRow(row);
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    TRowRecord *r = w->Cells.EnsureRow(row - 1);
    // Bit 0x80 says that the row's format is in force; without it RowFormat would go on giving -1.
    SetWord(r->Data, 12, GetWord(r->Data, 12) | 0x80);
    // The format index takes the low 12 bits of this word and the upper four are kept: 0x1005 with
    // format 0x20 becomes 0x1020.
    SetWord(r->Data, 14, (GetWord(r->Data, 14) & 0xF000) | quint32(xf & 0x0FFF));
    for (int i = 0; i < w->Cells.CellCount(row - 1); ++i) w->Cells.CellByIndex(row - 1, i)->SetXF(xf);
}

int TXLSFile::CellFormat(int row, int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return -1;
    return w->Cells.GetValue(row - 1, col - 1).XF;
}

void TXLSFile::SetCellFormat(int row, int col, int xf)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // An existing cell keeps its value or formula and only its format index changes. A missing
    // cell is written with an empty value instead, so that there is something to carry the format.
    if (TCellRecord *c = w->Cells.Cell(row - 1, col - 1)) {
        c->SetXF(xf);
        return;
    }
    SetCellValueX(row, col, TXlsCellValue{QVariant(), xf, false});
}

// Palette, fonts and cell formats ---------------------------------------

quint32 TXLSFile::ColorPalette(int index) const
{
    // Folding instead of raising keeps any index within the 56 entries: 1 gives 0, 56 gives 55,
    // and 57 starts again at 0. Adding 127 rather than subtracting 1 keeps the result from going
    // negative for index 0, which gives entry 15.
    const int entry = (index % 128 + 127) % 128 % 56; // 1..56 → 0..55
    return book().Globals().GetColorPalette(entry);
}

void TXLSFile::SetColorPalette(int index, quint32 color)
{
    if (index < 1 || index > 56) raiseIndex(index, QStringLiteral("ColorPalette"), 1, 56);
    book().Globals().SetColorPalette(index - 1, color);
}

// Maps a font number of the file format to its place in the list. Number 4 is never used there, so
// 0 to 3 map to themselves and 5 maps to 4. Other numbers out of range fall back to the first
// font, and -1 is returned for number 4 alone.
static qsizetype fontPosition(const TFontRecordList &fonts, int index)
{
    if (index == 4) return -1;
    const qsizetype pos = index > 4 ? index - 1 : index;
    return pos >= 0 && pos < fonts.Count() ? pos : 0;
}

TWbFont TXLSFile::FontList(int index) const
{
    const TFontRecordList &fonts = book().Globals().Fonts();
    if (fonts.Count() == 0) return {};
    const qsizetype pos = fontPosition(fonts, index);
    return fonts.GetItems(pos < 0 ? 0 : pos)->GetFlxFont();
}

void TXLSFile::SetFontList(int index, const TWbFont &font)
{
    TFontRecordList &fonts = book().Globals().Fonts();
    const qsizetype pos = fontPosition(fonts, index);
    if (pos < 0 || fonts.Count() == 0) return;
    // Deleted and inserted at the same place, so the numbers of the other fonts, which the cell
    // formats refer to, stay valid.
    fonts.Delete(pos);
    fonts.Insert(pos, TFontRecord::CreateFromFlxFont(font));
}

TWbFormat TXLSFile::FormatList(int index) const
{
    const qsizetype n = book().Globals().XFs().Count();
    return CellFormat(index >= 0 && index < n ? index : 0);
}

void TXLSFile::SetFormatList(int index, const TWbFormat &format)
{
    TWorkbookGlobals &g = book().Globals();
    if (index < 0 || index >= g.XFs().Count()) index = 0;
    // Built before the old entry is deleted, as this may add the font and number format it needs
    // to their tables. Putting it back at the same position changes the look of every cell that
    // uses this index.
    RecordPtr xf = TXFRecord::CreateFromFormat(format, g.Fonts(), g.Formats());
    g.XFs().Delete(index);
    g.XFs().Insert(index, std::move(xf));
}

int TXLSFile::FontCount() const { return int(book().Globals().Fonts().Count()) + 1; }

int TXLSFile::FormatCount() const { return int(book().Globals().XFs().Count()); }

int TXLSFile::AddFont(const TWbFont &font) { return book().Globals().Fonts().AddFont(font); }

QVector<bool> TXLSFile::UsedPaletteColors() const
{
    QVector<bool> used(57, false);
    auto mark = [&](int colorIndex) {
        if (colorIndex >= 1 && colorIndex <= 56) used[colorIndex] = true;
    };
    // Goes through the format table and not through the cells, so a colour counts as used even
    // when no cell has that format. Indexes outside 1 to 56, such as automatic colours, are left
    // out by mark.
    for (int i = 0; i < FormatCount(); ++i) {
        const TWbFormat f = CellFormat(i);
        for (int c : {f.Font.ColorIndex, f.LeftColor, f.RightColor, f.TopColor, f.BottomColor, f.DiagonalColor,
                      f.PatternColor, f.PatternBgColor})
            mark(c);
    }
    return used;
}

// Page setup -------------------------------------------------------------

template <class T>
static T *sheetRecord(TWorkSheet *w, quint16 id)
{
    // Gives null in three cases: no sheet, no record with that id, or a record of another class.
    // One test therefore covers them all in the methods below.
    return w ? dynamic_cast<T *>(w->FindRecord(id)) : nullptr;
}

QString TXLSFile::PageHeader() const
{
    auto *r = sheetRecord<TPageHeaderFooterRecord>(activeWorkSheet(), rid::Header);
    return r ? r->GetText() : QString();
}

QString TXLSFile::PageFooter() const
{
    auto *r = sheetRecord<TPageHeaderFooterRecord>(activeWorkSheet(), rid::Footer);
    return r ? r->GetText() : QString();
}

void TXLSFile::SetPageHeader(const QString &text)
{
    if (auto *r = sheetRecord<TPageHeaderFooterRecord>(activeWorkSheet(), rid::Header)) r->SetText(text);
}

void TXLSFile::SetPageFooter(const QString &text)
{
    if (auto *r = sheetRecord<TPageHeaderFooterRecord>(activeWorkSheet(), rid::Footer)) r->SetText(text);
}

static bool window2Bit(TWorkSheet *w, quint32 bit)
{
    TBaseRecord *r = w ? w->FindRecord(rid::Window2) : nullptr;
    // A missing sheet or record counts as the bit being set, so grid lines and headings are
    // reported as shown by default.
    return !r || (GetWord(r->Data, 0) & bit);
}

static void setWindow2Bit(TWorkSheet *w, quint32 bit, bool on)
{
    TBaseRecord *r = w ? w->FindRecord(rid::Window2) : nullptr;
    if (!r) return;
    const quint32 v = GetWord(r->Data, 0);
    // The word holds several window flags at once, so one bit is set or cleared and the rest are
    // written back as read.
    SetWord(r->Data, 0, on ? (v | bit) : (v & ~bit));
}

bool TXLSFile::ShowGridLines() const { return window2Bit(activeWorkSheet(), 0x0002); }
void TXLSFile::SetShowGridLines(bool on) { setWindow2Bit(activeWorkSheet(), 0x0002, on); }
bool TXLSFile::ShowGridHeaders() const { return window2Bit(activeWorkSheet(), 0x0004); }
void TXLSFile::SetShowGridHeaders(bool on) { setWindow2Bit(activeWorkSheet(), 0x0004, on); }

bool TXLSFile::PrintGridLines() const
{
    auto *r = sheetRecord<TFlagRecord>(activeWorkSheet(), rid::PrintGridLines);
    // Without a worksheet the answer is true; on a worksheet without the record it is false.
    return !activeWorkSheet() || (r && r->GetFlag());
}

void TXLSFile::SetPrintGridLines(bool on)
{
    if (auto *r = sheetRecord<TFlagRecord>(activeWorkSheet(), rid::PrintGridLines)) r->SetFlag(on);
}

int TXLSFile::SheetZoom() const
{
    auto *r = sheetRecord<TSCLRecord>(activeWorkSheet(), rid::Scl);
    return r ? r->GetZoom() : 100;
}

void TXLSFile::SetSheetZoom(int percent)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // A sheet shown at 100 percent may have no zoom record, which is why one is made below when
    // needed. Without a window record to place it after, the call has no effect.
    if (auto *r = sheetRecord<TSCLRecord>(w, rid::Scl)) {
        r->SetZoom(percent);
        return;
    }
    // Right after the window record.
    for (qsizetype i = 0; i < w->TailRecords.Count(); ++i)
        if (w->TailRecords[i]->Id == rid::Window2) {
            w->TailRecords.Insert(i + 1, TSCLRecord::CreateWithZoom(percent));
            return;
        }
}

// The order left, top, right, bottom has to match the value arrays in Margins and SetMargins,
// which share the index k.
static const quint16 kMarginIds[4] = {rid::LeftMargin, rid::TopMargin, rid::RightMargin, rid::BottomMargin};

TSheetMargins TXLSFile::Margins() const
{
    TWorkSheet *w = activeWorkSheet();
    // The values stand for margins that have no record, in inches: 1.9 cm at the sides and 2.5 cm
    // at top and bottom.
    double v[4] = {0.748031496, 0.984251969, 0.748031496, 0.984251969};
    for (int k = 0; k < 4; ++k)
        if (auto *r = sheetRecord<TMarginRecord>(w, kMarginIds[k])) v[k] = r->GetValue();
    TSheetMargins m{v[0], v[1], v[2], v[3], 0, 0};
    if (auto *s = sheetRecord<TSetupRecord>(w, rid::Setup)) {
        // Header and footer distances have no records of their own; they are part of the setup
        // record and stay 0 when there is none.
        m.Header = s->GetHeaderMargin();
        m.Footer = s->GetFooterMargin();
    }
    return m;
}

void TXLSFile::SetMargins(const TSheetMargins &m)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    const double v[4] = {m.Left, m.Top, m.Right, m.Bottom};
    for (int k = 0; k < 4; ++k) {
        auto *r = sheetRecord<TMarginRecord>(w, kMarginIds[k]);
        if (!r) {
            // Made beside the sheet's other page records, before the setup.
            qsizetype at = w->HeadRecords.Count();
            for (qsizetype i = 0; i < w->HeadRecords.Count(); ++i)
                if (w->HeadRecords[i]->Id == rid::Setup || w->HeadRecords[i]->Id == rid::Pls) {
                    at = i;
                    break;
                }
            // Writes an empty record of 8 zero bytes, the size of one double, and reads it back
            // through LoadRecord, so the factory builds it as it would from a file. The header
            // must be read first to bring the reader to the body.
            TStreamWriter s;
            s.writeHeader(kMarginIds[k], 8);
            s.write(QByteArray(8, '\0'));
            TStreamReader in(s.take());
            quint16 id, size;
            in.readHeader(id, size);
            RecordPtr made = LoadRecord(in, id, size);
            // The plain pointer is taken before ownership moves to the list; the record itself
            // stays where it is, so the value can still be set through it afterwards.
            r = static_cast<TMarginRecord *>(made.get());
            w->HeadRecords.Insert(at, std::move(made));
        }
        r->SetValue(v[k]);
    }
    if (auto *s = sheetRecord<TSetupRecord>(w, rid::Setup)) {
        s->SetHeaderMargin(m.Header);
        s->SetFooterMargin(m.Footer);
    }
}

static TSetupRecord *setup(TWorkSheet *w) { return sheetRecord<TSetupRecord>(w, rid::Setup); }

static void checkWord(int value, const char *property)
{
    // The setup record keeps these values in 16 bits, so a larger one would be cut off: 65537
    // would be stored as 1.
    if (value < 0 || value > 65535) raiseIndex(value, QString::fromLatin1(property), 0, 65535);
}

int TXLSFile::PrintNumberOfHorizontalPages() const
{
    // The setup is looked up twice, once to test and once to read; when missing, the answer is one
    // page.
    return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetFitWidth() : 1;
}
int TXLSFile::PrintNumberOfVerticalPages() const
{
    return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetFitHeight() : 1;
}
void TXLSFile::SetPrintNumberOfHorizontalPages(int value)
{
    if (auto *s = setup(activeWorkSheet())) s->SetFitWidth(value);
}
void TXLSFile::SetPrintNumberOfVerticalPages(int value)
{
    if (auto *s = setup(activeWorkSheet())) s->SetFitHeight(value);
}
int TXLSFile::PrintScale() const { return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetScale() : 100; }
void TXLSFile::SetPrintScale(int value)
{
    checkWord(value, "PrintScale");
    if (auto *s = setup(activeWorkSheet())) s->SetScale(value);
}
int TXLSFile::PrintOptions() const { return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetOptions() : 0; }
void TXLSFile::SetPrintOptions(int value)
{
    // Only the low 8 bits of the value are passed on to the record.
    if (auto *s = setup(activeWorkSheet())) s->SetOptions(quint8(value));
}

bool TXLSFile::PrintToFit() const
{
    auto *r = sheetRecord<TWsBoolRecord>(activeWorkSheet(), rid::WsBool);
    return r && r->GetFitToPage();
}

void TXLSFile::SetPrintToFit(bool on)
{
    if (auto *r = sheetRecord<TWsBoolRecord>(activeWorkSheet(), rid::WsBool)) r->SetFitToPage(on);
}

int TXLSFile::PrintCopies() const { return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetCopies() : 1; }
void TXLSFile::SetPrintCopies(int value)
{
    checkWord(value, "PrintCopies");
    if (auto *s = setup(activeWorkSheet())) s->SetCopies(value);
}

int TXLSFile::PrintPaperSize() const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    // Zero means there is no worksheet at all, while 1 is the default for a worksheet without a
    // setup record.
    return setup(w) ? setup(w)->GetPaperSize() : 1;
}

void TXLSFile::SetPrintPaperSize(int value)
{
    checkWord(value, "PrintPaperSize");
    if (auto *s = setup(activeWorkSheet())) s->SetPaperSize(value);
}

int TXLSFile::PrintXResolution() const
{
    return setup(activeWorkSheet()) ? setup(activeWorkSheet())->GetHResolution() : 600;
}
void TXLSFile::SetPrintXResolution(int value)
{
    checkWord(value, "PrintXResolution");
    if (auto *s = setup(activeWorkSheet())) s->SetHResolution(value);
}

int TXLSFile::PrintYResolution() const
{
    TSetupRecord *s = setup(activeWorkSheet());
    if (!s) return 600;
    // With bit 0x04 of the print options set, the stored vertical resolution is not used and 100
    // is returned, so a value just written by the setter is not read back until that bit is
    // cleared.
    return (s->GetOptions() & 0x04) ? 100 : s->GetVResolution();
}

void TXLSFile::SetPrintYResolution(int value)
{
    checkWord(value, "PrintYResolution");
    if (auto *s = setup(activeWorkSheet())) s->SetVResolution(value);
}

TPrinterDriverSettings TXLSFile::PrinterDriverSettings() const
{
    auto *r = sheetRecord<TPlsRecord>(activeWorkSheet(), rid::Pls);
    return r ? r->GetSettings() : TPrinterDriverSettings{};
}

void TXLSFile::SetPrinterDriverSettings(const TPrinterDriverSettings &settings)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    for (TBaseRecordList *list : {&w->HeadRecords, &w->TailRecords})
        for (qsizetype i = 0; i < list->Count(); ++i)
            if ((*list)[i]->Id == rid::Pls) {
                // The new record takes the old one's place, which keeps the record order of the
                // sheet. The loop must end here, as the list has just been changed; a sheet
                // without such a record is left as it is.
                list->Delete(i);
                list->Insert(i, TPlsRecord::CreateFromSettings(settings));
                return;
            }
}

// Merged cells -----------------------------------------------------------

TCellBlock TXLSFile::CellMergedBounds(int row, int col) const
{
    TWorkSheet *w = activeWorkSheet();
    // Without a worksheet the cell is its own bounds, already 1-based, so it is returned without
    // the shift.
    if (!w) return {col, row, col, row};
    return oneBased(w->Ranges.CellMergedBounds(row - 1, col - 1));
}

TCellBlock TXLSFile::MergedCell(int index) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w || index < 0 || index >= w->Ranges.MergedCount()) return {1, 1, 1, 1};
    return oneBased(w->Ranges.MergedRange(index));
}

int TXLSFile::MergedCellCount() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? int(w->Ranges.MergedCount()) : 0;
}

void TXLSFile::MergeCells(int firstRow, int firstCol, int lastRow, int lastCol)
{
    checkRow(firstRow);
    checkRow(lastRow);
    checkCol(firstCol);
    checkCol(lastCol);
    // The block is built as left, top, right, bottom, so the column comes before the row, the
    // reverse of the argument order.
    if (TWorkSheet *w = activeWorkSheet()) w->Ranges.MergeCells({firstCol - 1, firstRow - 1, lastCol - 1, lastRow - 1});
}

void TXLSFile::UnMergeCells(int firstRow, int firstCol, int lastRow, int lastCol)
{
    if (TWorkSheet *w = activeWorkSheet())
        w->Ranges.UnMergeCells({firstCol - 1, firstRow - 1, lastCol - 1, lastRow - 1});
}

// Options ----------------------------------------------------------------

static bool globalFlag(const TWorkbookGlobals &g, quint16 id)
{
    auto *r = dynamic_cast<TSettingsRecord *>(g.FindRecord(id));
    // The length is tested before the word is read, since a record from a file may be shorter than
    // expected; such a record reads as off.
    if (!r || r->Data.size() < 2) return false;
    return GetWord(r->Data, 0) != 0;
}

static void setGlobalWord(TWorkbookGlobals &g, quint16 id, int value)
{
    if (TBaseRecord *r = g.FindRecord(id); r && r->Data.size() >= 2) SetWord(r->Data, 0, quint32(value));
}

bool TXLSFile::Options1904Dates() const { return globalFlag(book().Globals(), rid::Date1904); }
void TXLSFile::SetOptions1904Dates(bool on) { setGlobalWord(book().Globals(), rid::Date1904, on ? 1 : 0); }

bool TXLSFile::OptionsSaveExternalLinkValues() const
{
    TBaseRecord *r = book().Globals().FindRecord(rid::BookBool);
    // The stored word has the opposite sense: 1 means that external values are not saved. The
    // setter therefore writes 0 for on.
    return r && r->Data.size() >= 2 && GetWord(r->Data, 0) != 1;
}

void TXLSFile::SetOptionsSaveExternalLinkValues(bool on) { setGlobalWord(book().Globals(), rid::BookBool, on ? 0 : 1); }

bool TXLSFile::OptionsPrecisionAsDisplayed() const
{
    TBaseRecord *r = book().Globals().FindRecord(rid::Precision);
    // Inverted as well: 0 in the record means calculating with the displayed precision, 1 with the
    // full one. A missing record reads as full precision.
    return r && r->Data.size() >= 2 && GetWord(r->Data, 0) == 0;
}

void TXLSFile::SetOptionsPrecisionAsDisplayed(bool on) { setGlobalWord(book().Globals(), rid::Precision, on ? 0 : 1); }

bool TXLSFile::OptionsR1C1() const
{
    for (int i = 0; i < SheetCount(); ++i)
        if (book().IsWorkSheet(i)) {
            // The mode is stored per sheet but offered as one option for the workbook. The first
            // worksheet decides on reading, and the setter writes all worksheets to keep them
            // alike; 0 means R1C1 and 1 means A1.
            TBaseRecord *r = book().GetWorkSheet(i)->FindRecord(rid::RefMode);
            return r && r->Data.size() >= 2 && GetWord(r->Data, 0) == 0;
        }
    return false;
}

void TXLSFile::SetOptionsR1C1(bool on)
{
    for (int i = 0; i < SheetCount(); ++i)
        if (book().IsWorkSheet(i))
            if (TBaseRecord *r = book().GetWorkSheet(i)->FindRecord(rid::RefMode); r && r->Data.size() >= 2)
                SetWord(r->Data, 0, on ? 0 : 1);
}

static TWsBoolRecord *wsBool(TWorkSheet *w) { return sheetRecord<TWsBoolRecord>(w, rid::WsBool); }

bool TXLSFile::OutlineSummaryColsRightOfDetail() const
{
    // When the sheet has no such record, summaries count as being to the right and below, while
    // automatic styles count as off.
    return !wsBool(activeWorkSheet()) || wsBool(activeWorkSheet())->GetColSumsRight();
}
bool TXLSFile::OutlineSummaryRowsBelowDetail() const
{
    return !wsBool(activeWorkSheet()) || wsBool(activeWorkSheet())->GetRowSumsBelow();
}
bool TXLSFile::OutlineAutomaticStyles() const
{
    return wsBool(activeWorkSheet()) && wsBool(activeWorkSheet())->GetApplyStyles();
}
void TXLSFile::SetOutlineSummaryColsRightOfDetail(bool on)
{
    if (auto *r = wsBool(activeWorkSheet())) r->SetColSumsRight(on);
}
void TXLSFile::SetOutlineSummaryRowsBelowDetail(bool on)
{
    if (auto *r = wsBool(activeWorkSheet())) r->SetRowSumsBelow(on);
}
void TXLSFile::SetOutlineAutomaticStyles(bool on)
{
    if (auto *r = wsBool(activeWorkSheet())) r->SetApplyStyles(on);
}

// Sheets and labelled rows ----------------------------------------------

void TXLSFile::ClearSheet()
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // The sheet object is kept and reloaded from the stream of an empty worksheet, so its position
    // in the workbook does not change.
    const QByteArray bytes = EmptyWorksheetStream();
    TStreamReader s(bytes);
    quint16 id, size;
    // LoadFromStream expects the opening BOF record already read and handed over, so it is taken
    // off the stream first. The release passes ownership from the general pointer to the typed
    // one.
    s.readHeader(id, size);
    RecordPtr bof = LoadRecord(s, id, size);
    w->LoadFromStream(s, std::unique_ptr<TBOFRecord>(static_cast<TBOFRecord *>(bof.release())),
                      &book().Globals().SST());
    book().SetActiveSheet(m_activeSheet - 1);
}

void TXLSFile::DeleteLabelledRows(const QString &label)
{
    // Runs from the bottom up, since deleting a row moves those below it: when row 5 goes, rows 4
    // to 1 are still where the loop expects them.
    for (int row = MaxRow(); row >= 1; --row) {
        // The type is tested along with the text, because a number also converts to a string: the
        // label "5" must not delete a row whose first cell holds the number 5.
        if (GetCellValue(row, 1).toString() != label || GetCellValue(row, 1).typeId() != QMetaType::QString) continue;
        try {
            DeleteRows(row, 1);
        } catch (const XlsError &) {
        }
    }
}

void TXLSFile::MakePageBreaks(const QString &label)
{
    for (int row = MaxRow(); row >= 1; --row) {
        if (GetCellValue(row, 1).typeId() != QMetaType::QString || GetCellValue(row, 1).toString() != label) continue;
        // The label is only a marker, so the cell is emptied before the break goes in. A label in
        // row 10 passes 9 to InsertHPageBreak, so that row 10 begins the new page.
        SetCellValue(row, 1, QVariant());
        InsertHPageBreak(row - 1);
    }
}

bool TXLSFile::IsWorkSheet(int sheet) const { return book().IsWorkSheet(sheet - 1); }

// Page breaks ------------------------------------------------------------

void TXLSFile::InsertVPageBreak(int col)
{
    // Break positions are passed on without subtracting one: the number of the last column before
    // the break, counted from 1, equals that of the first column after it, counted from 0.
    if (TWorkSheet *w = activeWorkSheet()) w->VPageBreaks.AddBreak(col);
}
void TXLSFile::DeleteHPageBreak(int row)
{
    if (TWorkSheet *w = activeWorkSheet()) w->HPageBreaks.DeleteBreak(row);
}
void TXLSFile::DeleteVPageBreak(int col)
{
    if (TWorkSheet *w = activeWorkSheet()) w->VPageBreaks.DeleteBreak(col);
}
bool TXLSFile::HasHPageBreak(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    return w && w->HPageBreaks.HasBreak(row);
}
bool TXLSFile::HasVPageBreak(int col) const
{
    TWorkSheet *w = activeWorkSheet();
    return w && w->VPageBreaks.HasBreak(col);
}

// Range-relative columns -------------------------------------------------

void TXLSFile::SetRangeForCols(int nameIndex)
{
    // Both lookups raise on a bad name index. The bounds are kept 0-based, so a name over C to E
    // gives 2 and 4.
    m_rangeFirstCol = NamedRangeFirstCol(nameIndex) - 1;
    m_rangeLastCol = NamedRangeLastCol(nameIndex) - 1;
}

int TXLSFile::RangeFirstCol() const { return m_rangeFirstCol + 1; }

int TXLSFile::RangeColCount(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    // The width is the same for all rows, but a row without a record reports 0, so callers looping
    // over the columns skip it. For bounds 2 and 4 the width is 3.
    return w && w->Cells.RowRecord(row - 1) ? m_rangeLastCol - m_rangeFirstCol + 1 : 0;
}

QVariant TXLSFile::GetCellValueRange(int row, int colOffset) const
{
    // No extra shift is needed, as a 1-based offset plus a 0-based start gives a 1-based column: 1
    // + 2 is column 3, or C.
    return GetCellValue(row, colOffset + m_rangeFirstCol);
}
TXlsCellValue TXLSFile::GetCellValueXRange(int row, int colOffset) const
{
    return GetCellValueX(row, colOffset + m_rangeFirstCol);
}
void TXLSFile::SetCellValueRange(int row, int colOffset, const QVariant &value)
{
    SetCellValue(row, colOffset + m_rangeFirstCol, value);
}
void TXLSFile::SetCellValueXRange(int row, int colOffset, const TXlsCellValue &value)
{
    SetCellValueX(row, colOffset + m_rangeFirstCol, value);
}

void TXLSFile::SetCellValueRange2(int row, int colOffset, const QVariant &value)
{
    SetCellValueRange(row, colOffset, value);
}

// Rich text ---------------------------------------------------------------

// The runs of a stored string (count word, options, run count ...).
static TRTFRunList storedRuns(const QByteArray &b)
{
    TRTFRunList runs;
    if (b.size() < 3) return runs;
    const int chars = GetWord(b, 0);
    const quint8 options = quint8(b[2]);
    // Bit 0x08 marks a string with formatting runs; only then does the run count follow at offset
    // 3.
    if (!(options & 0x08) || b.size() < 5) return runs;
    const int count = GetWord(b, 3);
    // The runs stand after the characters. Five bytes of header come first, then four more when
    // bit 0x04 announces extended data, then one or two bytes per character by bit 0x01. Ten 8-bit
    // characters without extended data put the runs at 15, ten 16-bit ones at 25.
    qint64 pos = 5 + ((options & 0x04) ? 4 : 0) + qint64(chars) * ((options & 0x01) ? 2 : 1);
    // The second condition stops at the end of the bytes, so a run count larger than the data
    // yields only the complete runs. Character positions turn from 0-based to 1-based.
    for (int i = 0; i < count && pos + 4 <= b.size(); ++i, pos += 4)
        runs.push_back({GetWord(b, pos) + 1, GetWord(b, pos + 2)});
    return runs;
}

TXlsCellValue TXLSFile::GetCellValueAndRuns(int row, int col, TRTFRunList &runs) const
{
    runs.clear();
    TWorkSheet *w = activeWorkSheet();
    if (!w) return {};
    const TXlsCellValue v = w->Cells.GetValue(row - 1, col - 1);
    // Only text cells that refer to the shared string table can have runs; numbers, formulas and
    // blanks return their value with an empty list.
    if (auto *label = dynamic_cast<TLabelSSTRecord *>(w->Cells.Cell(row - 1, col - 1)); label && label->Entry())
        runs = storedRuns(label->Entry()->Bytes);
    return v;
}

void TXLSFile::SetCellValueAndRuns(int row, int col, const TRTFRunList &runs, const TXlsCellValue &value)
{
    // The value goes in first, because the runs are attached to the label cell that this creates.
    // If the value is not text, no such cell is found and the runs are dropped.
    SetCellValueX(row, col, value);
    TWorkSheet *w = activeWorkSheet();
    if (!w || runs.isEmpty()) return;
    auto *label = dynamic_cast<TLabelSSTRecord *>(w->Cells.Cell(row - 1, col - 1));
    if (!label) return;
    // Each run takes four bytes, the 0-based first character and then the font number, the same
    // layout that storedRuns reads. A FirstChar below 1 is stored as 0.
    QByteArray bytes(4 * runs.size(), '\0');
    for (qsizetype i = 0; i < runs.size(); ++i) {
        SetWord(bytes, 4 * i, quint32(std::max(0, runs[i].FirstChar - 1)));
        SetWord(bytes, 4 * i + 2, quint32(runs[i].FontIndex));
    }
    // The text is set again with its runs, since both are stored together as one shared string
    // entry.
    label->SetText(label->GetText(), bytes);
}

TXlsCellValue TXLSFile::GetCellValueAndRunsRange(int row, int colOffset, TRTFRunList &runs) const
{
    return GetCellValueAndRuns(row, colOffset + m_rangeFirstCol, runs);
}

void TXLSFile::SetCellValueAndRunsRange(int row, int colOffset, const TRTFRunList &runs, const TXlsCellValue &value)
{
    SetCellValueAndRuns(row, colOffset + m_rangeFirstCol, runs, value);
}

// Typed text entry -------------------------------------------------------

// The text without its thousands separators, or as it was when they do
// not stand every three digits.
static QString withoutThousands(const QString &text)
{
    const TFormatSettings &fs = FormatSettings();
    const qsizetype dec = text.indexOf(fs.DecimalSeparator);
    // A thousands separator after the decimal one cannot be grouping, so the text is left alone.
    if (dec >= 0 && text.indexOf(fs.ThousandSeparator, dec) >= 0) return text;
    if (text.startsWith(fs.ThousandSeparator)) return text;
    const QString intPart = dec >= 0 ? text.left(dec) : text;
    if (!intPart.contains(fs.ThousandSeparator)) return text;
    // Looks at every fourth character from the right of the whole part, where a separator must
    // stand. "1,234,567" passes at 4 and 8, while "12,34" has a 2 at 4 and is returned unchanged.
    // A minus is accepted too, for "-123,456", where the sign falls on place 8.
    for (qsizetype p = 4; p <= intPart.size(); p += 4) {
        const QChar c = intPart[intPart.size() - p];
        if (c != fs.ThousandSeparator && c != QLatin1Char('-')) return text;
    }
    // The loop above finds missing separators, this one surplus ones: "1,,234" has a comma at
    // distance 5 from the end and is returned as typed.
    for (qsizetype i = 0; i < intPart.size(); ++i)
        if (intPart[i] == fs.ThousandSeparator && (intPart.size() - i) % 4 != 0) return text;
    QString out = text;
    out.remove(fs.ThousandSeparator);
    return out;
}

static void enterText(TXLSFile &f, int row, int col, const QString &raw, const TWbFormat *format,
                      const QString &dateFormat, const QString &timeFormat)
{
    // Passing the text through code page 1250 and back limits it to the characters of that page
    // before anything is decided or stored.
    const QString text = cp1250::decode(cp1250::encode(raw));
    const QString plain = withoutThousands(text);
    QVariant value;
    QString numberFormat;
    bool ok = false;
    QString number = plain;
    number.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    const double d = number.trimmed() == number && !number.isEmpty() ? number.toDouble(&ok) : 0;
    double dt = 0;
    bool hasDate = false, hasTime = false;
    // The order decides ambiguous input: number first, then TRUE or FALSE in any case, then date
    // or time, and text last. With comma grouping and a decimal point, "1,234.5" is entered as
    // 1234.5; what ends up as text keeps its separators.
    if (ok) {
        value = d;
    } else if (text.toUpper() == QLatin1String("TRUE") || text.toUpper() == QLatin1String("FALSE")) {
        value = text.toUpper() == QLatin1String("TRUE");
    } else if (TextToDateTime(text, dt, numberFormat, hasDate, hasTime, dateFormat, timeFormat)) {
        // A date is stored as a number and is recognisable only by its format. The given format,
        // or else the cell's present one, is therefore taken over with just its number format
        // replaced; a cell without one starts from format 0.
        TWbFormat fmt = format ? *format : f.FormatList(f.CellFormat(row, col) < 0 ? 0 : f.CellFormat(row, col));
        fmt.NumberFormat = numberFormat;
        f.SetCellValueX(row, col, TXlsCellValue{dt, f.AddFormat(fmt), false});
        return;
    } else {
        value = text;
    }
    if (format) f.SetCellValueX(row, col, TXlsCellValue{value, f.AddFormat(*format), false});
    else f.SetCellValue(row, col, value);
}

void TXLSFile::SetCellString(int row, int col, const QString &text, const QString &dateFormat,
                             const QString &timeFormat)
{
    enterText(*this, row, col, text, nullptr, dateFormat, timeFormat);
}

void TXLSFile::SetCellStringFormat(int row, int col, const QString &text, const TWbFormat &format,
                                   const QString &dateFormat, const QString &timeFormat)
{
    enterText(*this, row, col, text, &format, dateFormat, timeFormat);
}

// Cells of a row ---------------------------------------------------------

bool TXLSFile::IsEmptyRow(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    // A row whose record exists only for its height or format holds no cells and is still empty.
    return !w || !w->Cells.RowRecord(row - 1) || w->Cells.CellCount(row - 1) == 0;
}

int TXLSFile::ColByIndex(int row, int index) const
{
    TWorkSheet *w = activeWorkSheet();
    TCellRecord *c = w ? w->Cells.CellByIndex(row - 1, index - 1) : nullptr;
    // Both directions are 1-based: with cells in B and D, index 2 gives column 4, and index 3
    // gives 0.
    return c ? c->GetColumn() + 1 : 0;
}

int TXLSFile::ColIndexCount(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? w->Cells.CellCount(row - 1) : 0;
}

int TXLSFile::ColIndex(int row, int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    const int n = w->Cells.CellCount(row - 1);
    for (int i = 0; i < n; ++i)
        if (w->Cells.CellByIndex(row - 1, i)->GetColumn() >= col - 1) return i + 1;
    return n + 1;
}

// Hyperlinks -------------------------------------------------------------

static THLinkRecord *link(TWorkSheet *w, int index)
{
    // Without a sheet the count is 0, so every index raises and the pointer is not used after this
    // check.
    const qsizetype n = w ? w->HyperLinks.Count() : 0;
    if (index < 1 || index > n) raiseIndex(index, QStringLiteral("HyperLinkIndex"), 1, n);
    return w->HyperLinks[index - 1];
}

int TXLSFile::HyperLinkCount() const
{
    TWorkSheet *w = activeWorkSheet();
    return w ? int(w->HyperLinks.Count()) : 0;
}

TCellBlock TXLSFile::GetHyperLinkCellRange(int index) const
{
    return oneBased(link(activeWorkSheet(), index)->GetCellRange());
}

void TXLSFile::SetHyperLinkCellRange(int index, const TCellBlock &r)
{
    link(activeWorkSheet(), index)->SetCellRange({r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1});
}

void TXLSFile::DeleteHyperLink(int index)
{
    // Called only for its check, so that a bad index raises before the sheet and the list are
    // used.
    link(activeWorkSheet(), index);
    activeWorkSheet()->HyperLinks.Delete(index - 1);
}

THyperLink TXLSFile::GetHyperLink(int index) const { return link(activeWorkSheet(), index)->GetHyperLink(); }

void TXLSFile::SetHyperLink(int index, const THyperLink &l) { link(activeWorkSheet(), index)->SetHyperLink(l); }

void TXLSFile::AddHyperLink(const TCellBlock &r, const THyperLink &l)
{
    // The corners are checked before the link is made, so the shift below cannot give a negative
    // coordinate.
    checkRow(r.Top);
    checkRow(r.Bottom);
    checkCol(r.Left);
    checkCol(r.Right);
    if (TWorkSheet *w = activeWorkSheet())
        w->HyperLinks.Add(THLinkRecord::CreateNew({r.Left - 1, r.Top - 1, r.Right - 1, r.Bottom - 1}, l));
}

// Outline levels ---------------------------------------------------------

int TXLSFile::RowOutlineLevel(int row) const
{
    TWorkSheet *w = activeWorkSheet();
    TRowRecord *r = w ? w->Cells.RowRecord(row - 1) : nullptr;
    // The level is held in the three lowest bits of the row options, giving 0 to 7; 0 means not
    // grouped.
    return r ? r->GetOptions() & 7 : 0;
}

void TXLSFile::SetRowOutlineLevel(int firstRow, int lastRow, int level)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    for (int row = firstRow; row <= lastRow; ++row) {
        // Checked for each row as the loop reaches it, and before EnsureRow, so no record is made
        // for an invalid row. When firstRow is greater than lastRow nothing happens.
        checkRow(row);
        TRowRecord *r = w->Cells.EnsureRow(row - 1);
        SetWord(r->Data, 12, (GetWord(r->Data, 12) & ~7u) | quint32(level & 7));
    }
}

int TXLSFile::ColOutlineLevel(int col) const
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return 0;
    const qsizetype i = w->ColInfo.Find(col - 1);
    // For columns the level is held in bits 8 to 10 of the options: 0x0201 is level 2 on a hidden
    // column.
    return i >= 0 ? (w->ColInfo[i].Options >> 8) & 7 : 0;
}

void TXLSFile::SetColOutlineLevel(int firstCol, int lastCol, int level)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    for (int col = firstCol; col <= lastCol; ++col) {
        checkCol(col);
        TColInfo c = colInfo(w, col - 1);
        // Clears the three level bits before setting them, so the old level does not mix with the
        // new one. The hidden flag in bit 0 is kept.
        c.Options = quint16((c.Options & ~0x0700) | ((level & 7) << 8));
        w->ColInfo.Set(c);
    }
}

// Panes -----------------------------------------------------------------

// The sheet's PANE record, made after the window records when asked.
static TPaneRecord *pane(TWorkSheet *w, bool make)
{
    if (!w) return nullptr;
    if (auto *p = sheetRecord<TPaneRecord>(w, rid::Pane)) return p;
    if (!make) return nullptr;
    qsizetype at = -1;
    for (qsizetype i = 0; i < w->TailRecords.Count(); ++i)
        if (w->TailRecords[i]->Id == rid::Window2 || w->TailRecords[i]->Id == rid::Scl) at = i + 1;
    if (at < 0) return nullptr;
    TStreamWriter s;
    s.writeHeader(rid::Pane, 10);
    s.write(QByteArray(10, '\0'));
    // As for the margins, the record is made by reading back ten zero bytes, so the factory
    // decides its class; the pointer p stays valid after the move into the list.
    TStreamReader in(s.take());
    quint16 id, size;
    in.readHeader(id, size);
    RecordPtr made = LoadRecord(in, id, size);
    auto *p = static_cast<TPaneRecord *>(made.get());
    w->TailRecords.Insert(at, std::move(made));
    return p;
}

void TXLSFile::FreezePanes(int row, int col)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // Row 1 and column 1 freeze nothing, so that pair means unfreezing. An existing pane record is
    // then set to zeros, and none is made where there was none.
    const bool frozen = row > 1 || col > 1;
    // Bit 0x0008 marks the panes as frozen, and 0x0100 as frozen without an earlier split. They
    // change together, as the pane record's numbers are read differently depending on the first.
    setWindow2Bit(w, 0x0008, frozen);
    setWindow2Bit(w, 0x0100, frozen);
    TPaneRecord *p = pane(w, frozen);
    if (!p) return;
    // In frozen panes the splits are counts of columns and rows. Row 3, column 2 gives a row split
    // of 2 and a column split of 1, and the scrolling part starts at the same 0-based numbers.
    p->SetColSplit(frozen ? col - 1 : 0);
    p->SetRowSplit(frozen ? row - 1 : 0);
    p->SetFirstVisibleRow(frozen ? row - 1 : 0);
    p->SetFirstVisibleCol(frozen ? col - 1 : 0);
    p->SetActivePane(0);
    // Called last, once both splits are known, because which panes exist depends on them; the 0
    // set just before is only a starting value.
    p->EnsureValidPane();
}

void TXLSFile::GetFrozenPanes(int &row, int &col) const
{
    // Preset to row 1, column 1, which is the answer for no freeze and can be handed straight back
    // to FreezePanes.
    row = col = 1;
    TWorkSheet *w = activeWorkSheet();
    TPaneRecord *p = pane(w, false);
    if (!p || !w || !(GetWord(w->FindRecord(rid::Window2)->Data, 0) & 0x0008)) return;
    row = p->GetRowSplit() + 1;
    col = p->GetColSplit() + 1;
}

void TXLSFile::SplitWindow(int x, int y)
{
    TWorkSheet *w = activeWorkSheet();
    if (!w) return;
    // The frozen bits are cleared first, otherwise the positions set below would be taken as
    // counts of rows and columns.
    setWindow2Bit(w, 0x0008, false);
    setWindow2Bit(w, 0x0100, false);
    // With both positions at 0 no record is made, but one that exists is set to zeros, which
    // removes the split.
    TPaneRecord *p = pane(w, x > 0 || y > 0);
    if (!p) return;
    p->SetColSplit(x);
    p->SetRowSplit(y);
    p->SetActivePane(0);
    p->EnsureValidPane();
}

void TXLSFile::GetSplitWindow(int &x, int &y) const
{
    x = y = 0;
    TWorkSheet *w = activeWorkSheet();
    TPaneRecord *p = pane(w, false);
    // The same record serves frozen and split windows, so the frozen bit decides which getter
    // answers; the other one gives its defaults.
    if (!p || (GetWord(w->FindRecord(rid::Window2)->Data, 0) & 0x0008)) return;
    x = p->GetColSplit();
    y = p->GetRowSplit();
}

void TXLSFile::NewFile(int sheetCount)
{
    // Has to come first, since book() needs a workbook. It counts as the first sheet, so a request
    // for 3 sheets adds 2 more, and one for 1 or less adds none.
    NewFile();
    if (sheetCount > 1) book().InsertAndCopySheets(-1, 1, sheetCount - 1);
}

} // namespace xls
