// Cell storage of a worksheet: values in and out, rows kept in step, and
// the row blocks written with packed runs.
#include "spreadsheet/sheet/Cells.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/SST.h"
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/sheet/ColInfo.h"
#include "spreadsheet/XlsError.h"
#include "platform/Cp1250.h"
#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace xls {

void TCellRecordList::sort() const
{
    if (m_sorted) return;
    auto &items = const_cast<std::vector<std::unique_ptr<TCellRecord>> &>(Items);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a->GetColumn() < b->GetColumn(); });
    m_sorted = true;
}

qsizetype TCellRecordList::Find(int col, bool &found) const
{
    sort();
    auto it =
        std::lower_bound(Items.begin(), Items.end(), col, [](const auto &r, int c) { return r->GetColumn() < c; });
    found = it != Items.end() && (*it)->GetColumn() == col;
    return it - Items.begin();
}

void TCellRecordList::Append(std::unique_ptr<TCellRecord> r)
{
    if (!Items.empty() && Items.back()->GetColumn() >= r->GetColumn()) m_sorted = false;
    Items.push_back(std::move(r));
}

// A band of rows (SetRowBand): its columns, formats and values, the string
// table entries of its texts, and those of the template's texts its copies
// repeat, each held once per copy.
struct TCells::TRowBand {
    int First = 0, Count = 0;
    std::vector<int> Cols, XFs;
    std::shared_ptr<const TRowValues> Values;
    std::vector<TSSTEntry *> Texts;         // row by row, column by column
    std::vector<quint32> TextStart;         // row i's first in Texts; Count + 1 of them
    std::vector<TSSTEntry *> RepeatedTexts; // held Count - 1 times each
    int Template() const { return First + Count - 1; }
};

TCells::~TCells() { releaseBand(); }

void TCells::releaseBand()
{
    if (!m_band) return;
    for (TSSTEntry *e : m_band->Texts) m_sst->Release(e);
    for (TSSTEntry *e : m_band->RepeatedTexts)
        for (int k = 1; k < m_band->Count; ++k) m_sst->Release(e);
    m_band.reset();
}

bool TCells::inBand(int row) const { return m_band && row >= m_band->First && row <= m_band->Template(); }

void TCells::checkNoBand() const
{
    if (m_band) raise(msg::LogicalError);
}

void TCells::checkNotInBand(int row) const
{
    if (inBand(row)) raise(msg::LogicalError);
}

void TCells::Clear()
{
    releaseBand();
    formulasChanged();
    m_cells.clear();
    m_rows.clear();
}

void TCells::CopyFrom(const TCells &other)
{
    other.checkNoBand();
    Clear();
    formulasChanged();
    for (const auto &r : other.m_rows) m_rows.emplace_back(r ? static_cast<TRowRecord *>(r->DoClone()) : nullptr);
    m_cells.resize(other.m_cells.size());
    for (size_t i = 0; i < other.m_cells.size(); ++i) {
        other.m_cells[i].sort();
        for (const auto &c : other.m_cells[i].Items)
            m_cells[i].Items.emplace_back(static_cast<TCellRecord *>(c->DoClone()));
    }
}

void TCells::AddCell(std::unique_ptr<TCellRecord> r)
{
    const size_t row = size_t(r->GetRow());
    if (r->Id == rid::Formula) formulasChanged();
    if (m_cells.size() <= row) m_cells.resize(row + 1);
    m_cells[row].Append(std::move(r));
}

void TCells::AddMultipleCells(TMultipleValueRecord &r)
{
    while (!r.Eof()) AddCell(r.ExtractOneRecord());
}

void TCells::AddRow(std::unique_ptr<TRowRecord> r)
{
    const size_t row = size_t(r->GetRow());
    if (m_rows.size() <= row) m_rows.resize(row + 1);
    if (m_rows[row]) raise(msg::DuplicatedRow);
    m_rows[row] = std::move(r);
}

static void checkPosition(int row, int col)
{
    if (row < 0 || row > 65535) raise(msg::InvalidRow, QString::number(row));
    if (col < 0 || col > 255) raise(msg::InvalidColumn, QString::number(col));
}

TCellRecord *TCells::Cell(int row, int col) const
{
    if (row < 0 || size_t(row) >= m_cells.size()) return nullptr;
    bool found;
    const qsizetype i = m_cells[size_t(row)].Find(col, found);
    return found ? m_cells[size_t(row)].Items[size_t(i)].get() : nullptr;
}

TRowRecord *TCells::RowRecord(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)].get() : nullptr;
}

