// The cash register over a few days of documents and manual rows of three
// collectors, worked by hand: the day rows, the balances with and without
// the collector filter, the manual rows and the refusals.
#include "../CashFixture.h"
#include "collections/cashregister/CashRegister.h"
#include "core/AppState.h"
#include "data/records/RowIO.h"
#include "platform/ProgramFolder.h"
#include "support/TableRows.h"
#include <QFile>

using namespace collections;

namespace {

// Receipts and payment orders reach the register as one net row per collector and day, while
// manual rows stay single, so the amounts below are chosen to make some nets positive and others
// negative.
class CashRegisterTest : public cashtest::CashFixture {
protected:
    // ANA 01.03: receipts 200 + 100 and a payment order of -400;
    // ION 01.03: a receipt of 500; ANA 02.03: a receipt of 250 and a
    // payment without a debt of -50; ION 03.03: a payment without a debt of
    // -70 alone; a transfer and an accounting note that the register skips.
    // Manual rows: ANA 28.02 +1000, VASILE (no documents) 01.03 +40, ANA
    // 02.03 -120.
    void SetUp() override
    {
        receipt(Line(1, day(1), "ANA").cur(200));
        // Shares id 1 with the line before it, so ANA's receipt is one document with two taxes,
        // 200 + 100.
        receipt(Line(1, day(1), "ANA").group("Impozit pe teren intravilan").cur(100));
        receipt(Line(2, day(1), "ANA", "O").cur(-400));
        receipt(Line(3, day(1), "ION").rest(450, 50));
        receipt(Line(4, day(2), "ANA").cur(260).bonus(10));
        receipt(Line(5, day(2), "ANA").group("PLATA").cur(-50));
        receipt(Line(6, day(3), "ION").group("PLATA").cur(-70));
        receipt(Line(7, day(2), "ANA", "V").cur(1000));
        receipt(Line(8, day(2), "ANA", "N").cur(300));
        manual(1, day(28, 2), "ANA", 1000, 0, "SOLD INITIAL", 7);
        manual(2, day(1), "VASILE", 40, 0, "DEPUNERE");
        manual(3, day(2), "ANA", 0, 120, "DEPUNERE BANCA", 12);
        // Opening comes last because the working table is filled from the data folder at that
        // moment.
        reg.Open();
    }
    // One test closes the register itself, so Close runs a second time here and has to tolerate
    // that.
    void TearDown() override { reg.Close(); }

