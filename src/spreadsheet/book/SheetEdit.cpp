// Inserting, copying and deleting rows and columns of a worksheet: cells,
// merged ranges, conditional formats, comments, hyperlinks, page breaks,
// column widths and drawing anchors move together.
#include "spreadsheet/book/Sheets.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/FormulaShift.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/records/ExcelString.h"
#include "spreadsheet/records/SheetRecords.h"

namespace xls {

static void checkRoom(int lastUsed, int pos, int count, int limit)
{
    if (lastUsed >= pos && lastUsed + count > limit) raise(msg::TooManyEntries, lastUsed + count, limit);
}

TApply TWorkSheet::PrepareInsertAndCopyRows(int first, int last, int dest, int count, bool onlyFormulas,
                                            const TRowColShift &shift, const QList<int> &skipCols)
{
    const int total = (last - first + 1) * count;
    checkRoom(HPageBreaks.LastPos(), dest, total, 65535);
    checkRoom(HyperLinks.LastPos(false), dest, total, 65535);
    checkRoom(Notes.LastPos(false), dest, total, 65535);
    TApply cells = Cells.PrepareInsertAndCopyRows(first, last, dest, count, onlyFormulas, shift, skipCols);
    TApply conditions = Ranges.PrepareFormulaShift(shift);
    return [=, this] {
        cells();
        conditions();
        Ranges.InsertAndCopyRowsOrCols(first, last, false, count, dest);
        Notes.ShiftRowsOrCols(dest, total, false);
        HPageBreaks.InsertRows(dest, total);
        HyperLinks.InsertAndCopy(first, last, dest, count, false);
        Drawing.ShiftAnchors(dest, total, 0, 0);
        if (m_globals) {
            ChangePictures(Drawing, &m_globals->DrawingGroup(),
                           [&] { Drawing.CopyShapes(first, last, dest, count, false, m_globals->DrawingGroup()); });
            copyNotes(first, last, dest, count, false);
        }
    };
}

TApply TWorkSheet::PrepareInsertAndCopyCols(int first, int last, int dest, int count, bool onlyFormulas,
                                            const TRowColShift &shift)
{
    const int total = (last - first + 1) * count;
    checkRoom(VPageBreaks.LastPos(), dest, total, 255);
    checkRoom(HyperLinks.LastPos(true), dest, total, 255);
    checkRoom(Notes.LastPos(true), dest, total, 255);
    TApply cells = Cells.PrepareInsertAndCopyCols(first, last, dest, count, onlyFormulas, shift);
    TApply conditions = Ranges.PrepareFormulaShift(shift);
    return [=, this] {
        cells();
        conditions();
        ColInfo.InsertAndCopyCols(first, last, dest, count);
        Ranges.InsertAndCopyRowsOrCols(first, last, true, count, dest);
        Notes.ShiftRowsOrCols(dest, total, true);
        VPageBreaks.InsertRows(dest, total);
        HyperLinks.InsertAndCopy(first, last, dest, count, true);
        Drawing.ShiftAnchors(0, 0, dest, total);
        if (m_globals) {
            ChangePictures(Drawing, &m_globals->DrawingGroup(),
                           [&] { Drawing.CopyShapes(first, last, dest, count, true, m_globals->DrawingGroup()); });
            copyNotes(first, last, dest, count, true);
        }
    };
}

// Comments of the copied block (read where the block lies after the shift)
// get copies with boxes of their own.
void TWorkSheet::copyNotes(int first, int last, int dest, int count, bool cols)
{
    const int n = last - first + 1;
    const int moved = first >= dest ? n * count : 0;
    const auto sources = Notes.Inside(first + moved, last + moved, cols);
    for (int k = 0; k < count; ++k) {
        const int offset = dest + n * k - (first + moved);
        for (TNoteRecord *src : sources) {
            const int obj =
                Drawing.CopyObject(src->ObjectId(), cols ? 0 : offset, cols ? offset : 0, m_globals->DrawingGroup());
            if (obj < 0) continue;
            std::unique_ptr<TNoteRecord> copy(static_cast<TNoteRecord *>(src->DoClone()));
            if (cols) copy->SetColumn(src->GetColumn() + offset);
            else copy->SetRow(src->GetRow() + offset);
            SetWord(copy->Data, 6, quint32(obj));
            Notes.Add(std::move(copy));
        }
    }
}

// The objects of the comments in the band, whose boxes go with them.
static std::vector<int> noteObjects(const TNoteList &notes, int pos, int count, bool cols)
{
    std::vector<int> ids;
    for (qsizetype i = 0; i < notes.Count(); ++i) {
        const int v = cols ? notes[i]->GetColumn() : notes[i]->GetRow();
        if (v >= pos && v < pos + count) ids.push_back(notes[i]->ObjectId());
    }
    return ids;
}

TApply TWorkSheet::PrepareDeleteRows(int row, int count, const TRowColShift &shift)
{
    TApply cells = Cells.PrepareDeleteRows(row, count, shift);
    TApply conditions = Ranges.PrepareFormulaShift(shift);
    return [=, this] {
        cells();
        conditions();
        Ranges.DeleteRowsOrCols(row, count, false);
        ChangePictures(Drawing, m_globals ? &m_globals->DrawingGroup() : nullptr,
                       [&] { Drawing.DeleteShapes(row, count, false, noteObjects(Notes, row, count, false)); });
        Notes.ShiftRowsOrCols(row, -count, false);
        HPageBreaks.DeleteRows(row, count);
        HyperLinks.DeleteRowsOrCols(row, count, false);
        Drawing.ShiftAnchors(row, -count, 0, 0);
    };
}

TApply TWorkSheet::PrepareDeleteCols(int col, int count, const TRowColShift &shift)
{
    TApply cells = Cells.PrepareDeleteCols(col, count, shift);
    TApply conditions = Ranges.PrepareFormulaShift(shift);
    return [=, this] {
        cells();
        conditions();
        ColInfo.DeleteCols(col, count);
        Ranges.DeleteRowsOrCols(col, count, true);
        ChangePictures(Drawing, m_globals ? &m_globals->DrawingGroup() : nullptr,
                       [&] { Drawing.DeleteShapes(col, count, true, noteObjects(Notes, col, count, true)); });
        Notes.ShiftRowsOrCols(col, -count, true);
        VPageBreaks.DeleteRows(col, count);
        HyperLinks.DeleteRowsOrCols(col, count, true);
        Drawing.ShiftAnchors(0, 0, col, -count);
    };
}

void TSheet::SetCodeName(const QString &name)
{
    TStreamWriter w;
    TExcelString::CreateFromText(2, false, name).SaveToStream(w);
    m_codeName = std::make_unique<TCodeNameRecord>(rid::CodeName, w.take());
}

TBaseRecord *TWorkSheet::FindRecord(quint16 id) const
{
    for (const TBaseRecordList *list : {&HeadRecords, &TailRecords})
        for (qsizetype i = 0; i < list->Count(); ++i)
            if ((*list)[i] && (*list)[i]->Id == id) return (*list)[i];
    return nullptr;
}

} // namespace xls