TXlsCellValue TCells::GetValue(int row, int col) const
{
    checkPosition(row, col);
    TXlsCellValue v;
    if (inBand(row)) {
        std::vector<std::unique_ptr<TCellRecord>> owned;
        for (const TCellRecord *c : bandRowCells(row, owned))
            if (c->GetColumn() == col) {
                v.XF = c->GetXF();
                v.IsFormula = c->Id == rid::Formula;
                v.Value = c->GetValue();
            }
        return v;
    }
    if (TCellRecord *c = Cell(row, col)) {
        v.XF = c->GetXF();
        v.IsFormula = c->Id == rid::Formula;
        v.Value = c->GetValue();
    }
    return v;
}

int TCells::DefaultXF(int row, int col) const
{
    if (TRowRecord *r = RowRecord(row); r && r->IsFormatted()) return r->GetXF();
    if (m_colInfo) {
        const qsizetype i = m_colInfo->Find(col);
        if (i >= 0) return (*m_colInfo)[i].XF;
    }
    return 15;
}

int TCells::MaxCol() const
{
    int m = 0;
    for (const auto &r : m_rows)
        if (r) m = std::max(m, r->GetMaxCol());
    return m;
}

// The text form of a date as the program writes dates.
static QString dateText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    default: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    }
}

// A value written as no cell or a blank one: none, or an empty text.
static bool isNothing(const QVariant &v)
{
    const int type = v.typeId();
    if (!v.isValid() || type == QMetaType::Nullptr) return true;
    if (type == QMetaType::QString) return v.toString().isEmpty();
    if (type == QMetaType::QByteArray) return v.toByteArray().isEmpty();
    return false;
}

std::unique_ptr<TCellRecord> TCells::makeRecord(int row, int col, int xf, int defaultXf, const QVariant &v) const
{
    const int type = v.typeId();
    QString text;
    bool isText = false;
    if (!v.isValid() || type == QMetaType::Nullptr) {
        return xf != defaultXf ? TBlankRecord::Create(row, col, xf) : nullptr;
    } else if (type == QMetaType::Bool) {
        auto r = TBoolErrRecord::Create(row, col, xf);
        r->SetValue(v);
        return r;
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime) {
        text = dateText(v);
        isText = true;
    } else if (type == QMetaType::QString) {
        text = v.toString();
        isText = true;
    } else if (type == QMetaType::QByteArray) {
        text = cp1250::decode(v.toByteArray());
        isText = true;
    } else if (IsNumberValue(v)) {
        const double d = v.toDouble();
        if (HasRKForm(d)) {
            auto r = TRKRecord::Create(row, col, xf);
            r->SetValue(d);
            return r;
        }
        auto r = TNumberRecord::Create(row, col, xf);
        r->SetValue(d);
        return r;
    } else {
        return nullptr;
    }
    if (isText && text.isEmpty()) return xf != defaultXf ? TBlankRecord::Create(row, col, xf) : nullptr;
    auto r = TLabelSSTRecord::CreateForCell(row, col, xf, m_sst);
    r->SetText(text);
    return r;
}

void TCells::SetValue(int row, int col, const TXlsCellValue &v)
{
    checkPosition(row, col);
    checkNotInBand(row);
    const int defaultXf = DefaultXF(row, col);
    TCellRecord *old = Cell(row, col);
    int xf = old ? old->GetXF() : defaultXf;
    if (v.XF >= 0) xf = v.XF;
    // Nothing onto a blank cell of the same format leaves it as it is.
    if (old && old->Id == rid::Blank && xf == old->GetXF() && xf != defaultXf && isNothing(v.Value)) return;
    SetCellRecord(row, col, makeRecord(row, col, xf, defaultXf, v.Value));
}

