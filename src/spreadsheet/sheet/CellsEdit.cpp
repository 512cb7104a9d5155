// Inserting, copying and deleting rows and columns of a worksheet's cells.
// Each operation is prepared first (checks, new formula data, the copied
// records) and then applied by moves that cannot fail.
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/formula/FormulaShift.h"
#include "spreadsheet/formula/TokenArray.h"
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/XlsError.h"
#include <algorithm>
#include <unordered_map>

namespace xls {

// Rewrites formulas and moves cell and ROW records when rows or columns are inserted, copied or
// deleted, or the sheet itself is copied. A Prepare method has shiftFormulas find the formulas
// affected, through the cached list of formula rows, and collect their new bytes here while the
// records stay as they are. Row and column copies are then cloned from that prepared data. The
// returned closure writes the bytes first, then moves and renumbers the records and mends the
// cache where rows moved. It holds plain pointers to records, so it must run before another edit
// of the same sheet, and a copying closure just once.
struct TCells::TFormulaEdits {
    // Shared formulas made plain first (their loaded result stays), then
    // the final data of every changed formula.
    std::vector<std::pair<TFormulaRecord *, QByteArray>> Expanded;
    std::vector<std::pair<TFormulaRecord *, QByteArray>> Data;
    // New data of the data tables (TABLE records) headed by formulas.
    std::vector<std::pair<TBaseRecord *, QByteArray>> Tables;
    // Owners of shared formulas whose users were all made plain, so that no cell points at them
    // any more.
    std::vector<TFormulaRecord *> DropShared;
    void apply() const
    {
        // A formula may be in both lists: its plain form goes in first and the shifted data of the
        // next loop then replaces it. The other order would undo the shift.
        for (const auto &[f, data] : Expanded) f->SetSameFormulaData(data);
        for (const auto &[f, data] : Data)
            if (f->Data != data) f->Data = data;
        for (const auto &[t, data] : Tables) t->Data = data;
        // The shared record is taken from its owner and dropped with the unused return value, once
        // the users have their own tokens.
        for (TFormulaRecord *f : DropShared) f->TakeSharedRecord();
    }
};

namespace {
// Makes count empty entries at pos (nothing when pos is past the end).
template <class T>
void insertEmpty(std::vector<T> &v, size_t pos, size_t count)
{
    // Past the end there is nothing to move, so the vector keeps its size; callers that put
    // something there must grow it themselves.
    if (pos >= v.size() || count == 0) return;
    const size_t old = v.size();
    v.resize(old + count);
    // Backward, because source and target overlap when the tail is longer than count. With 5
    // entries, pos 2 and count 2, entries 2 to 4 go to 4 to 6, and entries 2 and 3 are then reset.
    std::move_backward(v.begin() + qsizetype(pos), v.begin() + qsizetype(old), v.end());
    // Entries in the gap may be moved-from; a fresh T() also gives a cell list its sorted flag
    // back.
    for (size_t i = pos; i < pos + count; ++i) v[i] = T();
}

template <class T>
void eraseRange(std::vector<T> &v, size_t pos, size_t count)
{
    if (pos >= v.size()) return;
    // The end is cut to the vector's size, since m_rows and m_cells may differ in length and
    // either may stop inside the deleted range.
    const size_t end = std::min(v.size(), pos + count);
    v.erase(v.begin() + qsizetype(pos), v.begin() + qsizetype(end));
}

// One target row of a copy, built while preparing. Column copies fill just Row and Cells, as their
// cells join a row that exists already.
struct TNewRow {
    int Row = 0;
    // Null when the source row has no ROW record.
    std::unique_ptr<TRowRecord> RowRecord;
    std::vector<std::unique_ptr<TCellRecord>> Cells;
    bool HasFormula = false;
};

// The new formula and data-table bytes an edit prepared, found by the
// record they replace.
class PreparedData {
public:
    // Stores addresses of byte arrays inside the edits, so the edits must outlive this object and
    // their lists must not grow meanwhile.
    template <class Edits>
    explicit PreparedData(const Edits &e)
    {
        for (const auto &[f, d] : e.Data) m_formulas[f] = &d;
        for (const auto &[t, d] : e.Tables) m_tables[t] = &d;
    }
    // Null means that the edit leaves the formula's data as it is, and the clone then starts from
    // the cell's own bytes.
    const QByteArray *formula(const TCellRecord *c) const
    {
        auto it = m_formulas.find(c);
        return it == m_formulas.end() ? nullptr : it->second;
    }
    const QByteArray *table(const TCellRecord &c) const
    {
        if (c.Id != rid::Formula) return nullptr;
        // A formula heading no table gives a null key, which is not in the map, so the result is
        // null as well.
        auto it = m_tables.find(static_cast<const TFormulaRecord &>(c).TableRecord());
        return it == m_tables.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const TCellRecord *, const QByteArray *> m_formulas;
    std::unordered_map<const TBaseRecord *, const QByteArray *> m_tables;
};

// A clone of the cell for its new place; formulas take the prepared data
// moved by the offsets, and so does the data table a formula heads.
std::unique_ptr<TCellRecord> cloneCell(const TCellRecord &c, const QByteArray *prepared,
                                       const QByteArray *preparedTable, int row, int col, int rowOffset, int colOffset)
{
    std::unique_ptr<TCellRecord> r(static_cast<TCellRecord *>(c.DoClone()));
    if (c.Id == rid::Formula) {
        auto *f = static_cast<TFormulaRecord *>(r.get());
        // The offsets apply to the data as it will be after the shift, so a copy's references are
        // relative to where its source ends up.
        r->Data = MovedFormulaData(prepared ? *prepared : c.Data, rowOffset, colOffset);
        // The clone must not own a second copy of the shared formula, as users find it by its
        // owner's cell.
        f->TakeSharedRecord(); // the source keeps it
        if (TBaseRecord *t = f->TableRecord()) {
            if (preparedTable) t->Data = *preparedTable;
            MoveTableData(t->Data, rowOffset, colOffset);
        }
    }
    // Set last, because the data assigned above replaces the whole record, including the row and
    // column in its header.
    r->SetRow(row);
    r->SetColumn(col);
    return r;
}
} // namespace

std::unique_ptr<TCellRecord> CloneCellTo(const TCellRecord &c, int row, int col, int rowOffset, int colOffset)
{
    return cloneCell(c, nullptr, nullptr, row, col, rowOffset, colOffset);
}

TRowRecord *TCells::EnsureRow(int row)
{
    // Rows count from 0, so 65535 is the last one of the sheet.
    if (row < 0 || row > 65535) raise(msg::InvalidRow, QString::number(row));
    if (m_rows.size() <= size_t(row)) m_rows.resize(size_t(row) + 1);
    if (!m_rows[size_t(row)]) m_rows[size_t(row)] = TRowRecord::CreateStandard(row);
    return m_rows[size_t(row)].get();
}

int TCells::CellCount(int row) const
{
    return row >= 0 && size_t(row) < m_cells.size() ? int(m_cells[size_t(row)].Items.size()) : 0;
}

TCellRecord *TCells::CellByIndex(int row, int index) const
{
    if (index < 0 || index >= CellCount(row)) return nullptr;
    // Cells may have been appended out of order; sorting first makes the index follow the columns.
    m_cells[size_t(row)].sort();
    return m_cells[size_t(row)].Items[size_t(index)].get();
}

// The row must lie inside m_cells. The token bytes of its formulas are walked from offset 22,
// after the length word at 20. The result is -1 when nothing is referred to, and kAny, above any
// row number, when the reach can't be told.
int TCells::maxReferencedRow(int row) const
{
    constexpr int kAny = 1 << 30;
    int m = -1;
    for (const auto &c : m_cells[size_t(row)].Items) {
        if (c->Id != rid::Formula || c->Data.size() < 22) continue;
        const QByteArray &d = c->Data;
        const qint64 end = std::min<qint64>(22 + GetWord(d, 20), d.size());
        try {
            for (qint64 p = 22; p < end; p += TokenSize(d, p)) {
                const quint8 id = quint8(d[p]);
                // The formula's real tokens are in a shared formula, array or data table
                // elsewhere, so its reach isn't known from here.
                if (id == 0x01 || id == 0x02) return kAny;
                if (id < 0x20) continue;
                // Folds the reference, value and array classes of a token into one: 0x44 and 0x64
                // both become 0x24, a single cell. 0x25 is an area, whose larger row counts.
                const quint8 base = (id & 0x1F) | 0x20;
                if (base == 0x24 && p + 2 < end) m = std::max<int>(m, GetWord(d, p + 1));
                else if (base == 0x25 && p + 4 < end)
                    m = std::max<int>(m, std::max(GetWord(d, p + 1), GetWord(d, p + 3)));
                else if (base == 0x2C || base == 0x2D || (base >= 0x3A && base <= 0x3D)) return kAny;
            }
        } catch (const ETokenException &) {
            // Tokens that can't be walked count as reaching anywhere, so that a shift doesn't pass
            // the row over.
            return kAny;
        }
    }
    return m;
}

// Built on first use and kept until formulasChanged. Callers hold pointers into the list, so it
// must not change while they use it.
const std::vector<TCells::TFormulaRow> &TCells::formulaRows() const
{
    if (m_formulaRowsValid) return m_formulaRows;
    m_formulaRows.clear();
    m_farRows.clear();
    for (size_t i = 0; i < m_cells.size(); ++i)
        for (const auto &c : m_cells[i].Items)
            if (c->Id == rid::Formula) {
                m_formulaRows.push_back({int(i), maxReferencedRow(int(i))});
                if (m_formulaRows.back().MaxRef > int(i)) m_farRows.push_back(int(i));
                // One entry stands for the whole row, since maxReferencedRow has looked at all its
                // formulas.
                break;
            }
    m_formulaRowsValid = true;
    return m_formulaRows;
}

// After the row's formulas changed: its entry is made, updated or dropped.
void TCells::refreshFormulaRow(int row)
{
    // Without a valid cache there is nothing to mend; the next formulaRows call rebuilds it.
    if (!m_formulaRowsValid) return;
    auto it = std::lower_bound(m_formulaRows.begin(), m_formulaRows.end(), row,
                               [](const TFormulaRow &e, int r) { return e.Row < r; });
    bool has = false;
    if (size_t(row) < m_cells.size())
        for (const auto &c : m_cells[size_t(row)].Items) has |= c->Id == rid::Formula;
    const bool found = it != m_formulaRows.end() && it->Row == row;
    const int maxRef = has ? maxReferencedRow(row) : -1;
    if (!has) {
        if (found) m_formulaRows.erase(it);
    } else if (found) {
        it->MaxRef = maxRef;
    } else {
        m_formulaRows.insert(it, {row, maxRef});
    }
    // The far rows must stay in step with MaxRef, or bandCandidates would miss a row above the
    // band that refers into it.
    auto far = std::lower_bound(m_farRows.begin(), m_farRows.end(), row);
    const bool isFar = far != m_farRows.end() && *far == row;
    if (has && maxRef > row && !isFar) m_farRows.insert(far, row);
    if (!(has && maxRef > row) && isFar) m_farRows.erase(far);
}

std::vector<const TCells::TFormulaRow *> TCells::bandCandidates(int from) const
{
    // Rows above the band whose formulas refer below themselves, then every
    // row from the band on.
    const auto &rows = formulaRows();
    std::vector<const TFormulaRow *> out;
    auto byRow = [&](int r) {
        return std::lower_bound(rows.begin(), rows.end(), r, [](const TFormulaRow &e, int x) { return e.Row < x; });
    };
    // A row above the band that refers no lower than itself can't reach it. With the band from row
    // 10, a formula row 4 referring to row 2 is not listed, while one referring to row 7 is, and
    // shiftFormulas then drops it because 7 is less than 10.
    for (int r : m_farRows) {
        if (r >= from) break;
        auto it = byRow(r);
        if (it != rows.end() && it->Row == r) out.push_back(&*it);
    }
    for (auto it = byRow(from); it != rows.end(); ++it) out.push_back(&*it);
    return out;
}

std::shared_ptr<TCells::TFormulaEdits> TCells::shiftFormulas(const TRowColShift *s, int newSheet, int sourceSheet,
                                                             TWorkbookGlobals *g) const
{
    auto edits = std::make_shared<TFormulaEdits>();
    // Plain forms are computed for the sheet as a whole, before rows are left out, so that a
    // shared formula is dropped on the count of all its users.
    const auto expanded = expandedShared(edits->DropShared);
    // True when the sheet that changes is the one whose formulas are adjusted, so cell positions
    // here move too.
    const bool own = s && s->ChangedSheet == s->AdjustedSheet;
    // A band of rows changing below everything a row's formulas refer to
    // leaves them as they are.
    const bool rowBand = own && s->ColCount == 0 && s->RowCount != 0;
    std::vector<const TFormulaRow *> all;
    if (rowBand) {
        // Users of shared formulas have MaxRef kAny, so they are listed and pass the test below
        // wherever they stand.
        all = bandCandidates(s->Row);
    } else {
        for (const TFormulaRow &e : formulaRows()) all.push_back(&e);
    }
    for (const TFormulaRow *entry : all) {
        if (rowBand && entry->MaxRef < s->Row) continue;
        const int row = entry->Row;
        // Formulas in deleted rows go with them.
        if (own && s->RowCount < 0 && row >= s->Row && row < s->Row - s->RowCount) continue;
        for (const auto &c : m_cells[size_t(row)].Items) {
            if (c->Id != rid::Formula) continue;
            // The same for deleted columns: Col 2 with ColCount -2 leaves out columns 2 and 3.
            // Their records are destroyed by the edit, so no pointer to them may be kept for
            // later.
            if (own && s->ColCount < 0 && c->GetColumn() >= s->Col && c->GetColumn() < s->Col - s->ColCount) continue;
            auto *f = static_cast<TFormulaRecord *>(c.get());
            auto it = expanded.find(f);
            const QByteArray &base = it == expanded.end() ? f->Data : it->second;
            QByteArray d = s ? ShiftedFormulaData(base, *s) : CopiedSheetFormulaData(base, newSheet, sourceSheet, g);
            if (it != expanded.end()) edits->Expanded.emplace_back(f, it->second);
            // Compared with the bytes now in the cell, so unchanged formulas cause no write.
            if (d != f->Data) edits->Data.emplace_back(f, std::move(d));
            // A data table on the changed sheet moves with its rows and columns.
            if (own && f->TableRecord()) {
                QByteArray t = f->TableRecord()->Data;
                ShiftTableData(t, s->Row, s->RowCount, s->Col, s->ColCount);
                if (t != f->TableRecord()->Data) edits->Tables.emplace_back(f->TableRecord(), std::move(t));
            }
        }
    }
    return edits;
}

std::unordered_map<const TCellRecord *, QByteArray> TCells::expandedShared(std::vector<TFormulaRecord *> &drop) const
{
    std::unordered_map<const TCellRecord *, QByteArray> out;
    if (m_noShared) return out;
    struct Shared {
        TFormulaRecord *Owner;
        int Users = 0, Expanded = 0;
    };
    // Keyed by the owner's cell, column in the high word and row in the low: row 4, column 2 gives
    // 0x00020004.
    std::unordered_map<quint32, Shared> shared;
    for (const TFormulaRow &entry : formulaRows())
        for (const auto &c : m_cells[size_t(entry.Row)].Items)
            if (c->Id == rid::Formula && static_cast<TFormulaRecord *>(c.get())->HasSharedRecord())
                shared[(quint32(c->GetColumn()) << 16) | quint32(c->GetRow())].Owner =
                    static_cast<TFormulaRecord *>(c.get());
    if (shared.empty()) {
        // Remembered so that later edits skip the search, until formulasChanged clears it.
        m_noShared = true;
        return out;
    }
    for (const TFormulaRow &entry : formulaRows())
        for (const auto &c : m_cells[size_t(entry.Row)].Items) {
            // A user's tokens are just a 5-byte pointer: 0x01, then the owner's row at 23 and
            // column at 25.
            if (c->Id != rid::Formula || c->Data.size() < 27 || GetWord(c->Data, 20) != 5
                || quint8(c->Data[22]) != 0x01)
                continue;
            auto it = shared.find((quint32(GetWord(c->Data, 25)) << 16) | GetWord(c->Data, 23));
            if (it == shared.end()) continue;
            // Counted before the checks that may give up, so one user that can't be made plain
            // keeps Users above Expanded and the owner keeps its record.
            ++it->second.Users;
            const QByteArray &sh = it->second.Owner->SharedRecord()->Data;
            if (sh.size() < 10) continue;
            const int cce = GetWord(sh, 8);
            // The new data is the cell's own 20-byte header, the token length (low byte first) and
            // what follows the length in the shared record, then made plain for this cell's
            // position.
            QByteArray d = c->Data.left(20);
            d.append(char(cce & 0xFF)).append(char(cce >> 8));
            d.append(sh.mid(10));
            try {
                ExpandSharedTokens(d, 22, 22 + cce, c->GetRow(), c->GetColumn());
            } catch (const ETokenException &) {
                continue; // kept as it was
            }
            SetWord(d, 14, GetWord(d, 14) & ~0x0008u); // no longer shared
            out[c.get()] = std::move(d);
            ++it->second.Expanded;
        }
    for (auto &[key, s] : shared)
        if (s.Users == s.Expanded) drop.push_back(s.Owner);
    return out;
}

int TCells::LastUsedRow() const
{
    // The two vectors may differ in length and end in empty entries, so the search starts at the
    // longer one's end.
    for (int i = int(std::max(m_rows.size(), m_cells.size())) - 1; i >= 0; --i) {
        if (size_t(i) < m_rows.size() && m_rows[size_t(i)]) return i;
        if (size_t(i) < m_cells.size() && !m_cells[size_t(i)].Items.empty()) return i;
    }
    return -1;
}

int TCells::LastUsedCol() const
{
    int m = -1;
    for (const auto &list : m_cells) {
        if (list.Items.empty()) continue;
        list.sort();
        m = std::max(m, list.Items.back()->GetColumn());
    }
    return m;
}

void TCells::FixRowColumnBounds()
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        TRowRecord *r = m_rows[i].get();
        if (!r) continue;
        if (i < m_cells.size() && !m_cells[i].Items.empty()) {
            m_cells[i].sort();
            r->SetMinCol(m_cells[i].Items.front()->GetColumn());
            // The upper bound is one past the last column: cells in columns 1 and 4 give 1 and 5,
            // and a row without cells gets 0 and 0.
            r->SetMaxCol(m_cells[i].Items.back()->GetColumn() + 1);
        } else {
            r->SetMinCol(0);
            r->SetMaxCol(0);
        }
    }
}

