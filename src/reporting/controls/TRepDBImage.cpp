// The data picture control: field lookup around a run, decoding the
// field's bytes and drawing them like a stored picture.
#include "reporting/controls/TRepDBImage.h"
#include "reporting/controls/TRepShape.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/JpegDecoder.h"
#include "platform/canvas/ScreenInfo.h"
#include "reporting/export/TRepExportFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/page/TRepPrinter.h"
#include <cmath>

namespace rep {

namespace {

// dBASE has no binary column; a memo is the blob of a table.
bool isBlobType(char type) { return type == 'M' || type == 'B' || type == 'G'; }

} // namespace

TRepDBImage::TRepDBImage()
{
    Transparent = false;
    Size.SwitchToPixels();
    Size.SetMeasure(TRepPrintableSize::Width, 105);
    Size.SetMeasure(TRepPrintableSize::Height, 105);
    Size.RestoreUnits();
}

TRepDBImage::FieldPicture TRepDBImage::DecodePicture(const QByteArray &bytes)
{
    FieldPicture pic;
    pic.bytes = bytes;
    if (bytes.isEmpty()) return pic;
    if (bytes.startsWith("\xFF\xD8")) {
        try {
            pic.image = canvas::JpegDecoder::decode(bytes);
            pic.jpeg = !pic.image.isNull();
        } catch (const canvas::JpegError &) {
            pic.image = QImage();
        }
    } else {
        pic.image = QImage::fromData(bytes);
    }
    return pic;
}

TRepDBImage::FieldPicture TRepDBImage::ReadFieldPicture() const
{
    if (m_fieldIndex < 0 || !m_blob || !DataSet || !DataSet->Active() || DataSet->IsEmpty()
        || m_fieldIndex >= DataSet->FieldCount())
        return {};
    try {
        // The engine gives a memo as text; its code points are the bytes.
        const db::Value v = DataSet->Fields(m_fieldIndex).AsValue();
        if (v.type != db::ValueType::Text) return {};
        return DecodePicture(v.text.toLatin1());
    } catch (...) {
        return {};
    }
}

void TRepDBImage::PreparePrint(TRepPrinter *printer)
{
    TRepPrintable::PreparePrint(printer);
    m_fieldIndex = -1;
    m_blob = false;
    if (!DataSet) return;
    if (db::TField *f = DataSet->FindField(m_dataField)) {
        m_fieldIndex = f->Index();
        m_blob = isBlobType(f->Def().type);
    }
}

void TRepDBImage::UnpreparePrint()
{
    m_fieldIndex = -1;
    m_blob = false;
    TRepPrintable::UnpreparePrint();
}

long double TRepDBImage::NeededHeight() const
{
    if (HasField() && m_blob) return ReadFieldPicture().image.height();
    return PixelHeight();
}

void TRepDBImage::PrintAt(long double x, long double y)
{
    TRepPrinter *p = Printer();
    if (!p || !IsActive()) return;
    const PicturePlace at = ExportAndPlacePicture(*this, *p, x, y);
    if (at.canvas && HasField() && m_blob) {
        at.canvas->setBrush({Color, canvas::BrushStyle::Solid});
        const FieldPicture pic = ReadFieldPicture();
        if (Stretch && pic.image.isNull()) at.canvas->fillRect(at.rect);
        else if (!pic.image.isNull())
            DrawControlPicture(*p, at.rect, Width(), Height(), pic.image, pic.jpeg ? pic.bytes : QByteArray(), Stretch,
                               Center);
    }
    TRepPrintable::PrintAt(x, y);
}

} // namespace rep
