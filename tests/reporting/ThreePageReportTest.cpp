// A three-page report as the office prints it: a title with the town's
// picture, a group per tax with header and footer total, a detail band
// with a stretching memo, and page numbers; exported to PDF and checked
// with qpdf and poppler, and printed through the PDF-output printer.
#include "ReportTestSupport.h"
#include "platform/print/PrinterAccess.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/export/TRepPDFDocumentFilter.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/layout/TRepGroup.h"
#include "support/MemDataSet.h"
#include "support/TestSupport.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rep;
using namespace reptest;
using testsupport::MemDataSet;

namespace {

// Builds one grouped report over 75 generated rows and checks its printed form from the outside,
// with PDF command line tools. A fixture creates the data, lays out the bands over it and works
// out separately which texts must appear and in what order. The tests then export the report,
// print it to a PDF file, or print with no printer present, each on a fixture of its own.
// Extracted text is reduced to words before comparing, so spacing and line breaks don't count.
// These group names also decide the number of groups and the breaks between them.
const QStringList kGroups = {"Impozit pe clădiri", "Taxă de salubrizare", "Impozit pe mijloace de transport"};

// The data set is declared before the report because the report and its controls keep plain
// pointers to it: members are destroyed in reverse order, so the report goes first. The detail
// handler captures this, so a fixture must stay where it was built.
struct ThreePageReport {
    std::unique_ptr<MemDataSet> data;
    TReport report;
    QStringList expectedOrder; // every value in the order of the bands

    ThreePageReport()
    {
        std::vector<std::vector<db::Value>> rows;
        int n = 0;
        for (int g = 0; g < kGroups.size(); ++g) {
            double total = 0;
            // The counter n runs on across the groups, from 0 to 74, so roll numbers and amounts
            // don't repeat. Amounts go from 100.00 to 636.50 in steps of 7.25.
            for (int i = 0; i < 25; ++i, ++n) {
                const double suma = 100 + n * 7.25;
                total += suma;
                // Rows 0, 4, 8 up to 24 of a group get the long text, which makes the memo wrap
                // and its band grow; the others stay on one line. That gives 7 tall rows out of
                // 25.
                const QString obs =
                    i % 4 == 0
                        ? QString(
                              "Contribuabil %1 din satul Bîrlova, strada Ştefan cel Mare nr. %2; plata în două rate, "
                              "scadenţe 31 martie şi 30 septembrie.")
                              .arg(n + 1)
                              .arg(n + 3)
                        : QString("Rol %1").arg(1000 + n);
                rows.push_back({T(kGroups[g]), T(QString::number(1000 + n)),
                                T(QString("Ţăranu Ştefania %1").arg(n + 1)), N(suma), T(obs)});
            }
            Q_UNUSED(total);
        }
        // The order of the fields must match the order of the values in each row, and expected()
        // reads the same positions by index.
        data = std::make_unique<MemDataSet>(QVector<db::FieldDef>{{"GRUPA", 'C', 40, 0},
                                                                  {"ROL", 'C', 10, 0},
                                                                  {"NUME", 'C', 40, 0},
                                                                  {"SUMA", 'N', 12, 2},
                                                                  {"OBS", 'C', 200, 0}},
                                            rows);
        // Must follow the creation of the data set, whose pointer is handed to the report and its
        // controls.
        build();
        expected(rows);
    }