TApply TCells::PrepareInsertAndCopyRows(int first, int last, int dest, int count, bool onlyFormulas,
                                        const TRowColShift &shift, const QList<int> &skipCols)
{
    checkNoBand();
    std::vector<bool> skip;
    for (int col : skipCols)
        if (col >= 0) {
            if (skip.size() <= size_t(col)) skip.resize(size_t(col) + 1);
            skip[size_t(col)] = true;
        }
    const int n = last - first + 1;
    const int total = n * count;
    const int lastUsed = LastUsedRow();
    // Checked only if used rows will move: with the last at 65530, 5 new rows fit and 6 are
    // refused.
    if (lastUsed >= dest && lastUsed + total > 65535) raise(msg::TooManyEntries, lastUsed + total, 65535);
    auto edits = shiftFormulas(&shift);
    const PreparedData prepared(*edits);

    // Shared, because std::function needs a closure it can copy and the prepared rows hold unique
    // pointers.
    auto rows = std::make_shared<std::vector<TNewRow>>();
    // A block at or below dest is itself pushed down, and its prepared formulas already say so.
    // Copying row 8 twice before row 5 moves the source to 10, so the copies at 5 and 6 get
    // offsets -5 and -4.
    const int moved = first >= dest ? total : 0; // the block's shift while it is read
    int d = dest;
    for (int k = 0; k < count; ++k) {
        for (int s = first; s <= last; ++s, ++d) {
            TNewRow nr;
            nr.Row = d;
            if (TRowRecord *r = RowRecord(s)) {
                nr.RowRecord.reset(static_cast<TRowRecord *>(r->DoClone()));
                nr.RowRecord->SetRow(d);
            }
            if (size_t(s) < m_cells.size()) {
                // The copies are taken in column order, which lets the closure mark the new lists
                // as sorted.
                m_cells[size_t(s)].sort();
                for (const auto &c : m_cells[size_t(s)].Items) {
                    const bool formula = c->Id == rid::Formula;
                    if (onlyFormulas && !formula) continue;
                    if (size_t(c->GetColumn()) < skip.size() && skip[size_t(c->GetColumn())]) continue;
                    nr.Cells.push_back(cloneCell(*c, prepared.formula(c.get()), prepared.table(*c), d, c->GetColumn(),
                                                 d - (s + moved), 0));
                    nr.HasFormula |= formula;
                }
            }
            rows->push_back(std::move(nr));
        }
    }

    return [this, edits, rows, dest, total] {
        edits->apply();
        insertEmpty(m_rows, size_t(dest), size_t(total));
        insertEmpty(m_cells, size_t(dest), size_t(total));
        // A record's row must equal its index in the vector, so all that moved are renumbered.
        for (size_t i = size_t(dest) + size_t(total); i < m_rows.size(); ++i)
            if (m_rows[i]) m_rows[i]->SetRow(int(i));
        for (size_t i = size_t(dest) + size_t(total); i < m_cells.size(); ++i)
            for (auto &c : m_cells[i].Items) c->SetRow(int(i));
        // Entries move with their rows here; MaxRef is brought up to date further down for
        // formulas whose data changed.
        if (m_formulaRowsValid) {
            auto from = std::lower_bound(m_formulaRows.begin(), m_formulaRows.end(), dest,
                                         [](const TFormulaRow &e, int r) { return e.Row < r; });
            for (auto it = from; it != m_formulaRows.end(); ++it) it->Row += total;
            for (auto it = std::lower_bound(m_farRows.begin(), m_farRows.end(), dest); it != m_farRows.end(); ++it)
                *it += total;
        }
        for (TNewRow &nr : *rows) {
            const size_t at = size_t(nr.Row);
            if (nr.RowRecord) {
                if (m_rows.size() <= at) m_rows.resize(at + 1);
                m_rows[at] = std::move(nr.RowRecord);
            }
            if (!nr.Cells.empty()) {
                if (m_cells.size() <= at) m_cells.resize(at + 1);
                m_cells[at].Items = std::move(nr.Cells);
                m_cells[at].m_sorted = true;
            }
            if (nr.HasFormula) refreshFormulaRow(nr.Row);
        }
        // Comes after the renumbering, since GetRow must give the formula's new row.
        for (const auto &[f, data] : edits->Data) refreshFormulaRow(f->GetRow());
    };
}

