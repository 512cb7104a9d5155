// The printed receipt: the summary of a document's lines, the labels of
// ChitL, and the PDF checked with qpdf and poppler (or none on a full disk).
#include "../CollectionsFixture.h"
#include "../FormPreviewSeen.h"
#include "collections/print/ReceiptPrint.h"
#include "core/AppState.h"
#include "core/ui/Errori.h"
#include "data/records/RowIO.h"
#include "platform/ShellOpen.h"
#include "support/datafolder/MoneyRows.h"
#include "platform/print/PrinterAccess.h"
#include "support/datafolder/FullTemp.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

using namespace collections;

namespace {

class ReceiptPrintTest : public coltest::CollectionsFixture {
protected:
    // With FormatPDF on, PrintReceipt writes a file and returns its path; the preview and printer
    // tests switch it off. The locality set here also decides the seal notice, which is why two
    // tests change it to Codlea halfway.
    ReceiptPrintTest()
    {
        core::AdminSettings &s = core::AdminSettings::instance();
        s.setTypedText("JudetulLab", "Brasov");
        s.setTypedText("PrimariaLab", "PRIMARIA COMUNEI BELCUTA");
        s.setTypedText("CUILab", "4384206");
        s.setTypedText("LocalitateaLab", "Belcuta de Sus");
        s.setChecked("FormatPDF", true);
    }
    // A document of `groups` lines (group k pays k lei current, 2k arrears,
    // 1 increase and, on the first, a bonus of 3).
    void writeDocument(qint64 idchit, int groups, const QString &tip = "C", const QString &seria = "BV",
                       const QString &tipf = "F")
    {
        // The number is padded to two digits, so "Grupa 02" comes before "Grupa 10" also when
        // compared as text. The lines of a document share one IDCHIT, by which the tests select
        // them again.
        for (int k = 1; k <= groups; ++k) {
            const qint64 reducere = k == 1 ? 3 : 0;
            // DENUM is empty on the first line and filled on the others, so both forms of the
            // group label occur. The CNP column holds the payer's number for a person and for a
            // company alike; TIPF tells which label it goes to.
            testsupport::appendRow<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), 1,
                                                         QStringLiteral("Grupa %1").arg(k, 2, 10, QLatin1Char('0')),
                                                         {{"IDCHIT", idchit},
                                                          {"IDANUL", 1},
                                                          {"SERIA", seria},
                                                          {"NR", 58},
                                                          {"DATAI", QDate(2022, 3, 10)},
                                                          {"SATUL", "BELCUTA"},
                                                          {"ROL", "117"},
                                                          {"DENUM", k == 1 ? "" : "Decizia"},
                                                          {"CODCLAS", "21.07.02.01"},
                                                          {"NUMEP", QStringLiteral("ŞTEFĂNESCU ŢICU")},
                                                          {"CNP", "1800101123456"},
                                                          {"STRADA", "Morii"},
                                                          {"ADRESA", "nr. 5"},
                                                          {"TIPF", tipf},
                                                          {"PLATNUME", "Ion \"Ionica\" O'Neil"},
                                                          {"INCANUME", "CASIER"},
                                                          {"LEGITIMA", "BV 123456"},
                                                          {"CURENT", k},
                                                          {"RESTANTA", 2 * k},
                                                          {"MAJOR", 1},
                                                          {"REDUCERE", reducere},
                                                          {"TOTAL", k + 2 * k + 1 - reducere},
                                                          {"TIP", tip}});
        }
    }
    // With -layout the cells of one printed row stay on one text line, which the check of the
    // TOTAL row relies on. A failed pdftotext marks the test failed but still returns whatever was
    // read.
    QString text(const QString &pdf)
    {
        const testsupport::ProcessResult r = testsupport::run("pdftotext", {"-layout", pdf, "-"});
        EXPECT_EQ(r.exitCode, 0);
        return QString::fromUtf8(r.out);
    }
};

} // namespace

