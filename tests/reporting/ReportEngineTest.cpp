// The banded report engine over a small dataset with a fixed text
// measurer: band positions, page and column breaks, group order, stretching
// memos, aggregates, empty data and the text layout of labels.
#include "ReportTestSupport.h"
#include "reporting/controls/TRepCustomLabel.h"
#include "reporting/controls/TRepDataControls.h"
#include "reporting/controls/TRepShape.h"
#include "reporting/layout/TCustomReport.h"
#include "reporting/layout/TRepCustomBand.h"
#include "reporting/layout/TRepGroup.h"
#include "reporting/layout/TRepSubDetail.h"
#include "support/MemDataSet.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace rep;
using namespace reptest;
using testsupport::MemDataSet;

namespace {

// Builds small reports in code, runs Prepare and compares the texts recorded on the report
// printer's pages by order, page and position. Every report starts from newReport, with A4 paper,
// no progress display and a text measurer of fixed character size, so the results do not depend on
// installed fonts. Bands, labels and fields are measured in tenths of a millimetre, and dev turns
// those into the pixels in which recorded positions are given. The sheet is 2100 x 2970 with
// margins of 100, so content runs from 100 to 2870 down the page; most expected positions follow
// from that.
std::unique_ptr<TReport> newReport()
{
    auto r = std::make_unique<TReport>();
    r->SetTextMeasurer(std::make_shared<FixedMeasurer>());
    r->ShowProgress = false;
    r->Page.SetPaperSize(TRepPaperSize::A4);
    return r;
}

// The 100 x 40 bounds fit within the usual test bands of 50 or 100, so a label does not influence
// the band positions being checked.
TRepLabel *label(TRepCustomBand *b, const QString &caption, long double left = 0, long double top = 0)
{
    auto *l = b->Add<TRepLabel>();
    l->SetBounds(left, top, 100, 40);
    l->SetCaption(caption);
    return l;
}

// Binds to one column of the dataset; what it prints depends on the record that is current when
// its band prints.
TRepDBText *field(TRepCustomBand *b, db::TDataSet *ds, const QString &name, long double left = 0)
{
    auto *t = b->Add<TRepDBText>();
    t->SetBounds(left, 0, 100, 40);
    t->DataSet = ds;
    t->SetDataField(name);
    return t;
}

TRepBand *band(TReport &r, TRepBandType t, long double height)
{
    auto *b = r.AddNewBand(t);
    b->SetHeight(height);
    return b;
}

// One text column, NAME, holding "1" to "n", so a printed value is also its record number. With n
// = 0 the dataset has its column but no records.
std::unique_ptr<MemDataSet> numbers(int n)
{
    std::vector<std::vector<db::Value>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({T(QString::number(i))});
    return std::make_unique<MemDataSet>(QVector<db::FieldDef>{{"NAME", 'C', 10, 0}}, rows);
}

// Tenths of a millimetre to pixels at 96 per inch: 100 becomes 37.8 and so 38. nearbyint rounds an
// exact half to the even number in the default mode, as the printer's conversions do.
int dev(long double native) { return int(std::nearbyint(native * 96 / 254.0L)); }

} // namespace

TEST(ReportEngine, TitleDetailsAndSummaryStackFromTheTopMargin)
{
    auto r = newReport();
    auto ds = numbers(3);
    r->SetDataSet(ds.get());
    label(band(*r, TRepBandType::rbTitle, 200), "Title");
    field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
    label(band(*r, TRepBandType::rbSummary, 100), "End");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"Title", "1", "2", "3", "End"}));
    // The title starts at the top margin and is 200 high, so the first record stands at 300 and
    // the others follow at steps of 100, with the summary straight after the last.
    const long double ys[] = {100, 300, 400, 500, 600};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[i].y, dev(ys[i])) << i;
        EXPECT_EQ(t[i].x, dev(100)) << i;
    }
    EXPECT_EQ(r->ReportPrinter()->PageCount(), 1);
}

// Below a 100 high header the details start at 200, and the footer keeps 2770 to 2870 free. That
// leaves 2570, room for 25 bands of 100, so 60 records fall into 25, 25 and 10.
TEST(ReportEngine, PagesBreakBeforeTheFooterWithHeadersAndPageNumbers)
{
    auto r = newReport();
    auto ds = numbers(60);
    r->SetDataSet(ds.get());
    label(band(*r, TRepBandType::rbPageHeader, 100), "Header");
    field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
    auto *sys = band(*r, TRepBandType::rbPageFooter, 100)->Add<TRepSysData>();
    sys->SetBounds(0, 0, 100, 40);
    sys->SetData(TRepSysDataType::rpsPageNumber);
    sys->SetText("Pag. ");
    r->Prepare();
    ASSERT_EQ(r->ReportPrinter()->PageCount(), 3);
    auto t = pageTexts(*r->ReportPrinter());
    // Indexed by page number, so element 0 stays unused.
    int details[4] = {0, 0, 0, 0};
    for (const PageText &p : t) {
        if (p.text == "Header") {
            EXPECT_EQ(p.y, dev(100));
        } else if (p.text.startsWith("Pag. ")) {
            EXPECT_EQ(p.text, QString("Pag. %1").arg(p.page));
            // The footer sits on the bottom margin, 2970 - 100 - 100 = 2770, even on the last
            // page, where the details end much higher.
            EXPECT_EQ(p.y, dev(2770));
        } else {
            ++details[p.page];
        }
    }
    EXPECT_EQ(details[1], 25);
    EXPECT_EQ(details[2], 25);
    EXPECT_EQ(details[3], 10);
}