TApply TCells::PrepareInsertAndCopyCols(int first, int last, int dest, int count, bool onlyFormulas,
                                        const TRowColShift &shift)
{
    checkNoBand();
    const int m = last - first + 1;
    const int total = m * count;
    const int lastUsed = LastUsedCol();
    // Columns end at 255: with the last used at 250, 5 more fit and 6 are refused.
    if (lastUsed >= dest && lastUsed + total > 255) raise(msg::TooManyEntries, lastUsed + total, 255);
    auto edits = shiftFormulas(&shift);
    const PreparedData prepared(*edits);

    const int moved = first >= dest ? total : 0;
    auto rows = std::make_shared<std::vector<TNewRow>>();
    for (size_t row = 0; row < m_cells.size(); ++row) {
        TNewRow nr;
        nr.Row = int(row);
        for (int k = 0; k < count; ++k) {
            for (int c = first; c <= last; ++c) {
                TCellRecord *src = Cell(int(row), c);
                if (!src || (onlyFormulas && src->Id != rid::Formula)) continue;
                // Copying columns 1 and 2 twice before column 4, the second copy of column 2 goes
                // to 4 + 2 + 1 = 7, with offset 5.
                const int dc = dest + k * m + (c - first);
                nr.Cells.push_back(
                    cloneCell(*src, prepared.formula(src), prepared.table(*src), int(row), dc, 0, dc - (c + moved)));
            }
        }
        if (!nr.Cells.empty()) rows->push_back(std::move(nr));
    }

    return [this, edits, rows, dest, total] {
        edits->apply();
        // Existing cells move before the copies are added, or the copies would be pushed along
        // with them.
        for (auto &list : m_cells)
            for (auto &c : list.Items)
                if (c->GetColumn() >= dest) c->SetColumn(c->GetColumn() + total);
        for (TNewRow &nr : *rows) {
            TCellRecordList &list = m_cells[size_t(nr.Row)];
            for (auto &c : nr.Cells) list.Append(std::move(c));
            if (!RowRecord(nr.Row)) {
                if (m_rows.size() <= size_t(nr.Row)) m_rows.resize(size_t(nr.Row) + 1);
                m_rows[size_t(nr.Row)] = TRowRecord::CreateStandard(nr.Row);
            }
        }
        // Runs after the copies are in, as it sorts the lists and takes the bounds from their
        // ends. Formula copies stay in their source's row, so no row gains its first formula here.
        FixRowColumnBounds();
    };
}