// Checks the labels without printing: the lines read from the table go through SummariseReceipt,
// and its rows through FillReceiptLabels.
TEST_F(ReceiptPrintTest, LabelsOfTwoGroups)
{
    writeDocument(5, 2);
    const QVector<ReceiptSummaryRow> rows =
        SummariseReceipt(records::select<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), "IDCHIT=5"));
    // Two lines of different groups stay two rows; the numbered labels below depend on that, so
    // the test stops here otherwise.
    ASSERT_EQ(rows.size(), 2);
    const ReceiptLabels l = FillReceiptLabels(rows);
    EXPECT_EQ(l.text["JudC1"], "Judetul Brasov");
    EXPECT_EQ(l.text["CUIC1"], "Cod inregistrare fiscala (C.U.I.):4384206");
    // The locality comes from the settings, in capitals, not from the SATUL of the lines, which is
    // BELCUTA.
    EXPECT_EQ(l.text["LocCL1"], "BELCUTA DE SUS");
    // TIPF "F" makes the payer a PF: the number goes to the CNP label and the CUI label gets the
    // dash.
    EXPECT_EQ(l.text["TipF1"], "PF");
    EXPECT_EQ(l.text["CNPC1"], "1800101123456");
    EXPECT_EQ(l.text["CUI1"], " - ");
    EXPECT_EQ(l.text["AdresaT1"], "str.Morii nr. 5");
    // With an empty DENUM the separator and its trailing space remain.
    EXPECT_EQ(l.text["I11"], "Grupa 01 - ");
    EXPECT_EQ(l.text["I12"], "Grupa 02 - Decizia");
    // 1 + 2 + 1 − 3 and 2 + 4 + 1
    EXPECT_EQ(l.text["TOT11"], "1");
    EXPECT_EQ(l.text["TOT12"], "7");
    for (const char *p : {"I1", "C1", "CUR1", "RES1", "DOB1", "BON1", "TOT1"})
        for (int k = 3; k <= 9; ++k) EXPECT_EQ(l.text[QLatin1String(p) + QString::number(k)], " - ");
    // The lines' totals 1 and 7 make 8, with the bonus of 3 already taken off in the first.
    EXPECT_EQ(l.text["TTOT1"], "8");
    EXPECT_EQ(l.text["TBON1"], "3");
    EXPECT_TRUE(l.seal);

    // The same rows give another answer once the locality changes, so the setting is read at each
    // filling and not kept in the summary.
    core::AdminSettings::instance().setTypedText("LocalitateaLab", "Codlea");
    EXPECT_FALSE(FillReceiptLabels(rows).seal);
}

// TIPF "J" moves the payer's number to the CUI label; then the type and series of a document
// decide whether it prints.
TEST_F(ReceiptPrintTest, ACompanysReceiptAndWhatDoesNotPrint)
{
    writeDocument(6, 1, "C", "BV", "J");
    const ReceiptLabels l = FillReceiptLabels(
        SummariseReceipt(records::select<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(), "IDCHIT=6")));
    EXPECT_EQ(l.text["TipF1"], "PJ");
    EXPECT_EQ(l.text["CNPC1"], " - ");
    EXPECT_EQ(l.text["CUI1"], "1800101123456");

    platform::OpenRecorder opened;
    // Type V with the series "O.P." and type N with " - " print nothing, which PrintReceipt
    // reports with an empty path. Document 9 is also of type V but has a card's series and does
    // print, so the type alone does not decide.
    writeDocument(7, 1, "V", "O.P.");
    writeDocument(8, 1, "N", " - ");
    EXPECT_EQ(PrintReceipt(7, core::dataFile("Chitante.dbf")), QString());
    EXPECT_EQ(PrintReceipt(8, core::dataFile("Chitante.dbf")), QString());
    // Checked before document 9 is printed, since that one produces a PDF.
    EXPECT_TRUE(opened.opened().isEmpty());
    writeDocument(9, 1, "V", "CARD BANCA");
    EXPECT_FALSE(PrintReceipt(9, core::dataFile("Chitante.dbf")).isEmpty());
}

