// Loading the workbook stream section by section and saving it with the
// sheets placed by their computed sizes.
#include "spreadsheet/book/Workbook.h"
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/XlsError.h"

namespace xls {

// Builds the workbook from its stream and turns it back into one. Loading reads one BOF at a time
// and lets its type choose the section object that takes over the reader; every sheet gets the
// globals' pointer and string table, so the globals must outlive the sheets. Saving goes over the
// same sections twice: their sizes are added up into stream positions, then the bytes are written
// and each section is held to its size.
TWorkbook::TWorkbook() : m_globals(std::make_unique<TWorkbookGlobals>()) {}

// Sheets go first: their text cells hold references into the globals' table.
TWorkbook::~TWorkbook() { m_sheets.clear(); }

void TWorkbook::clear()
{
    m_sheets.clear();
    m_globals->Clear();
}

void TWorkbook::LoadFromStream(const QByteArray &stream)
{
    clear();
    TStreamReader s(stream);
    for (;;) {
        quint16 id, size;
        // The loop ends without error at the end of the stream or at a record id of 0.
        if (!s.readHeader(id, size) || id == 0) break;
        RecordPtr r = LoadRecord(s, id, size);
        // An Eof between two sections is passed over; any other record there except a BOF is
        // refused.
        if (r->Id == rid::Eof) continue;
        if (r->Id != rid::Bof) raise(msg::ErrorReadingRecords);
        std::unique_ptr<TBOFRecord> bof(static_cast<TBOFRecord *>(r.release()));
        switch (bof->GetBOFType()) {
        case TBOFRecord::Globals: m_globals->LoadFromStream(s, std::move(bof), &m_globals->SST()); break;
        case TBOFRecord::Worksheet:
            m_sheets.push_back(std::make_unique<TWorkSheet>(m_globals.get()));
            m_sheets.back()->LoadFromStream(s, std::move(bof), &m_globals->SST());
            break;
        case TBOFRecord::Chart:
            m_sheets.push_back(std::make_unique<TWbChart>(m_globals.get()));
            m_sheets.back()->LoadFromStream(s, std::move(bof), &m_globals->SST());
            break;
        default:
            m_sheets.push_back(std::make_unique<TWbUnsupportedSheet>(m_globals.get()));
            m_sheets.back()->LoadFromStream(s, std::move(bof), &m_globals->SST());
        }
    }
    if (!m_globals->Bof) raise(msg::ErrorReadingRecords);
}

QByteArray TWorkbook::SaveToStream()
{
    // Unused strings and pictures go before any size is taken, because both clean-ups can change
    // what TotalSize counts.
    m_globals->SST().DeleteUnreferenced();
    // Pictures no shape uses any more leave the store.
    const std::vector<int> dropped = m_globals->DrawingGroup().DropReleasedBlips();
    for (int i = 0; i < SheetCount(); ++i)
        if (auto *w = dynamic_cast<TWorkSheet *>(m_sheets[size_t(i)].get())) w->Drawing.RenumberBlips(dropped);
    if (m_globals->GetSheetCount() != SheetCount()) raise(msg::ErrorReadingRecords);
    std::vector<qint64> sizes;
    qint64 offset = m_globals->TotalSize();
    const qint64 globalsSize = offset;
    for (int i = 0; i < SheetCount(); ++i) {
        // With globals of 1000 bytes and sheets of 300 and 500, the positions are 1000 and 1300,
        // and offset ends at the full 1800.
        m_globals->SetSheetStreamPosition(i, quint32(offset));
        sizes.push_back(m_sheets[size_t(i)]->TotalSize());
        offset += sizes.back();
    }
    int firstVisible = -1;
    // Running backwards leaves the lowest visible index in firstVisible; a hidden sheet that is
    // still selected stops the save.
    for (int i = SheetCount() - 1; i >= 0; --i) {
        if (m_globals->GetSheetVisible(i) == 0) firstVisible = i;
        else if (m_sheets[size_t(i)]->GetSelected()) raise(msg::SelectVisibleSheet);
    }
    if (firstVisible < 0) raise(msg::NoVisibleSheets);
    m_globals->SetFirstSheetVisible(firstVisible);

    // A section that writes other than it counted would misplace every
    // sheet behind it: refuse rather than write a damaged file.
    TStreamWriter s;
    s.reserve(offset);
    m_globals->SaveToStream(s);
    if (s.position() != globalsSize) raise(msg::LogicalError);
    for (int i = 0; i < SheetCount(); ++i) {
        const qint64 start = s.position();
        m_sheets[size_t(i)]->SaveToStream(s);
        if (s.position() - start != sizes[size_t(i)]) raise(msg::LogicalError);
    }
    return s.take();
}

QByteArray TWorkbook::SaveRangeToStream(int sheet, const TCellBlock &block)
{
    TWorkSheet *w = GetWorkSheet(sheet);
    // The sheet follows the globals directly, so its position is simply their size.
    const qint64 globalsSize = m_globals->TotalSize();
    m_globals->SetSheetStreamPosition(sheet, quint32(globalsSize));
    const qint64 sheetSize = w->TotalRangeSize(block);
    TStreamWriter s;
    s.reserve(globalsSize + sheetSize);
    m_globals->SaveToStream(s);
    w->SaveRangeToStream(s, block);
    if (s.position() != globalsSize + sheetSize) raise(msg::LogicalError);
    return s.take();
}

void TWorkbook::SetActiveSheet(int sheet)
{
    // Every sheet is deselected first, so exactly one ends up selected. The index is not checked
    // here; the caller passes a valid one.
    for (auto &s : m_sheets) s->SetSelected(false);
    m_globals->SetActiveSheet(sheet);
    m_sheets[size_t(sheet)]->SetSelected(true);
}

bool TWorkbook::IsWorkSheet(int sheet) const
{
    // An index out of range gives false, not an error.
    return sheet >= 0 && sheet < SheetCount() && dynamic_cast<TWorkSheet *>(m_sheets[size_t(sheet)].get());
}

TWorkSheet *TWorkbook::GetWorkSheet(int sheet) const
{
    if (sheet < 0 || sheet >= SheetCount()) raise(msg::SheetNumberInvalid, sheet, 0, SheetCount() - 1);
    auto *w = dynamic_cast<TWorkSheet *>(m_sheets[size_t(sheet)].get());
    if (!w) raise(msg::LogicalError);
    return w;
}

} // namespace xls