    void build()
    {
        TReport &r = report;
        r.ShowProgress = false;
        r.ReportTitle = "Fişa de calcul";
        r.SetDataSet(data.get());
        auto *title = r.AddNewBand(TRepBandType::rbTitle);
        title->SetHeight(250);
        auto *caption = title->Add<TRepLabel>();
        caption->Font.Size = 14;
        caption->Font.Style = canvas::Bold;
        caption->SetBounds(300, 50, 100, 60);
        caption->SetCaption("Primăria comunei Bîrlova – fişa de calcul");
        auto *logo = title->Add<TRepImage>();
        logo->AutoSize = true;
        logo->SetJpeg(coatOfArms());
        logo->SetLeft(0);
        auto *rule = title->Add<TRepShape>();
        rule->Shape = TRepShapeType::rpsHorLine;
        rule->Pen.width = 2;
        rule->SetBounds(0, 220, 1900, 20);

        auto *group = r.AddBand<TRepGroup>();
        // A change of this value starts a new group, so rows of one group have to be adjacent in
        // the data, as the constructor generates them.
        group->Expression = "GRUPA";
        group->SetHeight(80);
        group->Color = 0xffe0e0e0;
        auto *gname = group->Add<TRepDBText>();
        gname->Font.Style = canvas::Bold;
        // Lets the grey of the group band show behind the name.
        gname->Transparent = true;
        gname->SetBounds(0, 15, 100, 50);
        gname->DataSet = data.get();
        gname->SetDataField("GRUPA");

        auto *detail = r.AddNewBand(TRepBandType::rbDetail);
        detail->SetHeight(60);
        // Adds one data column to the detail band. The width stays fixed because right alignment
        // needs a steady edge: SUMA ends at 700 + 250 = 950, the same edge as the total in the
        // footer.
        auto field = [&](const QString &name, long double left, long double width, bool right = false) {
            auto *t = detail->Add<TRepDBText>();
            t->AutoSize = false;
            t->SetBounds(left, 5, width, 50);
            t->DataSet = data.get();
            t->SetDataField(name);
            if (right) {
                // Two decimals, as in the strings built by expected(), so 107.25 and 100.00 can be
                // found literally.
                t->Mask = "0.00";
                t->SetAlignment(TAlignment::taRightJustify);
            }
            return t;
        };
        field("ROL", 0, 150);
        field("NUME", 170, 500);
        field("SUMA", 700, 250, true);
        auto *memo = detail->Add<TRepMemo>();
        memo->AutoSize = false;
        // The memo keeps its width of 900 and grows downwards, so long remarks make their detail
        // rows taller than 60.
        memo->AutoStretch = true;
        memo->SetBounds(1000, 5, 900, 50);
        // The memo isn't bound to a field, so its text is taken from the current record just
        // before each detail band prints. Without this step it would not follow the rows.
        detail->BeforePrint = [this, memo](TRepCustomBand *, bool &) {
            memo->Lines = QStringList{data->FieldByName("OBS").AsString()};
        };

        auto *footer = r.AddBand<TRepBand>(TRepBandType::rbGroupFooter);
        footer->SetHeight(80);
        // Adding the footer band isn't enough; this ties it to the group whose end it closes.
        group->SetFooterBand(footer);
        auto *label = footer->Add<TRepLabel>();
        label->SetBounds(170, 10, 100, 50);
        label->SetCaption("Total grupă");
        auto *sum = footer->Add<TRepExpr>();
        sum->AutoSize = false;
        sum->SetAlignment(TAlignment::taRightJustify);
        sum->SetBounds(700, 10, 250, 50);
        sum->SetExpression("SUM(SUMA)");
        sum->SetMask("0.00");
        sum->Master = &r;
        // Starts the sum again after each footer. Otherwise the second group would show 4675.00 +
        // 9206.25 = 13881.25 instead of 9206.25.
        sum->ResetAfterPrint = true;
        sum->Frame.DrawTop = true;

        auto *pageFooter = r.AddNewBand(TRepBandType::rbPageFooter);
        pageFooter->SetHeight(60);
        auto *page = pageFooter->Add<TRepSysData>();
        page->SetData(TRepSysDataType::rpsPageNumber);
        // The trailing space separates the prefix from the number, giving the "Pagina 1" that the
        // export test looks for.
        page->SetText("Pagina ");
        page->SetBounds(1600, 5, 100, 50);
    }

    // Draws the picture in memory and returns it as JPEG bytes, so the report needs no image file.
    // The painter is ended before the image is saved.
    static QByteArray coatOfArms()
    {
        QImage img(60, 70, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setBrush(QColor(30, 60, 160));
        p.drawRoundedRect(5, 5, 50, 60, 10, 10);
        p.setBrush(QColor(230, 190, 40));
        p.drawEllipse(18, 20, 24, 24);
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 90);
        return bytes;
    }