TEST(ReportEngine, NestedGroupsPrintFootersInnermostFirstOnTheLastRecord)
{
    auto r = newReport();
    // From record 2 to 3 only F2 changes, from 3 to 4 only F1. The second change must close and
    // reopen the inner group too, although F2 is still "y".
    MemDataSet ds(
        {{"F1", 'C', 5, 0}, {"F2", 'C', 5, 0}, {"F3", 'C', 5, 0}},
        {{T("A"), T("x"), T("1")}, {T("A"), T("x"), T("2")}, {T("A"), T("y"), T("3")}, {T("B"), T("y"), T("4")}});
    r->SetDataSet(&ds);
    auto *g1 = r->AddBand<TRepGroup>();
    g1->Expression = "F1";
    g1->SetHeight(50);
    label(g1, "G1");
    field(g1, &ds, "F1", 200);
    auto *g2 = r->AddBand<TRepGroup>();
    g2->Expression = "F2";
    g2->SetHeight(50);
    label(g2, "G2");
    field(g2, &ds, "F2", 200);
    field(band(*r, TRepBandType::rbDetail, 50), &ds, "F3");
    auto *f1 = r->AddBand<TRepBand>(TRepBandType::rbGroupFooter);
    f1->SetHeight(50);
    label(f1, "/G1");
    // The footer shows a detail column to reveal which record it sees.
    field(f1, &ds, "F3", 200);
    g1->SetFooterBand(f1);
    auto *f2 = r->AddBand<TRepBand>(TRepBandType::rbGroupFooter);
    f2->SetHeight(50);
    label(f2, "/G2");
    g2->SetFooterBand(f2);
    r->Prepare();
    // The "3" after the first "/G1" is the last record of the group being closed, not record 4,
    // whose new value caused the break. Footers run from the inner group outwards, headers from
    // the outer group inwards.
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())),
              QStringList({"G1",  "A", "G2", "x", "1",  "2", "/G2", "G2",  "y",   "3", "/G2",
                           "/G1", "3", "G1", "B", "G2", "y", "4",   "/G2", "/G1", "4"}));
}

TEST(ReportEngine, GroupFooterSumsRestartAfterEachPrintAndAGroupBreaksOnCase)
{
    auto r = newReport();
    // "Taxe" and "TAXE" differ in case only, and that is enough to break the group.
    MemDataSet ds({{"GRUPA", 'C', 10, 0}, {"SUMA", 'N', 10, 2}},
                  {{T("Taxe"), N(10)}, {T("Taxe"), N(20.5)}, {T("TAXE"), N(5)}});
    r->SetDataSet(&ds);
    auto *g = r->AddBand<TRepGroup>();
    g->Expression = "GRUPA";
    g->SetHeight(50);
    auto *name = g->Add<TRepExpr>();
    name->SetBounds(0, 0, 300, 40);
    name->SetExpression("GRUPA");
    band(*r, TRepBandType::rbDetail, 50);
    auto *foot = r->AddBand<TRepBand>(TRepBandType::rbGroupFooter);
    foot->SetHeight(50);
    g->SetFooterBand(foot);
    auto *sum = foot->Add<TRepExpr>();
    sum->SetBounds(0, 0, 300, 40);
    sum->SetExpression("SUM(SUMA)");
    sum->SetMask("0.00");
    // Ties the sum to the report's own records, so it gathers a value for each of them and not
    // merely one when the footer prints.
    sum->Master = r.get();
    // Clears the sum once the footer is printed. Without it the second group would show 35.50
    // instead of 5.00.
    sum->ResetAfterPrint = true;
    auto *bad = foot->Add<TRepExpr>();
    bad->SetBounds(400, 0, 800, 40);
    // An unknown name must not stop the report: the expression prints its error message, with the
    // name in capitals.
    bad->SetExpression("Grupx");
    r->Prepare();
    const QString unknown = "Unknown function : GRUPX";
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"Taxe", "30.50", unknown, "TAXE", "5.00", unknown}));
}