// A series as long as its column (ten characters, "CARD BANCA" on a card
// payment) prints whole, ending before "nr.".
TEST_F(ReceiptPrintTest, ASeriesPrintsWholeBeforeTheNumber)
{
    platform::OpenRecorder opened;
    // Ten times W, a very wide letter, is the hardest case for the width. "CARD BANCA" is looked
    // up as two words because pdftotext splits at the space.
    const struct {
        qint64 id;
        const char *tip, *seria;
        QStringList words;
    } cases[] = {
        {11, "V", "CARD BANCA", {"CARD", "BANCA"}},
        {12, "C", "WWWWWWWWWW", {"WWWWWWWWWW"}},
        {13, "C", "BV", {"BV"}},
    };
    for (const auto &c : cases) {
        writeDocument(c.id, 1, c.tip, c.seria);
        const QString pdf = PrintReceipt(c.id, core::dataFile("Chitante.dbf"));
        ASSERT_FALSE(pdf.isEmpty()) << c.seria;
        // With -bbox pdftotext lists the words with their edges in points, so the test can compare
        // positions and not just text.
        const testsupport::ProcessResult r = testsupport::run("pdftotext", {"-bbox", pdf, "-"});
        ASSERT_EQ(r.exitCode, 0);
        // Words on the series' line: "Seria", the series, "nr.", the number.
        QMap<QString, QPair<double, double>> box; // word -> xMin, xMax
        // The captures are xMin, yMin, xMax and the word. The raw string needs its own delimiter
        // "re" because the pattern contains a bracket followed by a quote, which would end a plain
        // one.
        const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
        // Stays at -1 until the first "Seria" is met; words listed before it are passed over.
        double seriaY = -1;
        for (auto m = word.globalMatch(QString::fromUtf8(r.out)); m.hasNext();) {
            const auto w = m.next();
            if (w.captured(4) == "Seria" && seriaY < 0) seriaY = w.captured(2).toDouble();
            // A word counts as on the same line when its top is less than 4 points from that of
            // "Seria": with 100 there, 97 is taken and 104 is not. The first occurrence of a word
            // is kept, so a later one cannot replace its edges.
            if (seriaY >= 0 && qAbs(w.captured(2).toDouble() - seriaY) < 4 && !box.contains(w.captured(4)))
                box.insert(w.captured(4), {w.captured(1).toDouble(), w.captured(3).toDouble()});
        }
        // Must hold before box["nr."] is read: on a missing key QMap's operator[] inserts a pair
        // of zeros, and the comparison would fail for a misleading reason.
        ASSERT_TRUE(box.contains("nr.")) << c.seria;
        for (const QString &w : c.words) {
            // A series cut to nine letters would be another word and is caught here; one running
            // into the number is caught by the comparison of edges.
            ASSERT_TRUE(box.contains(w)) << c.seria << ": " << w.toStdString();
            EXPECT_LT(box[w].second, box["nr."].first) << c.seria << ": " << w.toStdString();
        }
    }
}

// With "Arata chitanta inainte de listare" the receipt opens as a form:
// maximised at zoom 100, neither thumbnails nor search.
TEST_F(ReceiptPrintTest, ThePreviewShowsTheReceiptAsAForm)
{
    writeDocument(5, 2);
    core::AdminSettings &s = core::AdminSettings::instance();
    // The PDF setting of the constructor has to go off for the preview to be taken.
    s.setChecked("FormatPDF", false);
    s.setChecked("PreviewC", true);
    coltest::FormPreviewSeen seen;
    // The empty path means here that no PDF was written, not that the printing failed.
    EXPECT_EQ(PrintReceipt(5, core::dataFile("Chitante.dbf")), QString());
    EXPECT_TRUE(seen.asAForm()) << seen.opened << " " << seen.zoom << " " << seen.sideTabs << " " << seen.search;
}

