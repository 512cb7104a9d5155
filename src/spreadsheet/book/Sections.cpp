// Section bounds shared by the globals and the sheets.
#include "spreadsheet/book/Sections.h"
#include "spreadsheet/XlsError.h"

namespace xls {

TBaseSection::TBaseSection(const TBaseSection &other)
    : Bof(other.Bof ? static_cast<TBOFRecord *>(other.Bof->DoClone()) : nullptr),
      Eof(other.Eof ? other.Eof->Clone() : nullptr)
{
}

void TBaseSection::Clear()
{
    Bof.reset();
    Eof.reset();
}

qint64 TBaseSection::TotalSize() const { return (Bof ? Bof->TotalSize() : 0) + (Eof ? Eof->TotalSize() : 0); }

void TBaseSection::checkLoaded() const
{
    if (!Bof || !Eof) raise(msg::SectionNotLoaded);
}

} // namespace xls