TEST(ReportEngine, AStretchingMemoContinuesOnTheNextPagesLineByLine)
{
    auto r = newReport();
    // The band is only 50 high, so the memo has to stretch it far beyond one page.
    auto *detail = band(*r, TRepBandType::rbTitle, 50);
    auto *memo = detail->Add<TRepMemo>();
    memo->SetBounds(0, 0, 1000, 40);
    memo->AutoSize = false;
    memo->AutoStretch = true;
    // Numbered lines make a lost, repeated or misplaced line at a page break show up in the
    // comparison.
    for (int i = 1; i <= 150; ++i) memo->Lines << QString("line %1").arg(i);
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    QStringList expected;
    for (int i = 1; i <= 150; ++i) expected << QString("line %1").arg(i);
    EXPECT_EQ(texts(t), expected);
    EXPECT_EQ(r->ReportPrinter()->PageCount(), 3);
    // Finds the first text on page 2. Its index is also the number of lines printed on page 1.
    auto second = std::find_if(t.begin(), t.end(), [](const PageText &p) { return p.page == 2; });
    ASSERT_NE(second, t.end());
    EXPECT_EQ(second->y, dev(100)); // continues at the top of the next page
    EXPECT_GT(second - t.begin(), 60);
}

TEST(ReportEngine, TheSecondColumnStartsBelowTheTitle)
{
    auto r = newReport();
    r->Page.SetColumns(2);
    // Sets native units first, so that the 100 for the column space is taken as tenths of a
    // millimetre.
    r->Page.SetUnits(TRepUnit::Native);
    r->Page.SetMeasure(TRepPage::ColumnSpace, 100);
    auto ds = numbers(60);
    r->SetDataSet(ds.get());
    label(band(*r, TRepBandType::rbTitle, 300), "Title");
    field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    // Column 1 of page 1 holds records 1-24 (from 400 to 2700).
    ASSERT_GT(t.size(), 26u);
    // Index 0 is the title, so the index of a detail text equals its record number.
    EXPECT_EQ(t[24].text, "24");
    EXPECT_EQ(t[24].x, dev(100));
    EXPECT_EQ(t[24].y, dev(2700));
    EXPECT_EQ(t[25].text, "25");
    EXPECT_EQ(t[25].x, dev(1100)); // left margin + column width 900 + space 100
    // The second column starts at 400, below the title, and not at the top margin.
    EXPECT_EQ(t[25].y, dev(400));
    EXPECT_EQ(t[25].page, 1);
    // The title spans the full width between the margins, 2100 - 200 = 1900, while a detail gets
    // one column: (1900 - 100) / 2 = 900.
    EXPECT_EQ(r->Bands.FindBand(TRepBandType::rbTitle)->Width(), 1900);
    EXPECT_EQ(r->Bands.FindBand(TRepBandType::rbDetail)->Width(), 900);
}

TEST(ReportEngine, EmptyDataPrintsTheFixedBandsOnceOnlyWithPrintIfEmpty)
{
    for (bool printIfEmpty : {true, false}) {
        auto r = newReport();
        auto ds = numbers(0);
        r->SetDataSet(ds.get());
        r->SetPrintIfEmpty(printIfEmpty);
        label(band(*r, TRepBandType::rbTitle, 100), "Title");
        label(band(*r, TRepBandType::rbDetail, 100), "Detail");
        label(band(*r, TRepBandType::rbSummary, 100), "Summary");
        r->Prepare();
        // With the option on, the detail prints once even though there is no record; with it off,
        // not even the title appears.
        EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())),
                  printIfEmpty ? QStringList({"Title", "Detail", "Summary"}) : QStringList())
            << printIfEmpty;
    }
    // Neither dataset nor event: the one-page receipt of a single title band.
    auto r = newReport();
    label(band(*r, TRepBandType::rbTitle, 100), "Chitanta");
    r->Prepare();
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"Chitanta"}));
    // An event that has no data at once prints nothing.
    auto e = newReport();
    label(band(*e, TRepBandType::rbTitle, 100), "Title");
    // Having an event that answers no differs from having no data source at all, which still
    // printed its title above.
    e->OnNeedData = [](TCustomReport *, bool &more) { more = false; };
    e->Prepare();
    EXPECT_TRUE(pageTexts(*e->ReportPrinter()).empty());
}

TEST(ReportEngine, AForcedPageRightAfterTheTitleLeavesNoEmptyPage)
{
    auto r = newReport();
    auto ds = numbers(2);
    r->SetDataSet(ds.get());
    label(band(*r, TRepBandType::rbTitle, 100), "Title");
    auto *d = band(*r, TRepBandType::rbDetail, 100);
    // A new page before every record would leave the title alone on page 1. The first record is
    // therefore exempt and the break takes effect from the second.
    d->ForceNewPage = true;
    field(d, ds.get(), "NAME");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"Title", "1", "2"}));
    EXPECT_EQ(t[1].page, 1);
    EXPECT_EQ(t[2].page, 2);
}