TApply TCells::PrepareDeleteRows(int row, int count, const TRowColShift &shift)
{
    checkNoBand();
    auto edits = shiftFormulas(&shift);
    return [this, edits, row, count] {
        // Must come before the erasing: a shared formula to be dropped may belong to a cell in the
        // deleted rows.
        edits->apply();
        eraseRange(m_rows, size_t(row), size_t(count));
        eraseRange(m_cells, size_t(row), size_t(count));
        for (size_t i = size_t(row); i < m_rows.size(); ++i)
            if (m_rows[i]) m_rows[i]->SetRow(int(i));
        for (size_t i = size_t(row); i < m_cells.size(); ++i)
            for (auto &c : m_cells[i].Items) c->SetRow(int(i));
        if (m_formulaRowsValid) {
            std::vector<TFormulaRow> kept;
            // Deleting 3 rows from row 5 drops an entry for row 6 and turns one for row 9 into 6.
            for (TFormulaRow e : m_formulaRows) {
                if (e.Row >= row && e.Row < row + count) continue;
                if (e.Row >= row + count) e.Row -= count;
                kept.push_back(e);
            }
            m_formulaRows = std::move(kept);
            std::vector<int> far;
            for (int r : m_farRows) {
                if (r >= row && r < row + count) continue;
                far.push_back(r >= row + count ? r - count : r);
            }
            m_farRows = std::move(far);
        }
        // These pointers still hold because shiftFormulas left out formulas in the deleted rows,
        // which requires that shift describes the same rows as row and count.
        for (const auto &[f, data] : edits->Data) refreshFormulaRow(f->GetRow());
    };
}

