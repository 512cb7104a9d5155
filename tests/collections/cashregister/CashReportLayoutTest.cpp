// The column arithmetic of the cash reports by hand: "Incasari - Denumire
// Cont" with no, one and three other groups, and the blocks of the two
// centralizers built cell by cell; a layout wider than a sheet is refused
// and a failed report opens nothing.
#include "../CashFixture.h"
#include "collections/cashregister/CashReportLayout.h"
#include "collections/cashregister/CashSheetReports.h"
#include "core/AppState.h"
#include "platform/ShellOpen.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/Files.h"
#include "support/LibreOfficeCache.h"

using namespace collections;

namespace {

TEST(CashReportLayout, CollectionsByAccountColumns)
{
    struct Case {
        int g, copies, amounts, total, marker;
        QList<int> blocks;
    };
    const QList<Case> cases = {
        {0, 0, 40, 59, 60, {}}, // the template's block stays, empty
        {1, 0, 43, 59, 60, {56}},
        {3, 2, 49, 65, 66, {56, 59, 62}},
        {66, 65, 238, 254, 255, {}}, // the widest that fits
    };
    for (const Case &c : cases) {
        const CollectionsByAccountLayout l(c.g);
        EXPECT_EQ(l.copies(), c.copies) << c.g;
        EXPECT_EQ(l.amountColumns(), c.amounts) << c.g;
        EXPECT_EQ(l.totalColumn(), c.total) << c.g;
        EXPECT_EQ(l.markerColumn(), c.marker) << c.g;
        for (int k = 0; k < c.blocks.size(); ++k) EXPECT_EQ(l.otherBlockColumn(k), c.blocks[k]);
    }
    EXPECT_THROW(CollectionsByAccountLayout(67), TooManyColumns);
}

TEST(CashReportLayout, FirstAmountOfAGroup)
{
    // Natural persons C1..C5, legal persons C6..C10 of the first tax; ten
    // per tax; three per other group from C41.
    struct Case {
        int position;
        bool legal;
        int first;
    };
    for (const Case &c : QList<Case>{{0, false, 1},
                                     {0, true, 6},
                                     {1, false, 11},
                                     {2, true, 26},
                                     {3, true, 36},
                                     {4, false, 41},
                                     {4, true, 41},
                                     {5, false, 44},
                                     {6, false, 47}})
        EXPECT_EQ(CollectionsByAccountLayout::firstAmount(c.position, c.legal), c.first) << c.position;
}

TEST(CashReportLayout, BlocksOfTheCentralizers)
{
    // "Chitante - Numar Cont": six columns an assessed account, one another.
    QVector<SheetBlock> blocks(4);
    blocks[0].account = "36.99";
    blocks[1].account = "07.01.01.01";
    blocks[1].assessed = true;
    blocks[2].account = "07.01.01.02";
    blocks[2].assessed = true;
    blocks[3].account = "36.01.50";
    EXPECT_EQ(layOutBlocks(blocks, 6), 18);
    QList<int> firsts;
    for (const SheetBlock &b : blocks) firsts << b.firstColumn;
    EXPECT_EQ(firsts, QList<int>({4, 5, 11, 17}));
    EXPECT_EQ(blockOfAccount(blocks, "07.01.01.02"), 2);
    EXPECT_EQ(blockOfAccount(blocks, "99"), -1);

    // "Centralizator compensari": five columns; a tax with two accounts of
    // natural persons and one of legal persons keeps three blocks.
    QVector<SheetBlock> comp(4);
    const QString cl = "Impozit pe cladiri";
    comp[0] = {"07.01.01.01", cl, "F", true};
    comp[1] = {"07.01.01.99", cl, "F", true};
    comp[2] = {"07.01.01.02", cl, "J", true};
    comp[3] = {"36.01.50", "Salubritate", "F", false};
    EXPECT_EQ(layOutBlocks(comp, 5), 20);
    EXPECT_EQ(comp[2].firstColumn, 14);
    EXPECT_EQ(comp[3].firstColumn, 19);
    EXPECT_EQ(blockOfGroup(comp, cl, "07.01.01.02", "J"), 2); // not five columns past the first block
    EXPECT_EQ(blockOfGroup(comp, cl, "07.01.01.99", "F"), 1);
    EXPECT_EQ(blockOfGroup(comp, "Salubritate", "36.01.50", "F"), 3);

    // 252 one-column blocks end at column 255 with the total in 256; one more does not fit.
    QVector<SheetBlock> wide(252);
    EXPECT_EQ(layOutBlocks(wide, 6), 256);
    wide.resize(253);
    EXPECT_THROW(layOutBlocks(wide, 6), TooManyColumns);
}

TEST(CashReportLayout, AccountIndexIsTheFirstEqualEntry)
{
    const QVector<AccountEntry> list{{"A", true}, {"B", true}, {"", false}, {"B", false}};
    EXPECT_EQ(accountIndex(list, "A"), 1);
    EXPECT_EQ(accountIndex(list, "B"), 2);
    EXPECT_EQ(accountIndex(list, ""), 3);
    EXPECT_EQ(accountIndex(list, "C"), 0);
}

class CashReportFailures : public cashtest::CashFixture {};

TEST_F(CashReportFailures, TooManyAccountsStopWithAMessageAndOpenNothing)
{
    // 253 accounts in no list: one column each would push the total past column 256.
    for (int i = 0; i < 253; ++i)
        receipt(Line(i + 1, day(1), "ANA").group("Taxa").cur(1).account(QStringLiteral("99.%1").arg(i)));
    platform::OpenRecorder opened;
    const CashPeriod p{day(1), day(1), {}, false};
    try {
        DocumentsByAccount(p);
        ADD_FAILURE() << "no refusal";
    } catch (const TooManyColumns &e) {
        EXPECT_TRUE(e.message.contains("257")) << e.message.toStdString();
    }
    // The same lines as accounting notes, one group each: too wide as well.
    for (int i = 0; i < 253; ++i)
        receipt(Line(1000 + i, day(1), "ANA", "N").group(QStringLiteral("Taxa %1").arg(i)).cur(1));
    EXPECT_THROW(Compensations(p), TooManyColumns);
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(QDir(core::folders().temp).entryList({"CentrZ*", "Bord*"}, QDir::Files).isEmpty());
}

TEST_F(CashReportFailures, TooManyOtherGroupsStopCollectionsByAccountName)
{
    for (int i = 0; i < 67; ++i)
        receipt(Line(i + 1, day(1), "ANA").group(QStringLiteral("Taxa %1").arg(i, 2, 10, QChar('0'))).cur(1));
    platform::OpenRecorder opened;
    EXPECT_THROW(CollectionsByAccountName({day(1), day(1), {}, false}), TooManyColumns);
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST_F(CashReportFailures, ACellReportThatCannotSaveRemovesItsFileAndOpensNothing)
{
    receipt(Line(1, day(1), "ANA").cur(10));
    platform::OpenRecorder opened;
    // The temp folder becomes a file: nothing can be written there.
    const QString temp = core::folders().temp;
    QDir(temp).removeRecursively();
    {
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_ANY_THROW(ReceiptsIssued({day(1), day(1), {}, false}));
    EXPECT_TRUE(opened.opened().isEmpty());
    QFile::remove(temp);
    QDir().mkpath(temp);
}

} // namespace

namespace {

TEST_F(CashReportFailures, APeriodWithoutReceiptsListsOnlyTheHeadings)
{
    platform::OpenRecorder opened;
    const QString file = ReceiptsIssued({day(20), day(21), {}, false});
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.nrows, s.cell_value(6, 0), s.cell_value(8, 4), s.cell_value(8, 5))\n",
        {file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), "9 Nr.Crt. TOTAL 0.0");
    EXPECT_EQ(opened.opened(), QStringList({file}));
}

// Two lines of one account in one document add up in its cell; a line
// without an account stays in its own block of "Conturi - Incasatori
// total" instead of being counted again under the group's account.
TEST_F(CashReportFailures, LinesOfOneAccountAddUpAndBlankAccountsStayApart)
{
    setAccount("Impozit pe cladiri", "07.01.01.01", "07.01.01.02");
    receipt(Line(1, day(1), "ANA").number("BRL", 1).cur(100).account("07.01.01.01"));
    receipt(Line(1, day(1), "ANA").number("BRL", 1).cur(50).account("07.01.01.01"));
    receipt(Line(2, day(1), "ANA").number("BRL", 2).cur(30));
    platform::OpenRecorder opened;
    const CashPeriod p{day(1), day(1), {}, false};
    QTemporaryDir dir;
    const QStringList files{dir.filePath("nrcont.xls"), dir.filePath("cci.xls")};
    QFile::copy(DocumentsByAccount(p), files[0]);
    QFile::copy(AccountsByCollector(p), files[1]);
    const auto r = testsupport::runPython(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print([s.cell_value(r, c) for r in (8, 9) for c in (2, 3, 8, 9, 15)])\n",
        {files[0]});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Blocks: 07.01.01.01 in columns 4-9, the blank account (the first
    // assessed entry without one) in 10-15, the total in 16. BRL 1: current
    // 150 and total 150 in its block; BRL 2: 30 in the blank account's block.
    EXPECT_EQ(QString::fromUtf8(r.out).trimmed(),
              "['BRL 1 /01.03.2022', 150.0, 150.0, '', 150.0, 'BRL 2 /01.03.2022', '', '', 30.0, 30.0]");
    testsupport::convertOnce(
        {files[1]}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
        dir.filePath("out"));
    const QString csv = QString::fromUtf8(testsupport::readFile(dir.filePath("out/cci-Centr.Cont.Incas..csv")));
    QStringList totals;
    for (const QString &line : csv.split('\n'))
        if (line.contains(",TOTAL,")) totals << line.section(',', 5, 5).trimmed();
    EXPECT_EQ(totals, QStringList({"30", "150"}));
    EXPECT_TRUE(csv.contains("TOTAL GENERAL,,180"));
}

} // namespace