TEST(ReportEngine, SubDetailRecordsPrintAfterEachMasterRecord)
{
    auto r = newReport();
    auto master = numbers(2);
    r->SetDataSet(master.get());
    auto *d = band(*r, TRepBandType::rbDetail, 50);
    field(d, master.get(), "NAME");
    int left = 0, count = 0;
    // Refills the counter after each master record, before the sub-detail asks for data, so every
    // master gets two sub-records.
    d->AfterPrint = [&](TRepCustomBand *, bool) { left = 2; };
    auto *sub = r->AddBand<TRepSubDetail>();
    sub->SetHeight(50);
    // Asked before each sub-record; false ends the run for the current master record. The counter
    // must go down only when a record is granted.
    sub->SetOnNeedData([&](bool &more) {
        more = left > 0;
        if (more) --left;
    });
    auto *line = label(sub, "x");
    // count is never reset, so s3 and s4 under the second master show that the event runs again
    // for every print.
    line->OnPrint = [&](TRepCustomLabel *, QString &v) { v = QString("s%1").arg(++count); };
    r->Prepare();
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"1", "s1", "s2", "2", "s3", "s4"}));
    EXPECT_EQ(line->Caption(), "x"); // OnPrint changes one print only
}

// Text layout of labels, measured 6 pixels a character plus 1.
TEST(ReportEngine, LabelsWrapAtBlanksAndHyphensAndCutWordsTooWide)
{
    struct Case {
        QString caption;
        bool autoSize;
        bool wordWrap;
        int widthPx;
        QStringList lines;
    };
    // At 6n + 1 pixels, 120 pixels hold 19 characters. "alpha beta-gamma " takes 17 and "delta"
    // would make 22, so it wraps there, keeping the blank. In 60 pixels 9 characters fit: a single
    // longer word is cut, and without wrapping the text ends after the last whole word. Auto-sized
    // labels ignore their width. A carriage return starts a line, a line feed is dropped.
    const Case cases[] = {
        {"alpha beta-gamma delta epsilon", false, true, 120, {"alpha beta-gamma ", "delta epsilon"}},
        {"abcdefghijklmnopqrstuvwxyz", false, true, 60, {"abcdefghi"}},
        {"ab\rcdef", true, true, 10, {"ab", "cdef"}},
        {"ab\ncd", true, true, 10, {"abcd"}},
        {"one two three four", false, false, 60, {"one two "}},
    };
    auto r = newReport();
    auto *b = band(*r, TRepBandType::rbTitle, 100);
    for (const Case &c : cases) {
        auto *l = b->Add<TRepLabel>();
        l->AutoSize = c.autoSize;
        l->WordWrap = c.wordWrap;
        // The inverse of dev, turning the wanted pixel width into tenths of a millimetre: 120
        // pixels are 317.5.
        l->SetBounds(0, 0, c.widthPx * 254.0L / 96, 40);
        QString caption = c.caption;
        caption.replace("\\r", QString(QChar(13))).replace("\\n", QString(QChar(10)));
        l->SetCaption(caption);
        EXPECT_EQ(l->FormattedLines(), c.lines) << c.caption.toStdString();
    }
    // An auto-sized right-justified label keeps its right edge.
    auto *l = b->Add<TRepLabel>();
    l->SetAlignment(TAlignment::taRightJustify);
    l->SetBounds(500, 0, 500, 40);
    l->SetCaption("abcd");
    // Four characters take 4 * 6 + 1 = 25 pixels.
    EXPECT_EQ(l->PixelWidth(), 25);
    // The right edge starts at 500 + 500 = 1000. The label shrinks to 25 pixels, about 66.1, so
    // its left edge has to move to about 933.9. The comparison allows for rounding.
    EXPECT_NEAR(double(l->Left() + l->Width()), 1000.0, 0.01);
}

TEST(ReportEngine, ChildBandsFollowTheirParentEvenWhenItIsVetoed)
{
    auto r = newReport();
    auto ds = numbers(3);
    r->SetDataSet(ds.get());
    auto *detail = band(*r, TRepBandType::rbDetail, 100);
    field(detail, ds.get(), "NAME");
    std::vector<bool> printed;
    // Vetoes record 2 alone, reading the record that is current when the band is about to print.
    detail->BeforePrint = [&](TRepCustomBand *, bool &print) { print = ds->FieldByName("NAME").AsString() != "2"; };
    detail->AfterPrint = [&](TRepCustomBand *, bool p) { printed.push_back(p); };
    auto *child = r->AddBand<TRepChildBand>();
    child->SetHeight(50);
    child->SetParentBand(detail);
    label(child, "c");
    // A page footer with a child of its own: both sit in the footer area.
    auto *footer = band(*r, TRepBandType::rbPageFooter, 100);
    label(footer, "Footer");
    auto *footChild = r->AddBand<TRepChildBand>();
    footChild->SetHeight(50);
    // The child adds to the height kept free for the footer, 150 in all, so the footer moves up to
    // 2720 and its child ends on the bottom margin.
    footChild->SetParentBand(footer);
    label(footChild, "Footer child");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"1", "c", "c", "3", "c", "Footer", "Footer child"}));
    // Record 2 takes no room itself: its child stands at 250, right after the child of record 1,
    // and record 3 follows at 300.
    const long double ys[] = {100, 200, 250, 300, 400, 2970 - 100 - 150, 2970 - 100 - 50};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i].y, dev(ys[i])) << i;
    // AfterPrint also runs for the vetoed band, and its flag tells whether the band was printed.
    EXPECT_EQ(printed, std::vector<bool>({true, false, true}));
    EXPECT_EQ(child->BandType(), TRepBandType::rbChild);
    EXPECT_EQ(footChild->BandType(), TRepBandType::rbChild);
}

