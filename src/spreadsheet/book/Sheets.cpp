// Reading sheets into their structures and writing them in save order.
#include "spreadsheet/book/Sheets.h"
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/XlsError.h"

namespace xls {

TSheet::TSheet(const TSheet &other)
    : TBaseSection(other), OriginalDimensions(other.OriginalDimensions), m_globals(other.m_globals)
{
}

void TSheet::Clear()
{
    TBaseSection::Clear();
    m_codeName.reset();
}

qint64 TSheet::TotalSize() const { return TBaseSection::TotalSize() + (m_codeName ? m_codeName->TotalSize() : 0); }

bool TSheet::GetSelected() const
{
    const TWindow2Record *w = window2();
    return w && w->IsSelected();
}

void TSheet::SetSelected(bool on)
{
    if (TWindow2Record *w = window2()) w->SetSelected(on);
}

QString TSheet::GetCodeName() const
{
    return m_codeName ? static_cast<TCodeNameRecord *>(m_codeName.get())->GetCodeName() : QString();
}

void TSheet::saveTail(TStreamWriter &s) const
{
    if (m_codeName) m_codeName->SaveToStream(s);
    Eof->SaveToStream(s);
}

static TWindow2Record *findWindow2(const TBaseRecordList &list)
{
    for (qsizetype i = 0; i < list.Count(); ++i)
        if (list[i] && list[i]->Id == rid::Window2) return static_cast<TWindow2Record *>(list[i]);
    return nullptr;
}

TWorkSheet::TWorkSheet(TWorkbookGlobals *globals)
    : TSheet(globals), Cells(globals ? &globals->SST() : nullptr, &ColInfo)
{
}

TWorkSheet::TWorkSheet(const TWorkSheet &other)
    : TSheet(other), Cells(other.m_globals ? &other.m_globals->SST() : nullptr, &ColInfo),
      DefaultRowHeight(other.DefaultRowHeight), DefaultColWidth(other.DefaultColWidth)
{
    Cells.CopyFrom(other.Cells);
    ColInfo.CopyFrom(other.ColInfo);
    Ranges.CopyFrom(other.Ranges);
    HyperLinks.CopyFrom(other.HyperLinks);
    Notes.CopyFrom(other.Notes);
    HPageBreaks.CopyFrom(other.HPageBreaks);
    VPageBreaks.CopyFrom(other.VPageBreaks);
    Drawing.CopyFrom(other.Drawing);
    HeadRecords.CopyFrom(other.HeadRecords);
    TailRecords.CopyFrom(other.TailRecords);
}

TWindow2Record *TWorkSheet::window2() const { return findWindow2(TailRecords); }

void TWorkSheet::Clear()
{
    TSheet::Clear();
    Cells.Clear();
    ColInfo.Clear();
    Ranges.Clear();
    HyperLinks.Clear();
    Notes.Clear();
    HPageBreaks.Clear();
    VPageBreaks.Clear();
    Drawing.Clear();
    HeadRecords.Clear();
    TailRecords.Clear();
    DefaultRowHeight = 255;
    DefaultColWidth = 2930;
}

template <class T>
static std::unique_ptr<T> cast(RecordPtr r)
{
    return std::unique_ptr<T>(static_cast<T *>(r.release()));
}

void TWorkSheet::LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst)
{
    Clear();
    TBaseRecordList *current = &HeadRecords;
    TFormulaRecord *lastFormula = nullptr;
    int defColWidth = 8;
    bool standardApplied = false;
    while (!Eof) {
        RecordPtr r = ReadNextRecord(s);
        const quint16 id = r->Id;
        if (id == rid::Window2) current = &TailRecords;
        if (id == rid::Formula) lastFormula = static_cast<TFormulaRecord *>(r.get());
        if (id == rid::DefColWidth && r->Data.size() >= 2) {
            const int v = GetWord(r->Data, 0);
            if (!(standardApplied && v == 8)) DefaultColWidth = v * 293;
            defColWidth = v;
        }
        if (id == rid::StandardWidth && r->Data.size() >= 2 && defColWidth == 8) {
            DefaultColWidth = GetWord(r->Data, 0);
            standardApplied = true;
        }
        if (id == rid::DefaultRowHeight && r->Data.size() >= 4) DefaultRowHeight = GetWord(r->Data, 2);
        if (id == rid::LabelSst) static_cast<TLabelSSTRecord *>(r.get())->AttachToSST(sst);
        if (dynamic_cast<TIgnoreRecord *>(r.get())) continue;

        switch (id) {
        case rid::Bof: raise(msg::ErrorReadingRecords);
        case rid::Drawing:
        case rid::Txo: Drawing.Add(std::move(r)); break;
        case rid::Obj: {
            const bool chart = static_cast<TObjRecord *>(r.get())->ObjType() == 5;
            Drawing.Add(std::move(r));
            if (chart) {
                RecordPtr b = ReadNextRecord(s);
                if (b->Id != rid::Bof) raise(msg::ErrorReadingRecords);
                auto c = std::make_unique<TWbChart>(m_globals);
                c->LoadFromStream(s, cast<TBOFRecord>(std::move(b)), sst);
                Drawing.AddChart(std::move(c));
            }
            break;
        }
        case rid::Dimensions: OriginalDimensions = r->Data; break;
        case rid::Note: Notes.Add(cast<TNoteRecord>(std::move(r))); break;
        case rid::ColInfo: ColInfo.AddRecord(*r); break;
        case rid::Blank:
        case rid::Number:
        case rid::Rk:
        case rid::BoolErr:
        case rid::LabelSst:
        case rid::Label:
        case rid::Formula: Cells.AddCell(cast<TCellRecord>(std::move(r))); break;
        case rid::MulBlank:
        case rid::MulRk: Cells.AddMultipleCells(*static_cast<TMultipleValueRecord *>(r.get())); break;
        case rid::Row: Cells.AddRow(cast<TRowRecord>(std::move(r))); break;
        case rid::CondFmt: {
            auto cf = std::make_unique<TCondFmt>();
            cf->LoadFromRecord(*r);
            for (int i = 0; i < cf->CFCount(); ++i) {
                RecordPtr rule = ReadNextRecord(s);
                if (rule->Id != rid::Cf) raise(msg::InvalidCondFmt);
                cf->AddCF(std::move(rule));
            }
            Ranges.Add(std::move(cf));
            break;
        }
        case rid::MergedCells: {
            auto m = std::make_unique<TMergedCells>();
            m->LoadFromRecord(*r);
            Ranges.Add(std::move(m));
            break;
        }
        case rid::HLink: HyperLinks.Add(cast<THLinkRecord>(std::move(r))); break;
        case rid::ShrFmla:
            if (!lastFormula) raise(msg::ErrorReadingRecords);
            lastFormula->SetSharedRecord(std::move(r));
            break;
        case rid::HPageBreaks: HPageBreaks.AddRecord(*r); break;
        case rid::VPageBreaks: VPageBreaks.AddRecord(*r); break;
        case rid::String:
            if (!lastFormula) raise(msg::ErrorReadingRecords);
            lastFormula->SetStringRecord(std::move(r));
            break;
        case rid::Array:
            if (!lastFormula) raise(msg::ErrorReadingRecords);
            lastFormula->SetArrayRecord(std::move(r));
            break;
        case rid::Eof: Eof = std::move(r); break;
        case rid::CodeName: m_codeName = std::move(r); break;
        default: current->Add(std::move(r));
        }
    }
    Cells.FixRows();
    Bof = std::move(bof);
}