// More groups than the receipt has lines: the file's structure, page size, fonts and text are
// checked, then the name and seal notice of a second print.
TEST_F(ReceiptPrintTest, TwelveGroupsAsPdf)
{
    writeDocument(5, 12);
    platform::OpenRecorder opened;
    const QString pdf = PrintReceipt(5, core::dataFile("Chitante.dbf"));
    // One file is opened, and it is the one whose path is returned.
    ASSERT_EQ(opened.opened(), QStringList{pdf});
    EXPECT_EQ(QFileInfo(pdf).fileName(), "Chit0.pdf");
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(core::folders().temp).absoluteFilePath());

    const testsupport::ProcessResult check = testsupport::run("qpdf", {"--check", pdf});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const testsupport::ProcessResult info = testsupport::run("pdfinfo", {pdf});
    EXPECT_TRUE(info.out.contains("Pages:           1")) << info.out.toStdString();
    // A4 measures 595.28 by 841.89 points; the page has the whole points, rounded down.
    EXPECT_TRUE(info.out.contains("595 x 841 pts (A4)")) << info.out.toStdString();
    const testsupport::ProcessResult fonts = testsupport::run("pdffonts", {pdf});
    EXPECT_EQ(fonts.exitCode, 0);
    EXPECT_TRUE(fonts.out.contains("Arial")) << fonts.out.toStdString();

    const QString t = text(pdf);
    for (const char *s :
         {"CHITANTA", "PENTRU CREANTE ALE BUGETELOR LOCALE", "Judetul Brasov", "BELCUTA DE SUS", "4384206", "117",
          "1800101123456", "ŞTEFĂNESCU ŢICU", "Ion \"Ionica\" O'Neil", "10.03.2022", "BV 123456", "CASIER",
          "Grupa 01 -", "Grupa 09 - Decizia", "Chitantele sunt valabile numai daca au aplicat pe verso sigiliul",
          "Regulamentului European UE 679/2016", "DATA INCASARII :", "SEMNATURA,"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    // The printed lines stop at the ninth group while the totals go on: nine groups alone would
    // give 45, 90, 9, 3 and 141.
    EXPECT_FALSE(t.contains("Grupa 10"));
    // Totals over all twelve: current 78, arrears 156, increases 12, bonus 3.
    EXPECT_TRUE(t.contains(QRegularExpression("TOTAL\\s+78\\s+156\\s+12\\s+3\\s+243"))) << t.toStdString();

    // While the first is open in a viewer the next receipt takes the next
    // name; the seal notice is gone for another locality.
    QFile lock(QFileInfo(pdf).absolutePath() + "/.~lock.Chit0.pdf#");
    // An empty lock file under LibreOffice's naming is enough; its presence counts, so it is
    // closed at once.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    core::AdminSettings::instance().setTypedText("LocalitateaLab", "Codlea");
    const QString second = PrintReceipt(5, core::dataFile("Chitante.dbf"));
    EXPECT_EQ(QFileInfo(second).fileName(), "Chit1.pdf");
    EXPECT_FALSE(text(second).contains("sigiliul"));

    // The picture of the coat of arms is in the file.
    const testsupport::ProcessResult images = testsupport::run("pdfimages", {"-list", pdf});
    // Where pdfimages does not run successfully the picture is not checked. The two numbers are
    // its width and height in pixels.
    if (images.exitCode == 0) {
        EXPECT_TRUE(images.out.contains("60    86")) << images.out.toStdString();
    }
}

// A PDF that cannot be written (Temp is a file, Temp is full): the box
// names the file and the reason, nothing is left under its name and
// nothing opens.
TEST_F(ReceiptPrintTest, AnOutputThatFailsShowsTheBox)
{
    writeDocument(5, 1);
    const QString ownTemp = core::folders().temp;
    // The blocked folder comes first because the full disk may not be available: the skip then
    // ends the test after the first round has been checked.
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "Temp is full" : "Temp is a file");
        // Built in the second round alone, and kept to the end of that round because its leftovers
        // are read last.
        std::optional<testsupport::FullTemp> fullTemp;
        if (full) {
            fullTemp.emplace();
            if (!fullTemp->available()) GTEST_SKIP() << fullTemp->why().toStdString();
        } else {
            // The folder has to go before a file can take its name. The file outlives the QFile,
            // and a path below it fails with "Not a directory".
            QDir(ownTemp).removeRecursively();
            QFile blocker(ownTemp);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        // Read again after the set-up, as the box must name the folder in force in this round.
        const QString temp = core::folders().temp;
        MessageBoxRecorder boxes;
        platform::OpenRecorder opened;
        EXPECT_EQ(PrintReceipt(5, core::dataFile("Chitante.dbf")), QString());
        // The recorder is new in each round, so one call means one box for this failure.
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().heading, "Listare chitanta");
        EXPECT_EQ(boxes.last().text.toStdString(),
                  ("Chitanta nu a fost scrisa ca PDF. Intrati la istoric chitante si listati din nou!\rcannot write "
                   + temp + "/Chit0.pdf: " + (full ? "No space left on device" : "Not a directory"))
                      .toStdString());
        EXPECT_TRUE(opened.opened().isEmpty());
        if (full) {
            // Asked just for the full disk: in the other round Temp is itself a file and can hold
            // nothing.
            EXPECT_EQ(fullTemp->leftovers(), QStringList());
        }
        // The document itself stays.
        EXPECT_EQ(dbfRows("Chitante.dbf", "IDCHIT").size(), 1);
    }
}

TEST_F(ReceiptPrintTest, WithoutAPrinterTheBoxShows)
{
    // With a printer present the receipt would really be printed and no box would come.
    if (print::PrinterAccess::hasPrinters()) GTEST_SKIP() << "this machine has a printer installed";
    writeDocument(5, 1);
    core::AdminSettings &s = core::AdminSettings::instance();
    // With both PDF and preview off, the printer is what remains.
    s.setChecked("FormatPDF", false);
    s.setChecked("PreviewC", false);
    MessageBoxRecorder boxes;
    PrintReceipt(5, core::dataFile("Chitante.dbf"));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Listare chitanta");
    // The failed printing leaves the document's line in the table.
    EXPECT_EQ(dbfRows("Chitante.dbf", "IDCHIT").size(), 1);
}