TEST(ReportEngine, ForcedColumnsRepeatTheColumnHeader)
{
    auto r = newReport();
    auto ds = numbers(3);
    r->SetDataSet(ds.get());
    r->Page.SetColumns(2);
    label(band(*r, TRepBandType::rbColumnHeader, 100), "Col");
    auto *detail = band(*r, TRepBandType::rbDetail, 100);
    field(detail, ds.get(), "NAME");
    // Each record after the first starts a new column. With two columns, record 3 finds none left
    // on page 1 and opens page 2, back at the left edge.
    detail->ForceNewColumn = true;
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    // The column header is printed again at the top of every column, not once a page, and no empty
    // column comes first.
    ASSERT_EQ(texts(t), QStringList({"Col", "1", "Col", "2", "Col", "3"}));
    EXPECT_EQ(r->ReportPrinter()->PageCount(), 2);
    EXPECT_EQ(t[2].page, 1);
    EXPECT_GT(t[2].x, t[0].x);
    EXPECT_EQ(t[4].page, 2);
    EXPECT_EQ(t[4].x, t[0].x);
}

TEST(ReportEngine, FirstPageHeaderAndLastPageFooterOptions)
{
    struct Case {
        int options;
        bool headerOnFirst, footerOnLast;
    };
    // All four combinations are tried, because each option must govern its own band without
    // affecting the other.
    for (const Case c : {Case{FirstPageHeader | LastPageFooter, true, true}, Case{0, false, false},
                         Case{FirstPageHeader, true, false}, Case{LastPageFooter, false, true}}) {
        auto r = newReport();
        r->Options = c.options;
        auto ds = numbers(60);
        r->SetDataSet(ds.get());
        label(band(*r, TRepBandType::rbPageHeader, 100), "Header");
        field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
        label(band(*r, TRepBandType::rbPageFooter, 100), "Footer");
        r->Prepare();
        const int pages = r->ReportPrinter()->PageCount();
        // Checked first, since page 3 is treated as the last page below. Leaving out the header on
        // page 1 makes room for one more record but does not change the count.
        ASSERT_EQ(pages, 3) << c.options;
        QMap<int, QStringList> byPage;
        for (const PageText &p : pageTexts(*r->ReportPrinter())) byPage[p.page] << p.text;
        EXPECT_EQ(byPage[1].contains("Header"), c.headerOnFirst) << c.options;
        // The middle page is neither first nor last, so it carries header and footer whatever the
        // options are.
        EXPECT_EQ(byPage[2].count("Header"), 1) << c.options;
        EXPECT_EQ(byPage[2].count("Footer"), 1) << c.options;
        // The footer option concerns the last page only; page 1 keeps its footer in every case.
        EXPECT_EQ(byPage[1].contains("Footer"), true) << c.options;
        EXPECT_EQ(byPage[3].contains("Footer"), c.footerOnLast) << c.options;
    }
}

TEST(ReportEngine, ABandTallerThanThePagePrintsWhereItStands)
{
    auto r = newReport();
    auto ds = numbers(2);
    r->SetDataSet(ds.get());
    // 3000 is more than the 2770 between the margins, so no new page could ever make room. The
    // band must print anyway, or the report would go on breaking pages without end.
    field(band(*r, TRepBandType::rbDetail, 3000), ds.get(), "NAME");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"1", "2"}));
    // Nothing stands above the first record, so it must not leave an empty page before itself.
    EXPECT_EQ(t[0].page, 1);
    EXPECT_EQ(t[1].page, 2);
    EXPECT_EQ(t[1].y, dev(100));
    EXPECT_EQ(r->ReportPrinter()->PageCount(), 2);
}