qint64 TWorkSheet::TotalSize() const
{
    return TSheet::TotalSize() + HeadRecords.TotalSize() + HPageBreaks.TotalSize() + VPageBreaks.TotalSize()
           + ColInfo.TotalSize() + Cells.TotalSize() + Drawing.TotalSize() + Notes.TotalRangeSize(WholeSheet)
           + TailRecords.TotalSize() + Ranges.TotalSize() + HyperLinks.TotalSize();
}

void TWorkSheet::SaveToStream(TStreamWriter &s) const
{
    checkLoaded();
    Bof->SaveToStream(s);
    HeadRecords.SaveToStream(s);
    HPageBreaks.SaveToStream(s);
    VPageBreaks.SaveToStream(s);
    ColInfo.SaveToStream(s);
    Cells.SaveToStream(s);
    Drawing.SaveToStream(s);
    Notes.SaveRangeToStream(s, WholeSheet);
    TailRecords.SaveToStream(s);
    Ranges.SaveToStream(s);
    HyperLinks.SaveToStream(s);
    saveTail(s);
}

qint64 TWorkSheet::TotalRangeSize(const TCellBlock &b) const
{
    return TSheet::TotalSize() + HeadRecords.TotalSize() + HPageBreaks.TotalRangeSize(b) + VPageBreaks.TotalRangeSize(b)
           + ColInfo.TotalRangeSize(b) + Cells.TotalRangeSize(b) + Notes.TotalRangeSize(b) + TailRecords.TotalSize()
           + Ranges.TotalRangeSize(b) + HyperLinks.TotalRangeSize(b);
}