    // Computes the texts from the rows alone, without the report engine, so that a wrong total
    // can't confirm itself. For the first group it gives the name, 25 rows of roll, name and
    // amount, then the total: 25 * 100 + 7.25 * 300 = 4675.00. Remarks and page numbers are not in
    // the list.
    void expected(const std::vector<std::vector<db::Value>> &rows)
    {
        expectedOrder << "Primăria comunei Bîrlova – fişa de calcul";
        QString group;
        double total = 0;
        auto closeGroup = [&] {
            expectedOrder << "Total grupă" << QString::number(total, 'f', 2);
            total = 0;
        };
        for (const auto &row : rows) {
            if (row[0].text != group) {
                // The group is still empty at the first row, so no total is written before the
                // first header.
                if (!group.isEmpty()) closeGroup();
                group = row[0].text;
                expectedOrder << group;
            }
            expectedOrder << row[1].text << row[2].text << QString::number(row[3].number, 'f', 2);
            total += row[3].number;
        }
        // No change of group follows the last row, so the last total has to be closed here.
        closeGroup();
    }
};

QStringList words(const QString &text) { return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

// Each expected value (as its words) appears after the previous one.
void expectInOrder(const QString &text, const QStringList &values)
{
    const QString flat = words(text).join(' ');
    qsizetype at = 0;
    for (const QString &v : values) {
        // The value is normalized just like the text, so one that was wrapped or padded in the PDF
        // is still found.
        const QString w = words(v).join(' ');
        const qsizetype found = flat.indexOf(w, at);
        ASSERT_GE(found, 0) << "missing after position " << at << ": " << v.toStdString();
        // Continues behind the match, so a repeated text such as the footer label needs an
        // occurrence of its own each time.
        at = found + w.size();
    }
}

QString run(const QString &tool, const QStringList &args)
{
    auto r = testsupport::run(tool, args);
    // A fatal assertion can't be used in a function that returns a value, so a failing tool is
    // reported and its output is still returned.
    EXPECT_EQ(r.exitCode, 0) << tool.toStdString() << ": " << r.err.toStdString();
    return QString::fromUtf8(r.out);
}

} // namespace

TEST(ThreePageReport, ExportedToPdfAndCheckedWithQpdfAndPoppler)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Chit1.pdf");
    ThreePageReport t;
    t.report.Prepare();
    ASSERT_EQ(t.report.ReportPrinter()->PageCount(), 3);
    TRepPDFDocumentFilter filter(file);
    t.report.ExportToFilter(&filter);
    EXPECT_EQ(t.report.ReportPrinter()->PageCount(), 3); // the prepared pages are current again

    const QString check = run("qpdf", {"--check", file});
    EXPECT_TRUE(check.contains("No syntax or stream encoding errors")) << check.toStdString();
    const QString info = run("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    // A4 is 595.28 by 841.89 points, and the file states whole points with the fraction dropped.
    // The fixture sets no paper, so A4 has to be the report's default.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 841 pts"))) << info.toStdString();
    const QString fonts = run("pdffonts", {file});
    // The three "no" columns say that the font is not embedded, not a subset and has no Unicode
    // map.
    EXPECT_TRUE(fonts.contains(QRegularExpression("\\nArial\\s+TrueType\\s+Custom\\s+no\\s+no\\s+no")))
        << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QRegularExpression("\\nArial,Bold\\s+TrueType\\s+Custom\\s+no"))) << fonts.toStdString();
    // The layout option keeps the columns of a row on one line, which the order check depends on.
    const QString text = run("pdftotext", {"-layout", file, "-"});
    expectInOrder(text, t.expectedOrder);
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(text.contains(QString("Pagina %1").arg(p))) << p;
    EXPECT_TRUE(text.contains("Ştefan cel Mare"));
    EXPECT_TRUE(text.contains("scadenţe 31 martie"));
    EXPECT_EQ(text.count("Total grupă"), 3);
}

TEST(ThreePageReport, PrintedThroughThePdfPrinterGivesTheSameText)
{
    QTemporaryDir dir;
    const QString exported = dir.filePath("export.pdf"), printed = dir.filePath("printed.pdf");
    {
        ThreePageReport t;
        TRepPDFDocumentFilter filter(exported);
        t.report.ExportToFilter(&filter);
    }
    print::PrinterAccess::setPdfOutput(printed);
    // The PDF output is a static setting, so the destructor clears it even when the test leaves
    // early. The report is declared later and is therefore destroyed before the setting is
    // cleared.
    struct Reset {
        ~Reset() { print::PrinterAccess::setPdfOutput(QString()); }
    } reset;
    ThreePageReport t;
    t.report.Print();
    const QString a = run("pdftotext", {exported, "-"}), b = run("pdftotext", {printed, "-"});
    EXPECT_EQ(run("pdfinfo", {printed}).contains(QRegularExpression("Pages:\\s+3\\n")), true);
    // The same words; poppler may read a footer beside a detail line in
    // another order.
    QStringList wa = words(a), wb = words(b);
    // Sorting drops the order but keeps duplicates, so a lost or doubled word still shows.
    wa.sort();
    wb.sort();
    EXPECT_EQ(wa.join(" ").toStdString(), wb.join(" ").toStdString());
    expectInOrder(b, t.expectedOrder);
}

TEST(ThreePageReport, PrintingWithoutAPrinterIsAClearError)
{
    // With a printer installed, Print would send a real job instead of failing.
    if (print::PrinterAccess::hasPrinters()) GTEST_SKIP() << "a printer is installed";
    ThreePageReport t;
    EXPECT_THROW(t.report.Print(), print::PrintError);
    // The exception must not leave the report marked as busy.
    EXPECT_TRUE(t.report.Idle());
}