    // Flattens a day into text so that one comparison covers both the content and the order of its
    // rows. The fields are id, number, text, paid out, received, collector; a row without a number
    // prints 0, just as a real 0 would.
    static QStringList rows(const RegisterDay &d)
    {
        QStringList out;
        for (const RegisterLine &l : d.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(l.idrc)
                       .arg(l.nr.value_or(0))
                       .arg(l.docjus)
                       .arg(l.platit)
                       .arg(l.incasat)
                       .arg(l.incanume);
        return out;
    }

    CashRegister reg;
};

TEST_F(CashRegisterTest, DaysWithTheirBalancesAndRows)
{
    struct Case {
        const char *why;
        QDate date;
        QString collector;
        // These tie together as carry = previous + in - out, with in and out taken after each
        // collector's documents are netted. For 01.03, ANA's 300 - 400 gives 100 out, ION's 500
        // and VASILE's 40 give 540 in, and 1000 + 540 - 100 = 1440.
        qint64 previous, in, out, carry;
        QStringList rows;
    };
    // clang-format off
    const QList<Case> cases = {
        {"a manual row alone", day(28, 2), AllCollectors, 0, 1000, 0, 1000, {"1|7|SOLD INITIAL|0|1000|ANA"}},
        {"receipts and a payment order netting to money out, beside others", day(1), AllCollectors, 1000, 540, 100, 1440,
         {"-1|0|Centralizator zilnic|100|0|ANA", "-1|0|Centralizator zilnic|0|500|ION", "2|0|DEPUNERE|0|40|VASILE"}},
        {"the collector filter counts only that collector", day(1), "ANA", 1000, 0, 100, 900,
         {"-1|0|Centralizator zilnic|100|0|ANA"}},
        {"a collector with manual rows only", day(1), "VASILE", 0, 40, 0, 40, {"2|0|DEPUNERE|0|40|VASILE"}},
        {"a payment without a debt nets in its day; transfers and notes are left out", day(2), AllCollectors, 1440,
         200, 120, 1520, {"-1|0|Centralizator zilnic|0|200|ANA", "3|12|DEPUNERE BANCA|120|0|ANA"}},
        {"a payment without a debt alone is money out", day(3), "ION", 500, 0, 70, 430,
         {"-1|0|Centralizator zilnic|70|0|ION"}},
        {"an empty day carries its previous balance", day(4), AllCollectors, 1450, 0, 0, 1450, {}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Puts the case's description into a failure message, since the assertions are shared by
        // the whole table.
        SCOPED_TRACE(c.why);
        const RegisterDay d = reg.day(c.date, c.collector);
        EXPECT_EQ(d.previous, c.previous);
        EXPECT_EQ(d.totalIn, c.in);
        EXPECT_EQ(d.totalOut, c.out);
        EXPECT_EQ(d.carry(), c.carry);
        EXPECT_EQ(rows(d), c.rows);
    }
}

TEST_F(CashRegisterTest, CollectorsAreThoseWithDocuments)
{
    // VASILE has a manual row but no document, so he is missing here although the register shows
    // his row.
    EXPECT_EQ(CashRegister::collectors(), QStringList({"ANA", "ION"}));
}

TEST_F(CashRegisterTest, WorkingTableLivesInTheProgramFolderWhileOpen)
{
    const QString work = CashRegister::workTablePath();
    EXPECT_TRUE(work.startsWith(platform::programFolder()));
    // The day rows are ANA and ION on 01.03, ANA on 02.03 and ION on 03.03; the transfer and the
    // accounting note add none.
    EXPECT_EQ(testsupport::countRows(work), 7); // four day rows, three manual rows
    reg.Close();
    EXPECT_FALSE(QFile::exists(work));
}

TEST_F(CashRegisterTest, ManualRowsGoToBothTablesAndMoveBetweenDays)
{
    // The text mixes double quotes and an apostrophe, which must come back unchanged from the
    // tables.
    const qint64 id = reg.add({day(4), 15, "ALIMENTARE \"CASA\" D'ALBA", false, 300}, "ANA");
    EXPECT_GT(id, 0);
    // The row is already in the data folder while the register is still open, so it doesn't depend
    // on closing.
    EXPECT_EQ(testsupport::countRows(core::dataFile("RegCasa.dbf"), "INCASAT = 300"), 1);
    RegisterDay d = reg.day(day(4), "ANA");
    ASSERT_EQ(d.rows.size(), 1);
    EXPECT_EQ(d.rows[0].docjus, "ALIMENTARE \"CASA\" D'ALBA");
    EXPECT_EQ(d.rows[0].incanume, "ANA");
    // ANA's movements only: 980 brought forward plus the new 300 makes 1280.
    EXPECT_EQ(d.carry(), 1000 - 100 + 200 - 120 + 300);

    // Changed to a payment of another day: gone from the day shown.
    ManualOperation op = CashRegister::operationOf(d.rows[0], day(4));
    // The row's two amount columns become one amount and a direction: 300 received and 0 paid give
    // payment false and amount 300.
    EXPECT_FALSE(op.payment);
    EXPECT_EQ(op.amount, 300);
    op.date = day(5);
    op.payment = true;
    op.amount = 80;
    // The id stays the same, so the later removal still finds the row after its date and direction
    // have changed.
    reg.modify(id, op);
    EXPECT_TRUE(reg.day(day(4), "ANA").rows.isEmpty());
    d = reg.day(day(5), "ANA");
    ASSERT_EQ(d.rows.size(), 1);
    EXPECT_EQ(d.rows[0].platit, 80);
    // Switching the direction has to clear the old column, or the row would count both as 300 in
    // and 80 out.
    EXPECT_EQ(d.rows[0].incasat, 0);
    EXPECT_EQ(testsupport::countRows(core::dataFile("RegCasa.dbf"), "DATAI = \"05.03.2022\" AND PLATIT = 80"), 1);

    reg.remove(id);
    EXPECT_TRUE(reg.day(day(5), "ANA").rows.isEmpty());
    // Only the fixture's three manual rows are left.
    EXPECT_EQ(testsupport::countRows(core::dataFile("RegCasa.dbf")), 3);

    // The next opening rebuilds the same register from the data folder.
    reg.Open();
    // Equals the balance after 03.03, 1520 - 70, so the added and removed row leaves no trace.
    EXPECT_EQ(reg.day(day(4), AllCollectors).carry(), 1450);
}

TEST(CashRegisterRefusals, RanksAndRows)
{
    // An id of -1 marks a row summed up from documents, as in the day rows above; a manual row
    // carries its own positive id.
    RegisterLine automatic;
    automatic.idrc = -1;
    RegisterLine manualRow;
    manualRow.idrc = 4;
    struct Case {
        int rank;
        bool hasRows;
        const RegisterLine *row;
        Refusal want;
        QString modifyText, deleteText;
    };
    // The first case has a perfectly changeable row, so it shows that rank is checked ahead of the
    // row. Ranks 0 and 1 both pass on a manual row, and the null row goes with an empty list.
    const QList<Case> cases = {
        {2, true, &manualRow, Refusal::Rank, "Nu aveti ce cauta aici!", "Nu aveti ce cauta aici!"},
        {0, false, nullptr, Refusal::NoRow, "Nu aveti ce modifica!", "Nu aveti ce sterge!"},
        {1, true, &automatic, Refusal::Automatic, "Nu puteti modifica decat operatiunile introduse manual!",
         "Nu puteti sterge linia selectata!"},
        {1, true, &manualRow, Refusal::None, "", ""},
        {0, true, &manualRow, Refusal::None, "", ""},
    };
    for (const Case &c : cases) {
        const Refusal r = changeRefusal(c.rank, c.hasRows, c.row);
        EXPECT_EQ(r, c.want) << c.rank;
        // The flag picks the wording: false for changing, true for deleting. The rank refusal
        // reads the same in both.
        EXPECT_EQ(refusalText(r, false), c.modifyText);
        EXPECT_EQ(refusalText(r, true), c.deleteText);
    }
}

} // namespace