void TWorkSheet::SaveRangeToStream(TStreamWriter &s, const TCellBlock &b) const
{
    checkLoaded();
    Bof->SaveToStream(s);
    HeadRecords.SaveToStream(s);
    HPageBreaks.SaveRangeToStream(s, b);
    VPageBreaks.SaveRangeToStream(s, b);
    ColInfo.SaveRangeToStream(s, b);
    Cells.SaveRangeToStream(s, b);
    Notes.SaveRangeToStream(s, b);
    TailRecords.SaveToStream(s);
    Ranges.SaveRangeToStream(s, b);
    HyperLinks.SaveRangeToStream(s, b);
    saveTail(s);
}

TWbChart::TWbChart(const TWbChart &other) : TSheet(other) { Records.CopyFrom(other.Records); }

TWindow2Record *TWbChart::window2() const { return findWindow2(Records); }

void TWbChart::Clear()
{
    TSheet::Clear();
    Records.Clear();
}

qint64 TWbChart::TotalSize() const { return TSheet::TotalSize() + Records.TotalSize(); }

void TWbChart::LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst)
{
    Clear();
    int depth = 0; // nested BOF blocks are kept with the chart's records
    while (!Eof) {
        RecordPtr r = ReadNextRecord(s);
        if (r->Id == rid::LabelSst) static_cast<TLabelSSTRecord *>(r.get())->AttachToSST(sst);
        if (dynamic_cast<TIgnoreRecord *>(r.get())) continue;
        if (r->Id == rid::Bof) {
            ++depth;
        } else if (r->Id == rid::Eof) {
            if (depth == 0) {
                Eof = std::move(r);
                break;
            }
            --depth;
        } else if (r->Id == rid::CodeName && depth == 0) {
            m_codeName = std::move(r);
            continue;
        }
        Records.Add(std::move(r));
    }
    Bof = std::move(bof);
}

void TWbChart::SaveToStream(TStreamWriter &s) const
{
    checkLoaded();
    Bof->SaveToStream(s);
    Records.SaveToStream(s);
    saveTail(s);
}

void TWbUnsupportedSheet::LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *sst)
{
    Clear();
    while (!Eof) {
        RecordPtr r = ReadNextRecord(s);
        if (r->Id == rid::Bof) raise(msg::ErrorReadingRecords);
        if (r->Id == rid::LabelSst) static_cast<TLabelSSTRecord *>(r.get())->AttachToSST(sst);
        if (dynamic_cast<TIgnoreRecord *>(r.get())) continue;
        if (r->Id == rid::Eof) Eof = std::move(r);
        else if (r->Id == rid::CodeName) m_codeName = std::move(r);
        else Records.Add(std::move(r));
    }
    Bof = std::move(bof);
}

} // namespace xls