TEST(ReportEngine, ABottomAlignedSummaryWithoutLastPageFooterSitsOnTheBottomMargin)
{
    auto r = newReport();
    // The last page footer is switched off, so on this single page the footer does not print and
    // its room is free.
    r->Options = FirstPageHeader;
    auto ds = numbers(2);
    r->SetDataSet(ds.get());
    field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
    label(band(*r, TRepBandType::rbPageFooter, 100), "Footer");
    auto *summary = band(*r, TRepBandType::rbSummary, 100);
    summary->AlignToBottom = true;
    label(summary, "Total");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"1", "2", "Total"}));
    // The summary moves down into the free footer area, at 2770. Had room been kept for the
    // footer, it would stand 100 higher.
    EXPECT_EQ(t[2].y, dev(2970 - 100 - 100));
    EXPECT_EQ(r->ReportPrinter()->PageCount(), 1);
}

TEST(ReportEngine, ReprintOnNewPageRepeatsTheHeadersOfItsGroups)
{
    // Outer group A for every record, inner group X, over three pages.
    for (bool outer : {false, true}) {
        auto r = newReport();
        std::vector<std::vector<db::Value>> rows;
        // F1 and F2 never change, so a header that appears more than once can come only from a
        // page break.
        for (int i = 1; i <= 60; ++i) rows.push_back({T("A"), T("X"), T(QString::number(i))});
        MemDataSet ds({{"F1", 'C', 5, 0}, {"F2", 'C', 5, 0}, {"F3", 'C', 5, 0}}, rows);
        r->SetDataSet(&ds);
        auto *g1 = r->AddBand<TRepGroup>();
        g1->Expression = "F1";
        g1->SetHeight(100);
        // When false, the outer header prints once while the inner one still repeats, so each
        // group follows its own flag.
        g1->ReprintOnNewPage = outer;
        label(g1, "G1");
        auto *g2 = r->AddBand<TRepGroup>();
        g2->Expression = "F2";
        g2->SetHeight(100);
        g2->ReprintOnNewPage = true;
        label(g2, "G2");
        field(band(*r, TRepBandType::rbDetail, 100), &ds, "F3");
        r->Prepare();
        const QStringList got = texts(pageTexts(*r->ReportPrinter()));
        EXPECT_EQ(got.count("G2"), r->ReportPrinter()->PageCount()) << outer << got.join(' ').toStdString();
        EXPECT_EQ(got.count("G1"), outer ? r->ReportPrinter()->PageCount() : 1) << got.join(' ').toStdString();
        EXPECT_EQ(r->ReportPrinter()->PageCount(), 3);
        if (outer) {
            // got starts with G1, G2, so searching from 1 and 2 finds the second of each, the pair
            // printed at the top of page 2. G2 must come directly after G1.
            EXPECT_EQ(got.indexOf("G2", 2), got.indexOf("G1", 1) + 1); // outer header first
        }
    }
}

TEST(ReportEngine, ReportPropertiesKeepTheirRanges)
{
    auto r = newReport();
    r->SetPreviewWidth(0);
    // A width of 0 is replaced by 500 instead of being stored.
    EXPECT_EQ(r->PreviewWidth(), 500);
    r->SetZoom(80);
    // A zoom outside the range, 0 or 301 here, is ignored and the last good value stays. This
    // differs from the preview width, which falls back to a fixed value.
    r->SetZoom(0);
    r->SetZoom(301);
    EXPECT_EQ(r->Zoom(), 80);
    // Margins wider than the page are given up for the run.
    r->Page.SetMeasure(TRepPage::LeftMargin, 1500);
    r->Page.SetMeasure(TRepPage::RightMargin, 1500);
    label(band(*r, TRepBandType::rbTitle, 100), "Title");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"Title"}));
    EXPECT_EQ(t[0].x, 0);
    // Both margins are set to 0 in the page's own values, so they can still be seen as 0 after the
    // run.
    EXPECT_EQ(r->Page.Values()[TRepPage::LeftMargin], 0);
    EXPECT_EQ(r->Page.Values()[TRepPage::RightMargin], 0);
}

TEST(ReportEngine, ABandOfHeightZeroRunsItsEventsAndChildOnly)
{
    auto r = newReport();
    auto ds = numbers(2);
    r->SetDataSet(ds.get());
    auto *d = band(*r, TRepBandType::rbDetail, 0);
    // Must never appear: a band without height does not print its controls.
    label(d, "hidden");
    int before = 0, after = 0;
    d->BeforePrint = [&](TRepCustomBand *, bool &) { ++before; };
    d->AfterPrint = [&](TRepCustomBand *, bool) { ++after; };
    auto *child = r->AddBand<TRepChildBand>();
    child->SetHeight(50);
    child->SetParentBand(d);
    label(child, "c");
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"c", "c"}));
    // The band takes no room, so the first child stands at the top margin and the second 50 below
    // it.
    EXPECT_EQ(t[0].y, dev(100));
    EXPECT_EQ(t[1].y, dev(150));
    // The events still run once for every record, so code that counts or sums in them keeps
    // working with a hidden band.
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
}