TApply TCells::PrepareDeleteCols(int col, int count, const TRowColShift &shift)
{
    checkNoBand();
    auto edits = shiftFormulas(&shift);
    return [this, edits, col, count] {
        edits->apply();
        for (auto &list : m_cells) {
            auto &items = list.Items;
            // The remaining cells keep their order, and the move to the left below doesn't change
            // it either.
            items.erase(
                std::remove_if(items.begin(), items.end(),
                               [&](const auto &c) { return c->GetColumn() >= col && c->GetColumn() < col + count; }),
                items.end());
            for (auto &c : items)
                if (c->GetColumn() >= col + count) c->SetColumn(c->GetColumn() - count);
        }
        FixRowColumnBounds();
        // A row may have lost its last formula, so the cache is rebuilt on next use.
        formulasChanged();
    };
}

TApply TCells::PrepareFormulaShift(const TRowColShift &shift)
{
    auto edits = shiftFormulas(&shift);
    // No cell moves, so the edits are all the closure needs; the records they point at must still
    // exist when it runs.
    return [edits] { edits->apply(); };
}

TApply TCells::PrepareSheetCopy(int newSheet, int sourceSheet, TWorkbookGlobals *globals)
{
    checkNoBand();
    // A null shift makes shiftFormulas turn to the sheet numbers and treat the formulas of all
    // rows.
    auto edits = shiftFormulas(nullptr, newSheet, sourceSheet, globals);
    return [edits] { edits->apply(); };
}

} // namespace xls