void TCells::SetCellRecord(int row, int col, std::unique_ptr<TCellRecord> rec)
{
    checkPosition(row, col);
    checkNotInBand(row);
    const TCellRecord *old = Cell(row, col);
    if ((old && old->Id == rid::Formula) || (rec && rec->Id == rid::Formula)) formulasChanged();

    // From here on nothing can fail but allocation.
    if (m_rows.size() <= size_t(row)) m_rows.resize(size_t(row) + 1);
    if (!m_rows[size_t(row)]) m_rows[size_t(row)] = TRowRecord::CreateStandard(row);
    if (m_cells.size() <= size_t(row)) m_cells.resize(size_t(row) + 1);
    TCellRecordList &list = m_cells[size_t(row)];
    TRowRecord *rowRec = m_rows[size_t(row)].get();
    bool found;
    const qsizetype i = list.Find(col, found);
    if (rec) {
        if (found) list.Items[size_t(i)] = std::move(rec);
        else list.Items.insert(list.Items.begin() + i, std::move(rec));
        if (rowRec->GetMaxCol() < col + 1) rowRec->SetMaxCol(col + 1);
        if (rowRec->GetMinCol() > col) rowRec->SetMinCol(col);
        return;
    }
    if (found) list.Items.erase(list.Items.begin() + i);
    if (!list.Items.empty()) {
        rowRec->SetMinCol(list.Items.front()->GetColumn());
        rowRec->SetMaxCol(list.Items.back()->GetColumn() + 1);
    } else if (rowRec->HasNonDefaultOptions()) {
        rowRec->SetMinCol(0);
        rowRec->SetMaxCol(0);
    } else {
        m_rows[size_t(row)].reset();
    }
    trimTrailingRows(row, false);
}

void TCells::trimTrailingRows(int writtenRow, bool madeRecord)
{
    while (!m_rows.empty()) {
        const size_t i = m_rows.size() - 1;
        if (madeRecord && int(i) <= writtenRow) break;
        const TRowRecord *r = m_rows[i].get();
        if (r && r->HasNonDefaultOptions()) break;
        if (i < m_cells.size() && !m_cells[i].Items.empty()) break;
        m_rows.pop_back();
        if (m_cells.size() > m_rows.size()) m_cells.resize(m_rows.size());
    }
}

void TCells::FixRows()
{
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].Items.empty()) continue;
        if (m_rows.size() <= i) m_rows.resize(i + 1);
        if (!m_rows[i]) {
            m_cells[i].sort();
            auto r = TRowRecord::CreateStandard(int(i));
            r->SetMinCol(m_cells[i].Items.front()->GetColumn());
            r->SetMaxCol(m_cells[i].Items.back()->GetColumn() + 1);
            m_rows[i] = std::move(r);
        }
    }
}

TCellBlock TCells::CalcDimensions() const
{
    TCellBlock d;
    int top = -1, left = -1, right = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRowRecord *r = m_rows[i].get();
        if (!r) continue;
        if (top < 0) top = int(i);
        if (left < 0 || r->GetMinCol() < left) left = r->GetMinCol();
        right = std::max(right, r->GetMaxCol());
    }
    d.Top = top < 0 ? 0 : top;
    d.Bottom = int(m_rows.size()) - 1;
    d.Left = left < 0 ? 0 : left;
    d.Right = right == 0 ? 0 : right - 1;
    return d;
}

namespace {

// A value a band writes as a text through its string table entry.
bool isBandText(const QVariant &v) { return v.typeId() == QMetaType::QString && !v.toString().isEmpty(); }

// Whether makeRecord makes a record of a value a band may hold (no text);
// other kinds are refused.
bool makesRecord(const QVariant &v, int xf, int defaultXf)
{
    const int type = v.typeId();
    if (!v.isValid() || type == QMetaType::Nullptr || type == QMetaType::QString) return xf != defaultXf;
    if (type == QMetaType::Bool || IsNumberValue(v)) return true;
    raise(msg::LogicalError);
}

} // namespace

