// The data picture control: the picture of each record's memo field on the
// recorded pages and in a PDF, nothing for an empty field, bytes that are
// no picture or a picture beyond the reader's limits, and a destroyed
// dataset forgotten.
#include "ReportTestSupport.h"
#include "platform/canvas/JpegDecoder.h"
#include "reporting/controls/TRepDBImage.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "support/JpegFrames.h"
#include "support/MemDataSet.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rep;
using namespace reptest;
using testsupport::MemDataSet;

namespace {

QByteArray encoded(const char *format, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

db::Value bytesValue(const QByteArray &b) { return b.isEmpty() ? db::Value::null() : T(QString::fromLatin1(b)); }

struct PictureReport {
    std::unique_ptr<MemDataSet> data;
    TReport report;
    TRepDBImage *image;
    explicit PictureReport(const std::vector<QByteArray> &pictures)
    {
        std::vector<std::vector<db::Value>> rows;
        for (const QByteArray &p : pictures) rows.push_back({bytesValue(p)});
        data = std::make_unique<MemDataSet>(QVector<db::FieldDef>{{"POZA", 'M', 10, 0}}, rows);
        report.ShowProgress = false;
        report.SetTextMeasurer(std::make_shared<FixedMeasurer>());
        report.SetDataSet(data.get());
        auto *band = report.AddNewBand(TRepBandType::rbDetail);
        band->SetHeight(300);
        image = band->Add<TRepDBImage>();
        image->SetBounds(100, 0, 254, 254); // 96 x 96 pixels
        image->DataSet = data.get();
        image->SetDataField("poza");
        image->Color = 0xff00ff00;
    }
    std::vector<canvas::Command> pictureCommands(canvas::Op op = canvas::Op::Picture)
    {
        std::vector<canvas::Command> out;
        for (int p = 1; p <= report.ReportPrinter()->PageCount(); ++p) {
            // The page is held here: the loop would outlive a temporary one.
            const std::unique_ptr<canvas::Page> page = report.ReportPrinter()->GetPageMetafile(p);
            for (const canvas::Command &c : page->commands)
                if (c.op == op) out.push_back(c);
        }
        return out;
    }
};

} // namespace

TEST(DBImage, EachRecordPrintsThePictureOfItsField)
{
    EXPECT_TRUE(TRepDBImage().Center);
    EXPECT_FALSE(TRepDBImage().Stretch);
    const QByteArray jpeg = encoded("JPG", 48, 24), png = encoded("PNG", 20, 30);
    PictureReport r({jpeg, {}, png, QByteArray("not a picture \xFF\xD8 at all")});
    r.report.Prepare();
    const auto pics = r.pictureCommands();
    ASSERT_EQ(pics.size(), 2u);
    // JPEG bytes go to the page as they are, centred at their natural size.
    EXPECT_EQ(pics[0].at(4), int(canvas::PictureKind::Jpeg));
    EXPECT_EQ(pics[0].data, jpeg);
    EXPECT_EQ(pics[0].at(2) - pics[0].at(0), 48);
    EXPECT_EQ(pics[0].at(3) - pics[0].at(1), 24);
    EXPECT_EQ(pics[1].at(4), int(canvas::PictureKind::Png));
    EXPECT_EQ(pics[1].at(2) - pics[1].at(0), 20);
    // Both centred in the same 96-pixel control.
    EXPECT_EQ(pics[1].at(0) - pics[0].at(0), (96 - 20) / 2 - (96 - 48) / 2);
    EXPECT_TRUE(r.pictureCommands(canvas::Op::FillRect).empty());
    // The field is held only during the run.
    EXPECT_FALSE(r.image->HasField());
}

// A picture of a table whose frame header claims 65,500 x 65,500 pixels is
// refused before it is allocated: the record prints without it, the next
// one with its own. A picture control is refused the same picture with the
// reader's error.
TEST(DBImage, APictureBeyondTheReadersLimitsIsLeftOut)
{
    const QByteArray png = encoded("PNG", 20, 30);
    PictureReport r({testsupport::withFrameSize(encoded("JPG", 48, 24), 65500, 65500), png});
    r.report.Prepare();
    const auto pics = r.pictureCommands();
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].data, png);
    EXPECT_TRUE(
        TRepDBImage::DecodePicture(testsupport::withFrameSize(encoded("JPG", 48, 24), 16385, 24)).image.isNull());
    EXPECT_EQ(TRepDBImage::DecodePicture(testsupport::withFrameSize(encoded("JPG", 48, 24), 48, 24)).image.size(),
              QSize(48, 24));
    TRepImage control;
    EXPECT_THROW(control.SetJpeg(testsupport::withFrameSize(encoded("JPG", 48, 24), 65500, 65500)), canvas::JpegError);
}

TEST(DBImage, StretchedPictureFillsTheControlAndAnEmptyFieldItsColour)
{
    PictureReport r({encoded("PNG", 20, 30), {}});
    r.image->Stretch = true;
    r.report.Prepare();
    const auto pics = r.pictureCommands();
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].at(2) - pics[0].at(0), 96);
    EXPECT_EQ(pics[0].at(3) - pics[0].at(1), 96);
    const auto fills = r.pictureCommands(canvas::Op::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].at(2) - fills[0].at(0), 96);
}

TEST(DBImage, ADestroyedDataSetIsForgotten)
{
    PictureReport r({encoded("PNG", 10, 10)});
    r.data.reset();
    EXPECT_EQ(r.image->DataSet, nullptr);
    r.report.SetDataSet(nullptr);
    r.report.Prepare();
    EXPECT_TRUE(r.pictureCommands().empty());
}

TEST(DBImage, PdfExportCarriesOnlyTheRecordsWithAPicture)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pictures.pdf");
    PictureReport r({encoded("JPG", 48, 24), {}, QByteArray("GIF89a?")});
    TRepPDFDocumentFilter filter(file);
    r.report.ExportToFilter(&filter);
    auto list = testsupport::run("pdfimages", {"-list", file});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QList<QByteArray> lines = list.out.trimmed().split('\n');
    // Two header lines, then one line per image: the picture keeps its
    // proportions (equal resolutions across and down).
    ASSERT_EQ(lines.size(), 3) << list.out.toStdString();
    const QList<QByteArray> cols = lines[2].simplified().split(' ');
    ASSERT_GE(cols.size(), 13);
    EXPECT_EQ(cols[3] + "x" + cols[4], "48x24");
    EXPECT_EQ(cols[11], cols[12]);
}
