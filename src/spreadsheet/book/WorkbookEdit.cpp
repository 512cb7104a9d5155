// Row and column edits that reach every sheet of the workbook.
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/book/EmptyWorkbook.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaShift.h"

namespace xls {

// Carries an edit of rows, columns or whole sheets through the cells, defined names, conditional
// formats and charts whose formulas it touches. Row and column edits become a signed TRowColShift
// for runEdit, which works out all new data before it stores any. Copied sheets are cloned and
// their formulas tried out first; then the globals make room, the formulas are pointed at the
// copies, and the sheets join the list. Deleting sheets also takes their own names away, so
// formulas that use later names are renumbered.
static void checkSpan(int first, int last, int dest, int count, int limit)
{
    // The target may not lie inside the copied block: for rows 2..4, dest 3 is refused, while 2
    // and 5 pass. Two copies of those rows before row 5 need 3 * 2 + 5 = 11 to stay within limit;
    // the product is taken in 64 bits so a huge count cannot overflow it.
    if (last < first || first < 0 || last > limit || (first < dest && dest <= last) || dest < 0 || count < 0
        || qint64(last - first + 1) * count + dest > limit)
        raise(msg::InvalidInsertArgs);
}

void TWorkbook::runEdit(int sheet, const TRowColShift &shift, const std::function<TApply(TWorkSheet &)> &prepare)
{
    std::vector<TApply> steps;
    for (int i = 0; i < SheetCount(); ++i) {
        auto *w = dynamic_cast<TWorkSheet *>(m_sheets[size_t(i)].get());
        // Chart sheets have no cells; their formulas are handled with the embedded charts below.
        if (!w) continue;
        TRowColShift s = shift;
        // AdjustedSheet names the sheet that holds the formulas being shifted, so each sheet needs
        // its own copy of the shift.
        s.AdjustedSheet = i;
        steps.push_back(i == sheet ? prepare(*w) : w->Cells.PrepareFormulaShift(s));
    }
    // The defined names follow the same change.
    std::vector<std::pair<TBaseRecord *, QByteArray>> names;
    // Only names whose data really changes are kept. The list holds plain pointers, so the records
    // must outlive the steps run before they are written.
    for (qsizetype i = 0; i < m_globals->Names().Count(); ++i) {
        TBaseRecord *n = m_globals->Names()[i];
        QByteArray d = ShiftedNameData(n->Data, shift);
        if (d != n->Data) names.emplace_back(n, std::move(d));
    }
    // So do the formulas of charts, on chart sheets and embedded ones.
    std::vector<std::pair<TBaseRecord *, QByteArray>> series;
    for (int i = 0; i < SheetCount(); ++i) {
        std::vector<TWbChart *> charts;
        if (auto *c = dynamic_cast<TWbChart *>(m_sheets[size_t(i)].get())) charts.push_back(c);
        if (auto *w = dynamic_cast<TWorkSheet *>(m_sheets[size_t(i)].get()))
            for (TBaseSection *c : w->Drawing.Charts())
                if (auto *chart = dynamic_cast<TWbChart *>(c)) charts.push_back(chart);
        // An embedded chart is shifted from the view of the worksheet that holds it.
        TRowColShift s = shift;
        s.AdjustedSheet = i;
        for (TWbChart *c : charts)
            for (qsizetype k = 0; k < c->Records.Count(); ++k) {
                TBaseRecord *r = c->Records[k];
                if (!r || r->Id != rid::ChartAi) continue;
                QByteArray d = ShiftedChartAiData(r->Data, s);
                if (d != r->Data) series.emplace_back(r, std::move(d));
            }
    }
    // Everything is computed by now; from here on the prepared results are only put in place.
    for (const TApply &step : steps) step();
    for (auto &[n, d] : names) n->Data = std::move(d);
    for (auto &[r, d] : series) r->Data = std::move(d);
}

void TWorkbook::InsertAndCopyRowsAndCols(int sheet, int firstRow, int lastRow, int destRow, int rowCount, int firstCol,
                                         int lastCol, int destCol, int colCount, bool onlyFormulas)
{
    // Both spans are checked even when a count is 0, so a caller that edits one axis passes a
    // valid span such as 0, 0, 0, 0 for the other.
    checkSpan(firstRow, lastRow, destRow, rowCount, 65535);
    checkSpan(firstCol, lastCol, destCol, colCount, 255);
    if (sheet < 0 || sheet >= SheetCount()) raise(msg::SheetNumberInvalid, sheet, 0, SheetCount() - 1);
    if (!IsWorkSheet(sheet)) return;
    const TRowColShift base{sheet, sheet, 0, 0, 0, 0, m_globals.get()};
    if (rowCount > 0) {
        TRowColShift s = base;
        s.Row = destRow;
        // Two copies of rows 2..4 before row 10 give Row 10 and RowCount 6: the formulas see one
        // insertion of six rows.
        s.RowCount = (lastRow - firstRow + 1) * rowCount;
        runEdit(sheet, s, [&](TWorkSheet &w) {
            return w.PrepareInsertAndCopyRows(firstRow, lastRow, destRow, rowCount, onlyFormulas, s);
        });
    }
    // The columns are copied after the row edit is in place, so they include the new rows.
    if (colCount > 0) {
        TRowColShift s = base;
        s.Col = destCol;
        s.ColCount = (lastCol - firstCol + 1) * colCount;
        runEdit(sheet, s, [&](TWorkSheet &w) {
            return w.PrepareInsertAndCopyCols(firstCol, lastCol, destCol, colCount, onlyFormulas, s);
        });
    }
}

void TWorkbook::InsertAndCopyRowsExcept(int sheet, int firstRow, int lastRow, int destRow, int rowCount,
                                        const QList<int> &skipCols)
{
    checkSpan(firstRow, lastRow, destRow, rowCount, 65535);
    if (sheet < 0 || sheet >= SheetCount()) raise(msg::SheetNumberInvalid, sheet, 0, SheetCount() - 1);
    if (!IsWorkSheet(sheet) || rowCount == 0) return;
    TRowColShift s{sheet, sheet, 0, 0, 0, 0, m_globals.get()};
    s.Row = destRow;
    s.RowCount = (lastRow - firstRow + 1) * rowCount;
    // skipCols reaches only the edited sheet's own step; formulas elsewhere shift as for a full
    // row insertion.
    runEdit(sheet, s, [&](TWorkSheet &w) {
        return w.PrepareInsertAndCopyRows(firstRow, lastRow, destRow, rowCount, false, s, skipCols);
    });
}

void TWorkbook::DeleteRowsAndCols(int sheet, int row, int rowCount, int col, int colCount)
{
    if (sheet < 0 || sheet >= SheetCount()) raise(msg::SheetNumberInvalid, sheet, 0, SheetCount() - 1);
    if (row < 0 || rowCount < 0 || rowCount > 65536 || col < 0 || colCount < 0 || colCount > 256)
        raise(msg::InvalidInsertArgs);
    if (!IsWorkSheet(sheet)) return;
    const TRowColShift base{sheet, sheet, 0, 0, 0, 0, m_globals.get()};
    if (rowCount > 0) {
        TRowColShift s = base;
        s.Row = row;
        // A negative count marks a deletion: three rows removed at row 5 are Row 5, RowCount -3.
        s.RowCount = -rowCount;
        runEdit(sheet, s, [&](TWorkSheet &w) { return w.PrepareDeleteRows(row, rowCount, s); });
    }
    if (colCount > 0) {
        TRowColShift s = base;
        s.Col = col;
        s.ColCount = -colCount;
        runEdit(sheet, s, [&](TWorkSheet &w) { return w.PrepareDeleteCols(col, colCount, s); });
    }
}

void TWorkbook::InsertHPageBreak(int sheet, int row)
{
    if (IsWorkSheet(sheet)) GetWorkSheet(sheet)->HPageBreaks.AddBreak(row);
}

std::unique_ptr<TSheet> TWorkbook::newWorkSheet()
{
    // An empty sheet is read from ready-made bytes by the normal loader. That loader expects its
    // BOF to be read already, hence the header and record taken here.
    const QByteArray bytes = EmptyWorksheetStream();
    TStreamReader s(bytes);
    quint16 id, size;
    s.readHeader(id, size);
    RecordPtr bof = LoadRecord(s, id, size);
    auto w = std::make_unique<TWorkSheet>(m_globals.get());
    w->LoadFromStream(s, std::unique_ptr<TBOFRecord>(static_cast<TBOFRecord *>(bof.release())), &m_globals->SST());
    return w;
}

// Records of a copied sheet that hold formulas beside its cells: the
// conditions of its conditional formats and the AI records of its charts.
static std::vector<std::pair<TBaseRecord *, TFormulaHolder>> sheetFormulaHolders(TSheet &sheet)
{
    // The pointers belong to the sheet and are good only while its records stay in place. Cell
    // formulas are not listed; callers treat them separately.
    std::vector<std::pair<TBaseRecord *, TFormulaHolder>> out;
    std::vector<TWbChart *> charts;
    if (auto *c = dynamic_cast<TWbChart *>(&sheet)) charts.push_back(c);
    if (auto *w = dynamic_cast<TWorkSheet *>(&sheet)) {
        for (qsizetype i = 0; i < w->Ranges.Count(); ++i)
            if (auto *cf = dynamic_cast<TCondFmt *>(w->Ranges[i]))
                for (qsizetype k = 0; k < cf->CFRecords().Count(); ++k)
                    out.emplace_back(cf->CFRecords()[k], TFormulaHolder::Condition);
        for (TBaseSection *c : w->Drawing.Charts())
            if (auto *chart = dynamic_cast<TWbChart *>(c)) charts.push_back(chart);
    }
    for (TWbChart *c : charts)
        for (qsizetype k = 0; k < c->Records.Count(); ++k)
            if (TBaseRecord *r = c->Records[k]; r && r->Id == rid::ChartAi)
                out.emplace_back(r, TFormulaHolder::ChartAi);
    return out;
}

void TWorkbook::InsertAndCopySheets(int copyFrom, int insertBefore, int count)
{
    // A negative copyFrom passes, as it asks for empty sheets; insertBefore may equal the sheet
    // count, which appends.
    if (copyFrom >= SheetCount()) raise(msg::SheetNumberInvalid, copyFrom, -1, SheetCount() - 1);
    if (insertBefore < 0 || insertBefore > SheetCount()) raise(msg::SheetNumberInvalid, insertBefore, 0, SheetCount());
    if (count <= 0) return;
    // Everything that can fail is made before the workbook changes.
    std::vector<std::unique_ptr<TSheet>> made;
    // The source's index after the insertion: with three sheets put before sheet 1, source 2
    // becomes 5, while a source in front of the insertion point keeps its number.
    const int source = copyFrom < 0 ? -1 : (copyFrom >= insertBefore ? copyFrom + count : copyFrom);
    for (int k = 0; k < count; ++k) {
        std::unique_ptr<TSheet> s;
        if (copyFrom >= 0) {
            s.reset(static_cast<TSheet *>(m_sheets[size_t(copyFrom)]->DoClone()));
            // The clone would otherwise share the source's selection and code name.
            s->SetSelected(false);
            s->ClearCodeName();
        } else {
            s = newWorkSheet();
        }
        made.push_back(std::move(s));
    }
    // The formulas of the copy are pointed at it once the sheets and names
    // stand; their tokens are checked here, while nothing has changed yet.
    if (copyFrom >= 0) {
        TSheet &first = *made.front();
        // A trial run: the returned step is never called and the converted data is dropped, so
        // only a raised error matters. One copy is enough, since all are clones of the same sheet.
        if (auto *w = dynamic_cast<TWorkSheet *>(&first)) w->Cells.PrepareSheetCopy(insertBefore, source, nullptr);
        for (const auto &[r, kind] : sheetFormulaHolders(first))
            CopiedSheetData(kind, r->Data, insertBefore, source, nullptr);
        for (qsizetype i = 0; i < m_globals->Names().Count(); ++i) {
            const auto *n = static_cast<const TNameRecord *>(m_globals->Names()[i]);
            // The names still carry the old numbering here, so they are compared with copyFrom and
            // not with source.
            if (n->GetSheetIndex() == copyFrom)
                CopiedSheetData(TFormulaHolder::Name, n->Data, insertBefore, source, nullptr);
        }
    }

    // The active sheet and the source's options are read by their old indexes, before InsertSheets
    // moves the numbering.
    const int active = ActiveSheet();
    const quint16 options = copyFrom >= 0 ? quint16(m_globals->GetSheetOptionFlags(copyFrom)) : 0;
    m_globals->InsertSheets(source, insertBefore, options, QStringLiteral("Sheet"), count);
    for (int k = 0; k < count; ++k) {
        if (auto *w = dynamic_cast<TWorkSheet *>(made[size_t(k)].get()); w && !w->Drawing.IsEmpty()) {
            const int shapes = w->Drawing.ShapeCount();
            // Each copied drawing gets a drawing number and shape ids of its own, as a clone
            // starts with those of the source.
            const auto [dg, spid] = m_globals->DrawingGroup().AddDrawing(shapes);
            w->Drawing.Renumber(dg, spid);
        }
    }
    if (copyFrom >= 0) {
        TWorkbookGlobals *g = m_globals.get();
        for (int k = 0; k < count; ++k) {
            const int sheet = insertBefore + k;
            if (auto *w = dynamic_cast<TWorkSheet *>(made[size_t(k)].get())) {
                // This time the prepared step is called at once, with the real globals and the
                // copy's own index.
                w->Cells.PrepareSheetCopy(sheet, source, g)();
                // The copy shows the same stored pictures, so each gains a reference; without it,
                // deleting one of the sheets could release a picture the other still uses.
                g->DrawingGroup().AddBlipReferences(w->Drawing.PicturePibs(), 1);
            }
            for (const auto &[r, kind] : sheetFormulaHolders(*made[size_t(k)]))
                r->Data = CopiedSheetData(kind, r->Data, sheet, source, g);
        }
        // The copies of the source's own names were added last.
        for (qsizetype i = 0; i < g->Names().Count(); ++i) {
            auto *n = static_cast<TNameRecord *>(g->Names()[i]);
            const int sheet = n->GetSheetIndex();
            if (sheet >= insertBefore && sheet < insertBefore + count)
                n->Data = CopiedSheetData(TFormulaHolder::Name, n->Data, sheet, source, g);
        }
    }
    // Inserting from the last copy to the first at one fixed spot leaves them in order, with
    // made[0] at insertBefore.
    for (int k = count - 1; k >= 0; --k) m_sheets.insert(m_sheets.begin() + insertBefore, std::move(made[size_t(k)]));
    // Only the number moves: the active sheet's own selected flag travels with its object.
    if (active >= insertBefore) m_globals->SetActiveSheet(active + count);
}

void TWorkbook::DeleteSheets(int sheet, int count)
{
    if (sheet < 0 || sheet >= SheetCount()) raise(msg::SheetNumberInvalid, sheet, 0, SheetCount());
    // A count that runs past the end is cut to the sheets that are there.
    count = std::min(count, SheetCount() - sheet);
    if (count <= 0) return;
    // The deleted sheets' own names go with them; formulas elsewhere name
    // the later names by number, so those numbers are prepared first.
    TWorkbookGlobals *g = m_globals.get();
    // Indexed by the 1-based name number, with 0 for a name that goes. If the second of three
    // names is removed, the table is 0, 1, 0, 2.
    std::vector<int> newIndex(size_t(g->Names().Count()) + 1, 0);
    bool removed = false;
    for (qsizetype i = 0, next = 0; i < g->Names().Count(); ++i) {
        const int own = static_cast<const TNameRecord *>(g->Names()[i])->GetSheetIndex();
        if (own >= sheet && own < sheet + count) removed = true;
        else newIndex[size_t(i) + 1] = int(++next);
    }
    struct TEdit {
        TBaseRecord *Record;
        TFormulaHolder Kind;
        QByteArray Data;
    };
    std::vector<TEdit> edits;
    auto renumber = [&](TBaseRecord *r, TFormulaHolder kind) {
        QByteArray d = RenumberedNamesData(kind, r->Data, newIndex, g);
        if (d != r->Data) edits.push_back({r, kind, std::move(d)});
    };
    // When no name goes, the numbers stand and the scan of every formula is spared.
    if (removed) {
        for (int i = 0; i < SheetCount(); ++i) {
            if (i >= sheet && i < sheet + count) continue;
            TSheet &s = *m_sheets[size_t(i)];
            if (auto *w = dynamic_cast<TWorkSheet *>(&s))
                for (int row = 0; row <= w->Cells.LastUsedRow(); ++row)
                    for (int k = 0; k < w->Cells.CellCount(row); ++k)
                        if (TCellRecord *c = w->Cells.CellByIndex(row, k); c->Id == rid::Formula) {
                            auto *f = static_cast<TFormulaRecord *>(c);
                            renumber(f, TFormulaHolder::Cell);
                            if (TBaseRecord *r = f->SharedRecord()) renumber(r, TFormulaHolder::Shared);
                            if (TBaseRecord *r = f->ArrayRecord()) renumber(r, TFormulaHolder::Array);
                        }
            for (const auto &[r, kind] : sheetFormulaHolders(s)) renumber(r, kind);
        }
        // Names that go are left out, since their records are gone by the time the edits are
        // applied.
        for (qsizetype i = 0; i < g->Names().Count(); ++i)
            if (newIndex[size_t(i) + 1] != 0) renumber(g->Names()[i], TFormulaHolder::Name);
    }

    const int active = ActiveSheet();
    m_globals->DeleteSheets(sheet, count);
    // The sheets are still in m_sheets at their old indexes, so their pictures can be released
    // before the erase.
    for (int i = sheet; i < sheet + count; ++i)
        if (auto *w = dynamic_cast<TWorkSheet *>(m_sheets[size_t(i)].get()))
            g->DrawingGroup().AddBlipReferences(w->Drawing.PicturePibs(), -1);
    for (TEdit &e : edits) {
        // The same formula under other numbers: a cell keeps its result.
        if (e.Kind == TFormulaHolder::Cell) static_cast<TFormulaRecord *>(e.Record)->SetSameFormulaData(e.Data);
        else e.Record->Data = std::move(e.Data);
    }
    m_sheets.erase(m_sheets.begin() + sheet, m_sheets.begin() + sheet + count);
    if (SheetCount() == 0) return;
    // With sheets 1 and 2 deleted, active sheet 5 becomes 3 and stays selected. If the active
    // sheet itself went, the one now in its block's place, or else the last, is made active and
    // selected.
    if (active >= sheet + count) m_globals->SetActiveSheet(active - count);
    else if (active >= sheet) SetActiveSheet(std::min(sheet, SheetCount() - 1));
}

} // namespace xls