void TCells::SetRowBand(int first, int count, const std::vector<int> &cols, const std::vector<int> &xfs,
                        std::shared_ptr<const TRowValues> values)
{
    checkNoBand();
    if (count <= 0 || cols.size() != xfs.size() || !values || !m_sst) raise(msg::LogicalError);
    const int last = first + count - 1;
    checkPosition(first, 0);
    checkPosition(last, 0);
    for (int col : cols) checkPosition(first, col);
    for (int row = first; row < last; ++row)
        if (!RowRecord(row) || (size_t(row) < m_cells.size() && !m_cells[size_t(row)].Items.empty()))
            raise(msg::LogicalError);
    // The template's cells outside cols stay and are repeated; those in
    // cols give way to the values.
    std::vector<int> repeated;
    std::vector<const TCellRecord *> old(cols.size(), nullptr);
    if (size_t(last) < m_cells.size()) {
        m_cells[size_t(last)].sort();
        for (const auto &c : m_cells[size_t(last)].Items) {
            const auto at = std::find(cols.begin(), cols.end(), c->GetColumn());
            if (at == cols.end()) repeated.push_back(c->GetColumn());
            else old[size_t(at - cols.begin())] = c.get();
        }
    }
    for (size_t k = 0; k < cols.size(); ++k)
        if (old[k] && xfs[k] < 0) raise(msg::LogicalError);

    auto band = std::make_shared<TRowBand>();
    band->First = first;
    band->Count = count;
    band->Cols = cols;
    band->XFs = xfs;
    band->Values = values;
    // Each row as SetValue writes its cells one by one: the texts into the
    // string table, the ROW record's column bounds.
    QVariantList v;
    std::vector<int> present;
    try {
        for (int row = first; row <= last; ++row) {
            v.clear();
            values->Values(row - first, v);
            if (v.size() != qsizetype(cols.size())) raise(msg::LogicalError);
            TRowRecord *rowRec = EnsureRow(row);
            present = repeated;
            for (size_t k = 0; row == last && k < cols.size(); ++k)
                if (old[k]) present.push_back(cols[k]);
            std::sort(present.begin(), present.end());
            band->TextStart.push_back(quint32(band->Texts.size()));
            for (size_t k = 0; k < cols.size(); ++k) {
                const int col = cols[k], defaultXf = DefaultXF(row, col);
                const int xf = xfs[k] >= 0 ? xfs[k] : defaultXf;
                const QVariant &x = v[qsizetype(k)];
                const TCellRecord *was = row == last ? old[k] : nullptr;
                // Nothing onto a blank cell of the same format leaves it.
                if (was && was->Id == rid::Blank && was->GetXF() == xf && xf != defaultXf && isNothing(x)) continue;
                bool made = true;
                if (isBandText(x)) band->Texts.push_back(m_sst->AddString(x.toString()));
                else made = makesRecord(x, xf, defaultXf);
                const auto at = std::lower_bound(present.begin(), present.end(), col);
                const bool there = at != present.end() && *at == col;
                if (made) {
                    if (!there) present.insert(at, col);
                    if (rowRec->GetMaxCol() < col + 1) rowRec->SetMaxCol(col + 1);
                    if (rowRec->GetMinCol() > col) rowRec->SetMinCol(col);
                    continue;
                }
                if (there) present.erase(at);
                if (present.empty()) raise(msg::LogicalError); // a row left without cells
                rowRec->SetMinCol(present.front());
                rowRec->SetMaxCol(present.back() + 1);
            }
        }
    } catch (...) {
        for (TSSTEntry *e : band->Texts) m_sst->Release(e);
        throw;
    }
    band->TextStart.push_back(quint32(band->Texts.size()));

    // From here on nothing can fail but allocation.
    if (size_t(last) < m_cells.size()) {
        auto &items = m_cells[size_t(last)].Items;
        for (const auto &c : items)
            if (c->Id == rid::Formula && std::count(cols.begin(), cols.end(), c->GetColumn())) formulasChanged();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const auto &c) {
                                       return std::find(cols.begin(), cols.end(), c->GetColumn()) != cols.end();
                                   }),
                    items.end());
        for (const auto &c : items)
            if (c->Id == rid::LabelSst)
                if (const TSSTEntry *e = static_cast<const TLabelSSTRecord *>(c.get())->Entry()) {
                    auto *entry = const_cast<TSSTEntry *>(e);
                    for (int k = 1; k < count; ++k) m_sst->AddRef(entry);
                    band->RepeatedTexts.push_back(entry);
                }
    }
    m_band = std::move(band);
}

std::vector<const TCellRecord *> TCells::bandRowCells(int row, std::vector<std::unique_ptr<TCellRecord>> &owned) const
{
    const TRowBand &b = *m_band;
    const int last = b.Template(), i = row - b.First;
    std::vector<const TCellRecord *> out;
    if (size_t(last) < m_cells.size()) {
        m_cells[size_t(last)].sort();
        for (const auto &c : m_cells[size_t(last)].Items) {
            if (row == last) {
                out.push_back(c.get());
                continue;
            }
            owned.push_back(CloneCellTo(*c, row, c->GetColumn(), row - last, 0));
            out.push_back(owned.back().get());
        }
    }
    QVariantList v;
    b.Values->Values(i, v);
    if (v.size() != qsizetype(b.Cols.size())) raise(msg::LogicalError);
    quint32 text = b.TextStart[size_t(i)];
    const quint32 end = b.TextStart[size_t(i) + 1];
    for (size_t k = 0; k < b.Cols.size(); ++k) {
        const int col = b.Cols[k], defaultXf = DefaultXF(row, col);
        const int xf = b.XFs[k] >= 0 ? b.XFs[k] : defaultXf;
        std::unique_ptr<TCellRecord> r;
        if (isBandText(v[qsizetype(k)])) {
            if (text == end) raise(msg::LogicalError); // the values changed since
            auto label = TLabelSSTRecord::CreateForCell(row, col, xf, m_sst);
            label->Refer(b.Texts[text++]);
            r = std::move(label);
        } else {
            r = makeRecord(row, col, xf, defaultXf, v[qsizetype(k)]);
        }
        if (!r) continue;
        owned.push_back(std::move(r));
        out.push_back(owned.back().get());
    }
    if (text != end) raise(msg::LogicalError);
    std::stable_sort(out.begin(), out.end(),
                     [](const TCellRecord *a, const TCellRecord *b) { return a->GetColumn() < b->GetColumn(); });
    return out;
}

