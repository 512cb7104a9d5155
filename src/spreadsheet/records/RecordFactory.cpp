// Record classes by id, and the records that are read together.
#include "spreadsheet/records/RecordFactory.h"
#include "spreadsheet/XlsError.h"
#include "spreadsheet/records/ByteHelpers.h"
#include "spreadsheet/drawing/DrawingRecords.h"
#include "spreadsheet/formula/FormulaRecords.h"
#include "spreadsheet/records/CellRecords.h"
#include "spreadsheet/records/FormatRecords.h"
#include "spreadsheet/records/References.h"
#include "spreadsheet/records/SettingsRecords.h"
#include "spreadsheet/records/SheetRecords.h"
#include "spreadsheet/records/StringRecords.h"
#include "spreadsheet/sheet/HyperLinks.h"
#include "spreadsheet/sheet/Notes.h"

namespace xls {

// The least data each record class reads its fields from.
static int minimumSize(quint16 id)
{
    switch (id) {
    case rid::Window1: return 16;
    case rid::Window2: return 2;
    case rid::BoundSheet: return 8;
    case rid::Xf: return 20;
    case rid::Font: return 16;
    case rid::Format: return 5;
    case rid::Palette: return 2;
    case rid::SupBook: return 4;
    case rid::Obj: return 0;
    default: return 0;
    }
}

static RecordPtr build(quint16 id, QByteArray data)
{
    if (data.size() < minimumSize(id)) raise(msg::ErrorReadingRecords);
    if (id == rid::Palette && data.size() < 2 + 4 * GetWord(data, 0)) raise(msg::ErrorReadingRecords);
    switch (id) {
    case rid::Formula: return std::make_unique<TFormulaRecord>(id, std::move(data));
    case rid::Name: return std::make_unique<TNameRecord>(id, std::move(data));
    case rid::Note: return std::make_unique<TNoteRecord>(id, std::move(data));
    case rid::FilePass: raise(msg::PasswordProtected);
    case rid::Font: return std::make_unique<TFontRecord>(id, std::move(data));
    case rid::Window1: return std::make_unique<TWindow1Record>(id, std::move(data));
    case rid::Obj: return std::make_unique<TObjRecord>(id, std::move(data));
    case rid::BoundSheet: return std::make_unique<TBoundSheetRecord>(id, std::move(data));
    case rid::Palette: return std::make_unique<TPaletteRecord>(id, std::move(data));
    case rid::MulRk:
    case rid::MulBlank:
        if (data.size() < 6) raise(msg::InvalidRecordId, hex(id));
        return std::make_unique<TMultipleValueRecord>(id, std::move(data));
    case rid::Xct:
    case rid::Crn:
    case rid::DbCell:
    case rid::DrawingSelection:
    case rid::ExtSst:
    case rid::RecalcId:
    case rid::Index: return std::make_unique<TIgnoreRecord>(id, std::move(data));
    case rid::Xf: return std::make_unique<TXFRecord>(id, std::move(data));
    case rid::DrawingGroup: return std::make_unique<TDrawingGroupRecord>(id, std::move(data));
    case rid::Drawing: return std::make_unique<TDrawingRecord>(id, std::move(data));
    case rid::LabelSst: return std::make_unique<TLabelSSTRecord>(id, std::move(data));
    case rid::SupBook: return std::make_unique<TSupBookRecord>(id, std::move(data));
    case rid::HLink: return std::make_unique<THLinkRecord>(id, std::move(data));
    case rid::CodeName: return std::make_unique<TCodeNameRecord>(id, std::move(data));
    case rid::Blank: return std::make_unique<TBlankRecord>(id, std::move(data));
    case rid::Number:
        if (data.size() < 14) raise(msg::InvalidRecordId, hex(id));
        return std::make_unique<TNumberRecord>(id, std::move(data));
    case rid::Label: return std::make_unique<TLabelRecord>(id, std::move(data));
    case rid::BoolErr:
        if (data.size() < 8) raise(msg::InvalidRecordId, hex(id));
        return std::make_unique<TBoolErrRecord>(id, std::move(data));
    case rid::String: return std::make_unique<TStringRecord>(id, std::move(data));
    case rid::Row: return std::make_unique<TRowRecord>(id, std::move(data));
    case rid::Window2: return std::make_unique<TWindow2Record>(id, std::move(data));
    case rid::Rk:
        if (data.size() < 10) raise(msg::InvalidRecordId, hex(id));
        return std::make_unique<TRKRecord>(id, std::move(data));
    case rid::Format: return std::make_unique<TFormatRecord>(id, std::move(data));
    case rid::Bof: return std::make_unique<TBOFRecord>(id, std::move(data));
    case rid::Date1904:
    case rid::PrintGridLines: return std::make_unique<TFlagRecord>(id, std::move(data));
    case rid::Precision:
    case rid::BookBool:
    case rid::RefMode: return std::make_unique<TInvertedFlagRecord>(id, std::move(data));
    case rid::Pane: return std::make_unique<TPaneRecord>(id, std::move(data));
    case rid::Scl: return std::make_unique<TSCLRecord>(id, std::move(data));
    case rid::Guts: return std::make_unique<TGutsRecord>(id, std::move(data));
    case rid::WsBool: return std::make_unique<TWsBoolRecord>(id, std::move(data));
    case rid::Header:
    case rid::Footer: return std::make_unique<TPageHeaderFooterRecord>(id, std::move(data));
    case rid::LeftMargin:
    case rid::RightMargin:
    case rid::TopMargin:
    case rid::BottomMargin: return std::make_unique<TMarginRecord>(id, std::move(data));
    case rid::Setup: return std::make_unique<TSetupRecord>(id, std::move(data));
    case rid::Pls: return std::make_unique<TPlsRecord>(id, std::move(data));
    case rid::DefColWidth:
    case rid::StandardWidth:
    case rid::DefaultRowHeight: return std::make_unique<TDefaultSizeRecord>(id, std::move(data));
    default: return std::make_unique<TBaseRecord>(id, std::move(data));
    }
}

RecordPtr LoadRecord(TStreamReader &s, quint16 id, quint16 size)
{
    QByteArray data;
    if (!s.read(size, data)) raise(msg::ErrorReadingRecords);
    RecordPtr r = build(id, std::move(data));
    quint16 nextId, nextSize;
    if (!s.readHeader(nextId, nextSize)) return r;
    switch (nextId) {
    case rid::Continue: r->AddContinue(LoadRecord(s, nextId, nextSize)); break;
    case rid::Array:
    case rid::Table: {
        auto *f = dynamic_cast<TFormulaRecord *>(r.get());
        if (!f) raise(msg::ErrorReadingRecords);
        RecordPtr next = LoadRecord(s, nextId, nextSize);
        if (nextId == rid::Array) f->SetArrayRecord(std::move(next));
        else f->SetTableRecord(std::move(next));
        break;
    }
    case rid::HLinkTooltip: {
        auto *h = dynamic_cast<THLinkRecord *>(r.get());
        if (!h) raise(msg::ErrorReadingRecords);
        h->SetScreenTip(LoadRecord(s, nextId, nextSize));
        break;
    }
    case rid::String:
        if (id != rid::Formula && id != rid::ShrFmla && id != rid::Array && id != rid::Table)
            raise(msg::ErrorReadingRecords);
        s.stepBack(4);
        break;
    default: s.stepBack(4);
    }
    return r;
}

RecordPtr ReadNextRecord(TStreamReader &s)
{
    quint16 id, size;
    if (!s.readHeader(id, size)) raise(msg::ErrorReadingRecords);
    return LoadRecord(s, id, size);
}

} // namespace xls
