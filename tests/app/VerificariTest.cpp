// The manual checks of debts and balances: the tables in the upper grid,
// the roll filter (a quote in it filters as typed), a pending edit stored
// in its own table when the other one is opened, an edit of a row collected
// on meanwhile refused, and both duplicate lists over the data folder.
#include "app/MainActionTable.h"
#include "app/TFVerificari.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/money/TaxpayerMoney.h"
#include "core/ui/Errori.h"
#include "data/TableMaintenance.h"
#include "data/TableLayouts.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/datafolder/MoneyRows.h"
#include "support/records/MoneyFixturePass.h"
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using app::TFVerificari;

namespace {

class Verificari : public ::testing::Test {
protected:
    Verificari()
    {
        core::initFolders();
        db::Engine::global().closeAll();
        for (const data::TableLayout &t : data::dataFolderTables())
            data::createIfMissing(core::folders().data, t.fileName);
        const auto debt = [](int id, const char *rol, const char *denum) {
            testsupport::appendRow<records::DebtRow>(
                core::dataFile<records::DebtRow>(), id, "Impozit pe mijloace de transport",
                {{"IDDAT", id}, {"ROL", rol}, {"DENUM", denum}, {"SUMA", 10}, {"TIP", "A"}},
                testsupport::Write::NamedOnly);
        };
        debt(1, "12", "Vapoare");
        debt(2, "12", "Vapoare");
        debt(3, "7", "Vapoare");
        debt(4, "O'NEIL", "Autoturisme");
        debt(5, "7", "Autoturisme");
        const auto balance = [](int id, const char *rol, const char *grupa) {
            testsupport::appendRow<records::BalanceRow>(core::dataFile<records::BalanceRow>(), id, grupa,
                                                        {{"IDRES", id}, {"ROL", rol}, {"SUMA", 5}},
                                                        testsupport::Write::NamedOnly);
        };
        balance(1, "20", "Impozit pe cladiri");
        balance(2, "20", "Impozit pe cladiri");
        balance(3, "21", "Impozit pe cladiri");
    }
    ~Verificari() override
    {
        w.Finish();
        db::Engine::global().closeAll();
    }
    testsupport::ScratchHome home;
    TFVerificari w;
};

} // namespace

TEST_F(Verificari, RollFilterWithAndWithoutAQuote)
{
    w.BazaDatoriiClick();
    EXPECT_EQ(w.ExplicP->text(), "Baza de date cu datoriile ...");
    EXPECT_EQ(w.Table.RecordCount(), 5);
    w.RolX->setText("12");
    EXPECT_EQ(w.Table.RecordCount(), 2);
    w.RolX->setText("O'NEIL");
    ASSERT_EQ(w.Table.RecordCount(), 1);
    EXPECT_EQ(w.Table.FieldByName("IDDAT").AsInteger(), 4);
    w.RolX->setText("99");
    EXPECT_EQ(w.Table.RecordCount(), 0);
    w.RolX->clear();
    EXPECT_EQ(w.Table.RecordCount(), 5);
    w.RolX->setText("21");
    w.BazaSolduriClick(); // the filter holds for the other table too
    EXPECT_EQ(w.ExplicP->text(), "Baza de date cu soldurile ...");
    EXPECT_EQ(w.Table.RecordCount(), 1);
}

TEST_F(Verificari, APendingEditIsStoredInItsOwnTable)
{
    w.BazaDatoriiClick();
    w.Table.First();
    w.Table.Edit();
    w.Table.FieldByName("SUMA").SetAsInteger(77);
    w.BazaSolduriClick();
    w.Finish();
    EXPECT_EQ(testsupport::column(core::dataFile("Datorii.dbf"), "SUMA"), QStringList({"77", "10", "10", "10", "10"}));
    EXPECT_EQ(testsupport::column(core::dataFile("SoldCalc.dbf"), "SUMA"), QStringList({"5", "5", "5"}));
}

// Another workstation collects on the line while the administrator edits
// another of its columns (the grid calls Edit again at the next cell): the
// edit is refused with the collection's text and the stored line keeps the
// collection; so is an edit of a line deleted meanwhile; an edit of an
// unchanged line is stored.
TEST_F(Verificari, AnEditOfALineCollectedOnMeanwhileIsRefused)
{
    MessageBoxRecorder boxes;
    w.BazaDatoriiClick();
    w.Table.First();
    w.Table.Edit();
    w.Table.FieldByName("DOCJUS").SetAsString("PV 2");
    {
        const testsupport::MoneyFixtureScope fixture;
        testsupport::exec("UPDATE " + db::quote(core::dataFile("Datorii.dbf")) + " SET SUMA=4 WHERE IDDAT=1");
    }
    w.Table.Edit();
    w.Table.Post();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.last().text.endsWith(core::ChangedRows::Text())) << boxes.last().text.toStdString();
    EXPECT_EQ(testsupport::column(core::dataFile("Datorii.dbf"), "SUMA"), QStringList({"4", "10", "10", "10", "10"}));
    EXPECT_EQ(testsupport::column(core::dataFile("Datorii.dbf"), "DOCJUS").value(0), "");

    w.Table.Last();
    w.Table.Edit();
    w.Table.FieldByName("DOCJUS").SetAsString("PV 3");
    {
        const testsupport::MoneyFixtureScope fixture;
        testsupport::exec("DELETE FROM " + db::quote(core::dataFile("Datorii.dbf")) + " WHERE IDDAT=5");
    }
    w.Table.Post();
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.last().text.endsWith(core::ChangedRows::Text())) << boxes.last().text.toStdString();

    w.Table.First();
    w.Table.Edit();
    w.Table.FieldByName("DOCJUS").SetAsString("PV 2");
    w.Table.Post();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(testsupport::column(core::dataFile("Datorii.dbf"), "DOCJUS").value(0), "PV 2");
    EXPECT_EQ(testsupport::column(core::dataFile("Datorii.dbf"), "SUMA").value(0), "4");
}

TEST_F(Verificari, DuplicateLists)
{
    w.DubluriDatoriiClick();
    EXPECT_EQ(w.duplicates(), (QVector<taxes::RollCount>{{"12", 2}}));
    w.DubluriSolduriClick();
    EXPECT_EQ(w.duplicates(), (QVector<taxes::RollCount>{{"20", 2}}));
}

TEST_F(Verificari, OpenedFromTheMainWindowsItem)
{
    core::MainActions all;
    app::installMainActions(all);
    ASSERT_TRUE(all.has("Verificarebaze1Click"));
    TFVerificari &shown = TFVerificari::instance();
    QTimer::singleShot(0, [&shown] {
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(shown.ExplicP->text(), "");
        shown.BazaDatoriiClick();
        shown.reject();
    });
    core::MainActionContext c;
    c.handler = "Verificarebaze1Click";
    all.run(c);
    EXPECT_FALSE(shown.Table.Active());
}
