// Loading the globals into their lists and writing them in save order.
#include "spreadsheet/book/WorkbookGlobals.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/records/ByteHelpers.h"
#include <algorithm>

namespace xls {

void TWorkbookGlobals::Clear()
{
    TBaseSection::Clear();
    m_sst.Clear();
    m_references.Clear();
    m_boundSheets.Clear();
    m_sheetNames.Clear();
    m_other.Clear();
    m_names.Clear();
    m_drawingGroup.Clear();
    m_window1 = nullptr;
    m_xf.Clear();
    m_fonts.Clear();
    m_formats.Clear();
    m_palette = nullptr;
    m_palettePos = 0;
    m_hasMacros = false;
    m_codeName.clear();
}

void TWorkbookGlobals::addBoundSheet(RecordPtr r)
{
    const QString name = static_cast<TBoundSheetRecord *>(r.get())->GetSheetName();
    m_sheetNames.Add(name);
    m_boundSheets.Add(std::move(r));
}

void TWorkbookGlobals::LoadFromStream(TStreamReader &s, std::unique_ptr<TBOFRecord> bof, TSST *)
{
    Clear();
    for (;;) {
        RecordPtr r = ReadNextRecord(s);
        const quint16 id = r->Id;
        if (id == rid::Xf && m_xf.Count() == 0) m_other.Add(std::make_unique<TSubListRecord>(&m_xf));
        if (id == rid::Font && m_fonts.Count() == 0) m_other.Add(std::make_unique<TSubListRecord>(&m_fonts));
        if (id == rid::Format && m_formats.Count() == 0) m_other.Add(std::make_unique<TSubListRecord>(&m_formats));
        if (id == rid::Xf || id == rid::Style) m_palettePos = m_other.Count();
        if (id == rid::ObProj) m_hasMacros = true;
        if (id == rid::CodeName) m_codeName = static_cast<TCodeNameRecord *>(r.get())->GetCodeName();
        if (id == rid::Bof) raise(msg::ErrorReadingRecords);

        if (dynamic_cast<TIgnoreRecord *>(r.get())) continue;
        switch (id) {
        case rid::BoundSheet: addBoundSheet(std::move(r)); break;
        case rid::Name: m_names.Add(std::move(r)); break;
        case rid::Xf: m_xf.Add(std::move(r)); break;
        case rid::Font: m_fonts.Add(std::move(r)); break;
        case rid::Format: m_formats.Add(std::move(r)); break;
        case rid::Eof: Eof = std::move(r); break;
        case rid::Sst: m_sst.LoadFromRecord(*r); break;
        case rid::SupBook:
            m_references.AddSupBook(std::unique_ptr<TSupBookRecord>(static_cast<TSupBookRecord *>(r.release())));
            break;
        case rid::ExternName:
        case rid::ExternName2: m_references.AddExternName(std::move(r)); break;
        case rid::ExternSheet: m_references.AddExternSheet(*r); break;
        case rid::DrawingGroup: m_drawingGroup.Add(std::move(r)); break;
        default:
            if (id == rid::Palette) m_palette = r.get();
            if (id == rid::Window1) m_window1 = static_cast<TWindow1Record *>(r.get());
            m_other.Add(std::move(r));
        }
        if (Eof) break;
    }
    Bof = std::move(bof);
}

void TWorkbookGlobals::SaveToStream(TStreamWriter &s) const
{
    checkLoaded();
    Bof->SaveToStream(s);
    m_other.SaveToStream(s);
    m_boundSheets.SaveToStream(s);
    m_references.SaveToStream(s);
    m_names.SaveToStream(s);
    m_drawingGroup.SaveToStream(s);
    const_cast<TSST &>(m_sst).SaveToStream(s);
    Eof->SaveToStream(s);
}

qint64 TWorkbookGlobals::TotalSize() const
{
    return TBaseSection::TotalSize() + m_other.TotalSize() + m_sst.TotalSize() + m_references.TotalSize()
           + m_boundSheets.TotalSize() + m_names.TotalSize() + m_drawingGroup.TotalSize() + m_xf.TotalSize()
           + m_fonts.TotalSize() + m_formats.TotalSize();
}

static void checkIndex(int index, int count)
{
    if (index < 0 || index >= count) raise(msg::SheetNumberInvalid, index, 0, count - 1);
}

QString TWorkbookGlobals::GetSheetName(int index) const
{
    checkIndex(index, GetSheetCount());
    return static_cast<TBoundSheetRecord *>(m_boundSheets[index])->GetSheetName();
}

int TWorkbookGlobals::GetSheetVisible(int index) const
{
    checkIndex(index, GetSheetCount());
    return static_cast<TBoundSheetRecord *>(m_boundSheets[index])->GetVisibility();
}

void TWorkbookGlobals::SetSheetStreamPosition(int index, quint32 offset)
{
    checkIndex(index, GetSheetCount());
    static_cast<TBoundSheetRecord *>(m_boundSheets[index])->SetStreamPosition(offset);
}

int TWorkbookGlobals::GetActiveSheet() const { return m_window1 ? m_window1->GetActiveSheet() : 0; }

void TWorkbookGlobals::SetActiveSheet(int index)
{
    if (m_window1) m_window1->SetActiveSheet(index);
}

void TWorkbookGlobals::SetFirstSheetVisible(int index)
{
    if (m_window1) m_window1->SetFirstSheetVisible(index);
}

void TWorkbookGlobals::SetSheetVisible(int index, int visibility)
{
    checkIndex(index, GetSheetCount());
    QByteArray &d = m_boundSheets[index]->Data;
    SetWord(d, 4, (GetWord(d, 4) & ~3u) | quint32(visibility == 1 ? 1 : visibility == 2 ? 2 : 0));
}

int TWorkbookGlobals::GetSheetOptionFlags(int index) const
{
    checkIndex(index, GetSheetCount());
    return static_cast<TBoundSheetRecord *>(m_boundSheets[index])->GetOptionFlags();
}

void TWorkbookGlobals::SetSheetName(int index, const QString &name)
{
    checkIndex(index, GetSheetCount());
    auto *r = static_cast<TBoundSheetRecord *>(m_boundSheets[index]);
    const QString clean = ByteStringToWide(TSheetNameList::CleanName(WideToByteString(name)));
    const QString old = r->GetSheetName();
    if (clean == old) return;
    m_sheetNames.Rename(old, clean);
    RecordPtr renamed = TBoundSheetRecord::CreateFromName(quint16(r->GetOptionFlags()), clean);
    m_boundSheets.Delete(index);
    m_boundSheets.Insert(index, std::move(renamed));
}

// The 1-based sheet word of a NAME (0 for a workbook-wide name).
static int nameSheetWord(const TBaseRecord &r) { return r.Data.size() >= 10 ? GetWord(r.Data, 8) : 0; }

void TWorkbookGlobals::InsertSheets(int copied, int before, quint16 options, const QString &stem, int count)
{
    for (int k = 0; k < count; ++k) {
        const QString name = m_sheetNames.AddUnique(stem);
        m_boundSheets.Insert(before, TBoundSheetRecord::CreateFromName(options, name));
    }
    m_references.InsertSheets(before, count);
    const qsizetype loaded = m_names.Count();
    for (qsizetype i = 0; i < loaded; ++i) {
        QByteArray &d = m_names[i]->Data;
        const int sheet = nameSheetWord(*m_names[i]) - 1;
        if (sheet >= before) SetWord(d, 8, quint32(sheet + count + 1));
    }
    if (copied < 0) return;
    // New names go last, so that the indexes formulas hold stay right.
    for (qsizetype i = 0; i < loaded; ++i) {
        if (nameSheetWord(*m_names[i]) - 1 != copied) continue;
        for (int k = 0; k < count; ++k) {
            RecordPtr c = m_names[i]->Clone();
            SetWord(c->Data, 8, quint32(before + k + 1));
            m_names.Add(std::move(c));
        }
    }
}

void TWorkbookGlobals::DeleteSheets(int first, int count)
{
    if (m_hasMacros) raise(msg::CantDeleteMacroSheet);
    count = std::min(count, GetSheetCount() - first);
    if (count <= 0) return;
    for (int k = 0; k < count; ++k) {
        m_sheetNames.Delete(static_cast<TBoundSheetRecord *>(m_boundSheets[first])->GetSheetName());
        m_boundSheets.Delete(first);
    }
    m_references.InsertSheets(first, -count);
    for (qsizetype i = m_names.Count() - 1; i >= 0; --i) {
        const int sheet = nameSheetWord(*m_names[i]) - 1;
        if (sheet < first) continue;
        if (sheet < first + count) m_names.Delete(i);
        else SetWord(m_names[i]->Data, 8, quint32(sheet - count + 1));
    }
}

quint32 TWorkbookGlobals::GetColorPalette(int entry) const
{
    return m_palette ? static_cast<TPaletteRecord *>(m_palette)->GetColor(entry) : GetDefaultColor(entry);
}

void TWorkbookGlobals::SetColorPalette(int entry, quint32 color)
{
    if (!m_palette) {
        RecordPtr p = TPaletteRecord::CreateDefault();
        m_palette = p.get();
        m_other.Insert(std::min(m_palettePos, m_other.Count()), std::move(p));
    }
    static_cast<TPaletteRecord *>(m_palette)->SetColor(entry, color);
}

TBaseRecord *TWorkbookGlobals::FindRecord(quint16 id) const
{
    for (qsizetype i = 0; i < m_other.Count(); ++i)
        if (m_other[i] && m_other[i]->Id == id) return m_other[i];
    return nullptr;
}

} // namespace xls