TEST(ReportEngine, ATransparentBandPaintsNoBackground)
{
    for (bool transparent : {false, true}) {
        auto r = newReport();
        auto *title = band(*r, TRepBandType::rbTitle, 100);
        // The top byte is the alpha value. The count below masks it off and compares only the
        // colour itself.
        title->Color = 0xffffe0e0;
        title->TransparentBand = transparent;
        label(title, "Title");
        r->Prepare();
        int fills = 0;
        auto page = r->ReportPrinter()->GetPageMetafile(1);
        ASSERT_TRUE(page);
        // Looks for the brush being set to the band's colour, which shows that a background was
        // painted; a transparent band must leave no such command.
        for (const canvas::Command &c : page->commands)
            fills += c.op == canvas::Op::SetBrush && (quint32(c.at(0)) & 0xffffff) == 0xffe0e0;
        EXPECT_EQ(fills, transparent ? 0 : 1) << transparent;
    }
}

TEST(ReportEngine, DataControlsMasksAndDetailNumbers)
{
    auto r = newReport();
    MemDataSet ds({{"SUMA", 'N', 12, 2}, {"ROL", 'C', 10, 0}},
                  {{N(12.6), T("00123")}, {N(0), T("00124")}, {N(7.25), T("00125")}});
    r->SetDataSet(&ds);
    auto *d = band(*r, TRepBandType::rbDetail, 60);
    auto *whole = field(d, &ds, "SUMA", 0);
    // Rounds to a whole number: 12.6 prints as 13 and 7.25 as 7.
    whole->Mask = "#";
    field(d, &ds, "SUMA", 300);
    auto *text = field(d, &ds, "ROL", 600);
    text->Mask = "#"; // a string field ignores its mask
    auto *nr = d->Add<TRepSysData>();
    nr->SetBounds(900, 0, 100, 40);
    // Numbers the detail records from 1, with the text set below placed in front.
    nr->SetData(TRepSysDataType::rpsDetailNo);
    nr->SetText("Nr. ");
    auto *bad = d->Add<TRepExpr>();
    bad->SetBounds(1200, 0, 100, 40);
    bad->SetExpression("sumaa + 1");
    r->Prepare();
    QStringList got = texts(pageTexts(*r->ReportPrinter()));
    // The whole-number mask leaves 0 empty; without a mask the display text.
    EXPECT_EQ(got,
              QStringList({"13", "12.6", "00123", "Nr. 1", "Unknown function : SUMAA", "0", "00124", "Nr. 2",
                           "Unknown function : SUMAA", "7", "7.25", "00125", "Nr. 3", "Unknown function : SUMAA"}));
}

TEST(ReportEngine, TheBackImageIsAnImageOfTheReportItself)
{
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The back image is drawn under the page's content; any other image of
    // the report with the page decorations, after it.
    for (const char *named : {"Fundal", "Eticheta", ""}) {
        auto r = newReport();
        auto ds = numbers(60);
        r->SetDataSet(ds.get());
        field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
        auto *img = r->AddControl<TRepImage>();
        img->Name = "Fundal";
        img->SetPicture(picture);
        // A label and not an image, so naming it as the back image must have no effect, the same
        // as naming nothing.
        r->AddControl<TRepLabel>()->Name = "Eticheta";
        r->BackImageControl = named;
        r->Prepare();
        ASSERT_EQ(r->ReportPrinter()->PageCount(), 3);
        for (int p = 1; p <= 3; ++p) {
            auto page = r->ReportPrinter()->GetPageMetafile(p);
            // Takes the positions of the picture and of the first text among the page's commands.
            // Commands are painted in order, so the lower position lies underneath.
            int picture = -1, firstText = -1, pictures = 0;
            for (int i = 0; i < int(page->commands.size()); ++i) {
                const canvas::Op op = page->commands[size_t(i)].op;
                if (op == canvas::Op::Picture) picture = i, ++pictures;
                if (op == canvas::Op::TextOut && firstText < 0) firstText = i;
            }
            // In either role the picture is drawn exactly once a page, never as background and
            // decoration both.
            EXPECT_EQ(pictures, 1) << named << " page " << p;
            // Compares two truth values: the picture comes before the text exactly when it was
            // named as the back image.
            EXPECT_EQ(picture < firstText, QByteArray(named) == "Fundal") << named << " page " << p;
        }
    }
}