namespace {
// One row's cells in column order (pointers or owners of records), with
// runs of neighbouring blanks or RK numbers packed.
template <class Items>
qint64 writeRowCells(const Items &items, TStreamWriter *s, const TCellBlock &r)
{
    qint64 n = 0;
    size_t i = 0;
    while (i < items.size()) {
        const TCellRecord *c = &*items[i];
        if (c->GetColumn() < r.Left || c->GetColumn() > r.Right) {
            ++i;
            continue;
        }
        size_t j = i;
        const bool joinable = c->Id == rid::Blank || c->Id == rid::Rk;
        if (joinable) {
            while (j + 1 < items.size() && items[j + 1]->Id == c->Id
                   && items[j + 1]->GetColumn() == items[j]->GetColumn() + 1 && items[j + 1]->GetColumn() <= r.Right)
                ++j;
        }
        if (j == i) {
            n += c->TotalSize();
            if (s) c->SaveToStream(*s);
            ++i;
            continue;
        }
        const int count = int(j - i + 1);
        const bool blank = c->Id == rid::Blank;
        const int size = blank ? 2 * count + 6 : 6 * count + 6;
        n += size + 4;
        if (s) {
            s->writeHeader(blank ? rid::MulBlank : rid::MulRk, quint16(size));
            s->writeWord(quint32(c->GetRow()));
            s->writeWord(quint32(c->GetColumn()));
            for (size_t k = i; k <= j; ++k) {
                s->writeWord(quint32(items[k]->GetXF()));
                if (!blank) s->writeCardinal(static_cast<const TRKRecord *>(&*items[k])->GetRK());
            }
            s->writeWord(quint32(items[j]->GetColumn()));
        }
        i = j + 1;
    }
    return n;
}
} // namespace

qint64 TCells::write(TStreamWriter *s, const TCellBlock &range, bool whole) const
{
    TCellBlock dim = whole ? CalcDimensions() : range;
    if (!whole && dim.Bottom > int(m_rows.size()) - 1) dim.Bottom = int(m_rows.size()) - 1;
    qint64 n = 18;
    if (s) {
        s->writeHeader(rid::Dimensions, 14);
        s->writeCardinal(quint32(whole ? dim.Top : range.Top));
        s->writeCardinal(quint32((whole ? dim.Bottom : range.Bottom) + 1));
        s->writeWord(quint32(whole ? dim.Left : range.Left));
        s->writeWord(quint32((whole ? dim.Right : range.Right) + 1));
        s->writeWord(0);
    }
    const TCellBlock cells = whole ? WholeSheet : range;
    for (int top = dim.Top; top <= dim.Bottom; top += 32) {
        const int bottom = std::min(dim.Bottom, top + 31);
        for (int row = top; row <= bottom; ++row) {
            TRowRecord *r = m_rows[size_t(row)].get();
            if (!r) {
                if (!whole && size_t(row) < m_cells.size() && !m_cells[size_t(row)].Items.empty())
                    raise(msg::MissingRow, QString::number(row));
                continue;
            }
            n += r->TotalSize();
            if (s) {
                if (whole) r->SaveToStream(*s);
                else r->SaveRangeToStream(*s, range.Left, range.Right);
            }
        }
        for (int row = top; row <= bottom; ++row) {
            if (inBand(row)) {
                std::vector<std::unique_ptr<TCellRecord>> owned;
                n += writeRowCells(bandRowCells(row, owned), s, cells);
            } else if (size_t(row) < m_cells.size()) {
                m_cells[size_t(row)].sort();
                n += writeRowCells(m_cells[size_t(row)].Items, s, cells);
            }
        }
    }
    return n;
}

void TCells::SaveRangeToStream(TStreamWriter &s, const TCellBlock &r, bool whole) const { write(&s, r, whole); }

qint64 TCells::TotalRangeSize(const TCellBlock &r, bool whole) const { return write(nullptr, r, whole); }

} // namespace xls