TEST(ReportEngine, HasChildMakesAndRemovesTheChildBand)
{
    auto r = newReport();
    auto *title = band(*r, TRepBandType::rbTitle, 100);
    label(title, "Title");
    title->SetHasChild(true);
    auto *child = title->FindChildBand();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->BandType(), TRepBandType::rbChild);
    child->SetHeight(50);
    label(child, "Child");
    // A child band can have a child itself, which makes a chain of three.
    child->SetHasChild(true);
    auto *grandChild = child->FindChildBand();
    ASSERT_NE(grandChild, nullptr);
    grandChild->SetHeight(50);
    label(grandChild, "Grandchild");
    // A chain of parents back to the band itself is refused.
    EXPECT_FALSE(static_cast<TRepChildBand *>(child)->SetParentBand(grandChild));
    r->Prepare();
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"Title", "Child", "Grandchild"}));
    title->SetHasChild(false);
    // Removing the middle band links its own child to the title, so the rest of the chain is not
    // lost.
    EXPECT_EQ(title->FindChildBand(), grandChild);
    // A report can be prepared again after its bands have changed; the pages then hold the new run
    // only.
    r->Prepare();
    auto t = pageTexts(*r->ReportPrinter());
    ASSERT_EQ(texts(t), QStringList({"Title", "Grandchild"}));
    // The title covers 100 to 200, so the grandchild now stands where the removed child was.
    EXPECT_EQ(t[1].y, dev(200));
}

TEST(ReportEngine, SubDetailHeaderAndFooterBandsComeAndGo)
{
    auto r = newReport();
    auto master = numbers(2);
    r->SetDataSet(master.get());
    auto *detail = band(*r, TRepBandType::rbDetail, 50);
    field(detail, master.get(), "NAME");
    auto *sub = r->AddBand<TRepSubDetail>();
    sub->SetHeight(50);
    int left = 0;
    detail->AfterPrint = [&](TRepCustomBand *, bool) { left = 1; };
    sub->SetOnNeedData([&](bool &more) {
        more = left > 0;
        if (more) --left;
    });
    label(sub, "s");
    // Setting these creates the bands, which the sub-detail then hands out through HeaderBand and
    // FooterBand.
    sub->SetHasHeader(true);
    sub->SetHasFooter(true);
    ASSERT_TRUE(sub->HasHeader() && sub->HasFooter());
    EXPECT_EQ(sub->HeaderBand()->BandType(), TRepBandType::rbGroupHeader);
    EXPECT_EQ(sub->FooterBand()->BandType(), TRepBandType::rbGroupFooter);
    sub->HeaderBand()->SetHeight(50);
    label(sub->HeaderBand(), "h");
    sub->FooterBand()->SetHeight(50);
    label(sub->FooterBand(), "f");
    r->Prepare();
    // Header and footer enclose the sub-records of each master record, so they are printed once
    // for every master.
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"1", "h", "s", "f", "2", "h", "s", "f"}));
    // A removed band is forgotten by its sub-detail.
    r->RemoveBand(sub->FooterBand());
    EXPECT_FALSE(sub->HasFooter());
    // The header goes by its flag and the footer through RemoveBand; either way the sub-detail
    // must no longer report the band.
    sub->SetHasHeader(false);
    EXPECT_FALSE(sub->HasHeader());
    r->Prepare();
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"1", "s", "2", "s"}));
}

TEST(ReportEngine, RemovingAMasterBandLeavesNoReferenceToIt)
{
    auto r = newReport();
    auto ds = numbers(2);
    r->SetDataSet(ds.get());
    field(band(*r, TRepBandType::rbDetail, 50), ds.get(), "NAME");
    // Three kinds of object are made to point at this band: another sub-detail, a group and a
    // summing expression.
    auto *outer = r->AddBand<TRepSubDetail>();
    auto *inner = r->AddBand<TRepSubDetail>();
    ASSERT_TRUE(inner->SetMaster(outer));
    auto *group = r->AddBand<TRepGroup>();
    group->Master = outer;
    auto *sum = band(*r, TRepBandType::rbSummary, 50)->Add<TRepExpr>();
    sum->Master = outer;
    r->RemoveBand(outer);
    // RemoveBand has to clear the references in all three, since a pointer left behind would be
    // followed by the next Prepare.
    EXPECT_EQ(inner->Master(), nullptr);
    EXPECT_EQ(group->Master, nullptr);
    EXPECT_EQ(sum->Master, nullptr);
    // The event ends the inner sub-detail at once, so the run does not wait for data from its
    // former master.
    inner->SetOnNeedData([](bool &more) { more = false; });
    group->Expression = "NAME";
    EXPECT_NO_THROW(r->Prepare());
}

TEST(ReportEngine, ADatasetThatGoesIsForgotten)
{
    auto r = newReport();
    auto ds = numbers(3);
    r->SetDataSet(ds.get());
    label(band(*r, TRepBandType::rbTitle, 100), "Title");
    auto *text = field(band(*r, TRepBandType::rbDetail, 100), ds.get(), "NAME");
    // Destroys the dataset while the report and a field still refer to it. Both must be told, or
    // they would keep a pointer to freed memory.
    ds.reset();
    EXPECT_EQ(r->DataSet(), nullptr);
    EXPECT_EQ(text->DataSet, nullptr);
    // Without its dataset the report runs like one that never had any: the title prints and the
    // detail field adds no text.
    r->Prepare();
    EXPECT_EQ(texts(pageTexts(*r->ReportPrinter())), QStringList({"Title"}));
}
