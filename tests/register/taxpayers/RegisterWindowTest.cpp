// The register window headless: the list with its locality, ROL and name
// search (quotes and apostrophes included), the page chooser, every
// declaration page filled, stored and loaded again, the checks of
// "Memoreaza modificarile", the "Date nememorate" question, the year lock
// and negative values refused as typed.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "platform/db/dataset/TQuery.h"
#include "register/pages/DeclarationLayout.h"
#include "register/taxpayers/TAddGosF.h"
#include "register/taxpayers/TGospodarii.h"
#include "register/RegisterActions.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QPushButton>
#include <QTimer>

namespace {

using reg::TGospodarii;

// Drives a real register window over a small database of five taxpayers in two localities, using
// the controls a user would use, and compares what the window shows with what the tables hold.
// SetUp inserts the rows before it prepares the window, and a test then picks a taxpayer through
// the search edits and a page through choose(). Changes go into the page's controls and reach the
// table through the store button or the question asked on leaving. The stored() and count() calls
// read the tables past the window, so a value that is right on screen but not written is noticed.
class RegisterWindowTest : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        // Two localities, one with a quote in its name; names with an apostrophe.
        a1 = addTaxpayer("POPESCU ION", "12", "BIRLOVA");
        a2 = addTaxpayer("O'NEIL MARIA", "7", "BIRLOVA");
        // Inserted third but first by name, so the list of BIRLOVA runs a3, a2, a1. The row
        // numbers used by the tests follow that order, not the order of insertion.
        a3 = addTaxpayer("ANTON VASILE", "3", "BIRLOVA");
        // Has ROL 12 like a1, but in the other locality, so a ROL alone does not identify a
        // taxpayer here.
        b1 = addTaxpayer("IONESCU DAN", "12", "SAT \"NOU\"");
        b2 = addTaxpayer("ZAHARIA ANA", "5'A", "SAT \"NOU\"");
        // The note is split over two columns, and the first part ends in a blank. The search test
        // expects "PRIMA PARTEA DOUA" on screen: the parts are joined and that blank is gone.
        exec("UPDATE " + path("Gospodar.dbf")
             + " SET OBS=\"PRIMA PARTE \", OBS2=\"A DOUA\" WHERE IDGOS=" + QString::number(a1));
        // The localities must be known before Prepare, which selects the first of them and lists
        // its taxpayers.
        window.setLocalities({"BIRLOVA", "SAT \"NOU\""});
        window.Prepare();
    }
    void TearDown() override { window.Finish(); }

    // Reads the names through the window's own query, so the result is the list as currently
    // filtered and sorted. The cursor is shared with the window and has to be put back afterwards.
    QStringList listedNames()
    {
        QStringList out;
        auto &q = window.Gx.query();
        // RecNo counts from 1 and MoveTo from 0, hence the subtraction: on the third row RecNo is
        // 3 and the row to return to is 2.
        const int row = q.RecNo() - 1;
        for (int r = 0; r < q.RecordCount(); ++r) {
            q.MoveTo(r);
            out << q.FieldByName("NUMEP").AsString();
        }
        // An empty list has no row to return to.
        if (q.RecordCount()) q.MoveTo(row);
        return out;
    }
    // Declaration page p stands at item p + 1, so choose(4) opens page 3; item 0 is the taxpayer
    // list. Choosing the item that is already current signals no change in Qt, so a test that
    // wants a page loaded again goes through another item first.
    void choose(int item) { window.ListView1->setCurrentRow(item); }
    // A stored number of the taxpayer's row (NULL reads 0).
    static double stored(const QString &file, const QString &column, qint64 idgos)
    {
        db::TQuery q;
        q.SQL.Add("SELECT " + column + " AS V FROM " + path(file) + " WHERE IDGOS=" + QString::number(idgos));
        q.Open();
        // A missing row gives -1, which keeps it apart from a row that holds zero or NULL.
        return q.IsEmpty() ? -1 : q.FieldByName("V").AsFloat();
    }

    // The keys of the rows added in SetUp, used to check which taxpayer is current and to find its
    // rows in the page tables.
    qint64 a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0;
    TGospodarii window;
};

TEST_F(RegisterWindowTest, OpeningListsTheFirstLocality)
{
    EXPECT_EQ(window.SatCombo->currentText(), "BIRLOVA");
    EXPECT_EQ(listedNames(), (QStringList{"ANTON VASILE", "O'NEIL MARIA", "POPESCU ION"}));
    // The name search starts empty, although the ROL edit already shows the ROL of the first row,
    // ANTON.
    EXPECT_EQ(window.CapGosp->text(), "");
    EXPECT_EQ(window.ROLEd->text(), "3");
    // The total covers the chosen locality: 3 of the 5 taxpayers.
    EXPECT_EQ(window.TotalGosp->text(), "3");
    EXPECT_EQ(window.currentPage(), 0);
    EXPECT_TRUE(window.AfisSus->isHidden());
    EXPECT_EQ(window.busyCount(), 0);
    ASSERT_EQ(window.ListView1->count(), 13);
    EXPECT_EQ(window.ListView1->item(1)->text(), "   Categorii de taxe");
    EXPECT_EQ(window.ListView1->item(8)->text(), "   - auto.transp.peste 12 tone");
}

TEST_F(RegisterWindowTest, NoLocalitiesListsEveryTaxpayer)
{
    // SetUp has already prepared the window, so it is finished first and then prepared again with
    // no localities. With none to choose, no condition enters the filter and the 3 + 2 taxpayers
    // of both localities are listed.
    window.Finish();
    window.setLocalities({});
    window.Prepare();
    EXPECT_EQ(listedNames().size(), 5);
    EXPECT_TRUE(window.Gx.filter().isEmpty());
}

TEST_F(RegisterWindowTest, SearchByLocalityRolAndName)
{
    // A locality holding double quotes.
    window.SatCombo->setCurrentIndex(1);
    EXPECT_EQ(listedNames(), (QStringList{"IONESCU DAN", "ZAHARIA ANA"}));
    // The ROL edit follows the first row of the new locality, IONESCU, without becoming a
    // condition itself: both rows are still listed.
    EXPECT_EQ(window.ROLEd->text(), "12");

    // A ROL holding an apostrophe.
    window.ROLEd->setText("5'A");
    EXPECT_EQ(listedNames(), (QStringList{"ZAHARIA ANA"}));
    // Text values stand between double quotes, so a double quote inside is doubled and an
    // apostrophe stays as it is: SAT "NOU" becomes "SAT ""NOU""" and 5'A becomes "5'A".
    EXPECT_EQ(window.Gx.filter().text(), "(SATUL=\"SAT \"\"NOU\"\"\") AND (ROL=\"5'A\")");

    // A ROL nobody has: empty list, the typed text stays.
    window.ROLEd->setText("99");
    EXPECT_TRUE(window.Gx.isEmpty());
    // With no current row there is no ROL to show, and clearing the edit would wipe out what the
    // user is still typing.
    EXPECT_EQ(window.ROLEd->text(), "99");
    EXPECT_EQ(window.TotalGosp->text(), "0");

    // A name after a ROL: the ROL condition goes, the whole locality is back.
    window.CapGosp->setText("ZAH");
    // A ROL narrows the list, while a name just moves to the first match. Both rows are therefore
    // back, with ZAHARIA current and her ROL in the edit in place of 99.
    EXPECT_EQ(listedNames().size(), 2);
    EXPECT_EQ(window.Gx.text("NUMEP"), "ZAHARIA ANA");
    EXPECT_EQ(window.ROLEd->text(), "5'A");

    // A name with an apostrophe in the other locality.
    window.SatCombo->setCurrentIndex(0);
    // Changing the locality clears the name search, so ZAH is not carried over to BIRLOVA.
    EXPECT_EQ(window.CapGosp->text(), "");
    window.CapGosp->setText("O'N");
    EXPECT_EQ(window.Gx.idgos(), a2);
    EXPECT_EQ(window.ROLEd->text(), "7");
    // A name that matches nothing leaves the row where it was.
    window.CapGosp->setText("O'NX");
    EXPECT_EQ(window.Gx.idgos(), a2);
    // Typed in lower case, the edit turns it upper.
    window.CapGosp->setText("pop");
    EXPECT_EQ(window.CapGosp->text(), "POP");
    EXPECT_EQ(window.Gx.idgos(), a1);
    EXPECT_EQ(window.Obs->toPlainText(), "PRIMA PARTEA DOUA");
    EXPECT_EQ(window.busyCount(), 0);
}

TEST_F(RegisterWindowTest, ScrollingShowsTheRowWithoutFilteringAgain)
{
    // Records count from 0, so 2 is the last of the three rows, POPESCU.
    window.ExtDBGrid3->setCurrentRecord(2);
    EXPECT_EQ(window.CapGosp->text(), "POPESCU ION");
    EXPECT_EQ(window.ROLEd->text(), "12");
    EXPECT_EQ(window.SatCombo->currentText(), "BIRLOVA");
    EXPECT_EQ(listedNames().size(), 3);
    // Scrolling writes 12 into the ROL edit, but that text must not be taken for a typed search.
    // Otherwise the list would shrink to the row just reached.
    EXPECT_EQ(window.Gx.filter().rol, "");
    EXPECT_EQ(window.findChild<QLineEdit *>("TipDB")->text(), "FIZICA");
}

TEST_F(RegisterWindowTest, PageChooserShowsPagesWithTheHeader)
{
    window.CapGosp->setText("POP");
    choose(1);
    // Item 1 is the heading "Categorii de taxe", with no page of its own, so the taxpayer list
    // stays.
    EXPECT_EQ(window.currentPage(), 0);
    choose(4);
    EXPECT_EQ(window.currentPage(), 3);
    EXPECT_FALSE(window.AfisSus->isHidden());
    EXPECT_EQ(window.SatLab->text(), "BIRLOVA");
    EXPECT_EQ(window.CapGoslab->text(), "POPESCU ION, nr.ROL: 12");
    choose(12);
    EXPECT_EQ(window.currentPage(), 11);
    // The queries behind this page are expected to be open once the page is shown.
    EXPECT_TRUE(window.Dx.Active());
    EXPECT_TRUE(window.Ix.Active());
    EXPECT_FALSE(window.findChild<QWidget *>("EditTaxaB")->isEnabled());
    choose(0);
    EXPECT_EQ(window.currentPage(), 0);
    EXPECT_TRUE(window.AfisSus->isHidden());
}

// A value for every control of every page that passes the checks.
QString sampleText(const reg::PageItem &item, int k)
{
    // Fractions go to the pages that keep them. On pages 1 and 3, k = 3 gives 1.25 and k = 4 gives
    // 4.5, so both one and two decimals make the round trip.
    if (item.page == 1 || item.page == 3) return k % 3 == 0 ? QStringLiteral("1.25") : QString::number(k) + ".5";
    if (item.page == 6) return QString::number(k) + ".75";
    // These controls refuse 2500 and accept 3000 in the checks below, so 3000 + k passes.
    if (item.name.startsWith("P3000")) return QString::number(3000 + k);
    // A balance and arrears may not both be filled in, and the arrears controls get non-zero
    // values here, so the balances stay at zero.
    if (item.name.startsWith("Sold")) return QStringLiteral("0");
    // Whole numbers from 1 to 90: k = 1 gives 2, k = 89 gives 90 and k = 90 starts over at 1. None
    // is zero, so a value that was not stored cannot pass for one that was.
    return QString::number(k % 90 + 1);
}

TEST_F(RegisterWindowTest, EveryPageStoresAndLoadsEveryValue)
{
    window.CapGosp->setText("ANTON");
    ASSERT_EQ(window.Gx.idgos(), a3);
    QHash<QString, QString> typed;
    for (int page : reg::DeclarationPageNumbers()) {
        choose(page + 1);
        ASSERT_EQ(window.currentPage(), page);
        // Filling the controls from the table must not count as a change; the panel appears once a
        // value is set.
        EXPECT_FALSE(window.panelShown(page)) << page;
        // The numbering starts again on each page, in the order PageValueItems returns the
        // controls.
        int k = 1;
        for (const reg::PageItem *i : reg::PageValueItems(page)) {
            const QString text = sampleText(*i, k++);
            window.setValueText(i->name, text);
            typed.insert(i->name, text);
        }
        EXPECT_TRUE(window.panelShown(page));
        window.Memorare11Click(page);
        EXPECT_FALSE(window.panelShown(page)) << page;
    }
    // Another taxpayer's pages show their own values, then ours come back.
    choose(0);
    window.CapGosp->setText("POP");
    choose(2);
    // ANTON's value for this control was 1.5, so the zero shows that the page was loaded again for
    // POPESCU.
    EXPECT_EQ(window.valueText("EC1ZA"), "0");
    choose(0);
    window.CapGosp->setText("ANTON");
    for (int page : reg::DeclarationPageNumbers()) {
        choose(page + 1);
        for (const reg::PageItem *i : reg::PageValueItems(page))
            EXPECT_EQ(window.valueText(i->name), typed.value(i->name)) << i->name.toStdString();
    }
    // Each value is in its own column of the table.
    for (int page : reg::DeclarationPageNumbers())
        for (const reg::PageItem *i : reg::PageValueItems(page))
            EXPECT_EQ(stored(reg::DeclarationPage(page)->table, i->column, a3), typed.value(i->name).toDouble())
                << i->name.toStdString();
    // A fixed column and number, independent of the layout table that the loops above take both
    // controls and columns from.
    EXPECT_EQ(stored("Pag1.dbf", "L1C", a3), 1.25);
    // Storing for ANTON has neither removed nor duplicated the row of a taxpayer who was not
    // touched.
    EXPECT_EQ(count("Pag1.dbf", "IDGOS=" + QString::number(b1)), 1);
}

TEST_F(RegisterWindowTest, HeavyVehiclePagesShowWholeNumbers)
{
    // Written straight to the table, because the fraction has to be there before the page loads.
    exec("UPDATE " + path("Pag5.dbf") + " SET G2A=2.6, APA10=1500 WHERE IDGOS=" + QString::number(a3));
    window.CapGosp->setText("ANTON");
    choose(8);
    // The fraction is cut off, not rounded: 2.6 shows as 2, where rounding would give 3.
    EXPECT_EQ(window.valueText("G2A"), "2");
    choose(10);
    EXPECT_EQ(window.valueText("APA10"), "1500");
}

TEST_F(RegisterWindowTest, MissingRowIsCreatedWhenThePageLoads)
{
    // Takes away ANTON's row, so that the page finds nothing to load.
    exec("DELETE FROM " + path("Pag5.dbf") + " WHERE IDGOS=" + QString::number(a3));
    window.CapGosp->setText("ANTON");
    choose(5);
    EXPECT_EQ(window.valueText("AUTO1"), "0");
    EXPECT_EQ(count("Pag5.dbf", "IDGOS=" + QString::number(a3)), 1);
    // Compares the column's own content, since stored() reads NULL as 0 and could not tell an
    // empty column from a zero.
    EXPECT_EQ(dump("Pag5.dbf", "APA13", "IDGOS=" + QString::number(a3), "IDGOS"), QStringList{"APA13=0"});
    choose(8);
    // This page is kept in the same table as the one before, so it must find the row just created
    // and not add a second.
    EXPECT_EQ(count("Pag5.dbf", "IDGOS=" + QString::number(a3)), 1);
}

TEST_F(RegisterWindowTest, LeavingAChangedPageAsksToStore)
{
    window.CapGosp->setText("ANTON");
    choose(4);
    window.setValueText("IA35", "2.5");
    {
        // Answers the question with No for as long as the object lives; the blocks keep the No and
        // Yes answers apart.
        MessageBoxRecorder boxes(mrNu);
        choose(2);
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().heading, "Date nememorate");
        EXPECT_EQ(boxes.last().text, "Ati facut modificari in pagina si nu le-ati memorat!\rDoriti sa le memorati?");
    }
    EXPECT_EQ(stored("Pag4.dbf", "AL3E", a3), 0);
    choose(4);
    // After No the page is filled from the table again, so the 2.5 left behind does not come back.
    EXPECT_EQ(window.valueText("IA35"), "0");
    window.setValueText("IA35", "2.5");
    {
        MessageBoxRecorder boxes(mrDa);
        choose(2);
    }
    EXPECT_EQ(stored("Pag4.dbf", "AL3E", a3), 2.5);
    // Closing the window (Esc, even in an edit) with a changed page asks the same.
    window.setValueText("EC1ZA", "3");
    MessageBoxRecorder boxes(mrDa);
    // The key goes to the edit, not the window, to prove that the edit does not swallow Esc.
    QTest::keyClick(window.control("EC1ZA"), Qt::Key_Escape);
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(stored("Pag1.dbf", "L1A", a3), 3);
}

TEST_F(RegisterWindowTest, CancelRestoresTheStoredValues)
{
    window.CapGosp->setText("ANTON");
    choose(11);
    window.setValueText("NumericEdit12", "40");
    window.Anulare1Click(10);
    // Cancelling reads the page back from the table, where this column is still zero.
    EXPECT_EQ(window.valueText("NumericEdit12"), "0");
    EXPECT_FALSE(window.panelShown(10));
}

TEST_F(RegisterWindowTest, ChecksOfTheStore)
{
    window.CapGosp->setText("ANTON");
    // The values are given as CONTROL=value and the stored result as COLUMN=value. An empty
    // control name marks a case that must be accepted.
    struct Case {
        int item, page;
        QStringList values;
        QString control, message;
        QString stored;
    };
    // The cases run in order on the same taxpayer, so a later one starts from what earlier ones
    // stored. A refused case expects the old number in the table: 50 with arrears of 5 leaves
    // SOLD1 at 0, and the next case stores 50 once the arrears are 0.
    const Case cases[] = {
        {5, 4, {"P30002=2500"}, "P30002", "Capacitatea trebuie sa fie peste 3000 cmc!", "P30002=0"},
        {5, 4, {"P30002=3000", "P30001=0"}, "", "", "P30002=3000"},
        {11, 10, {"Sold1=50", "Pen12=5"}, "Sold1", "Nu puteti avea si sold si restanta!", "SOLD1=0"},
        {11, 10, {"Sold1=50", "Pen12=0"}, "", "", "SOLD1=50"},
        {2, 1, {"EC2ZB=-1"}, "EC2ZB", "Valoarea nu poate fi negativa!", "L2B=0"},
        {2, 1, {"EC2ZB=0", "EC3ZC=12345678"}, "EC3ZC", "Valoare prea mare!", "L3C=0"},
        {2, 1, {"EC3ZC=9999.999"}, "", "", "L3C=9999.999"},
    };
    for (const Case &c : cases) {
        choose(c.item);
        // Splits at the first equals sign, the name before it and the value after it.
        for (const QString &v : c.values) window.setValueText(v.section('=', 0, 0), v.section('=', 1));
        ProblemRecorder problems;
        window.Memorare11Click(c.page);
        const QString table = c.page == 4 ? "Pag5.dbf" : c.page == 10 ? "Pag8.dbf" : "Pag1.dbf";
        // Twelve digits are needed for 9999.999, which the default six would turn into 10000.
        EXPECT_EQ(QString::number(stored(table, c.stored.section('=', 0, 0), a3), 'g', 12), c.stored.section('=', 1))
            << c.control.toStdString();
        if (c.control.isEmpty()) {
            EXPECT_TRUE(problems.calls().isEmpty());
            EXPECT_FALSE(window.panelShown(c.page));
        } else {
            ASSERT_EQ(problems.calls().size(), 1) << c.control.toStdString();
            EXPECT_EQ(problems.calls()[0].text, c.message);
            EXPECT_EQ(problems.calls()[0].control->objectName(), c.control);
            // The refused changes stay on screen, waiting to be corrected.
            EXPECT_TRUE(window.panelShown(c.page));
            // Puts the stored values back, so that choose(0) leaves an unchanged page and the
            // question about unsaved data does not come up.
            window.Anulare1Click(c.page);
        }
        // Going back to the list makes the next choose() a real change of item, even when two
        // cases in a row use the same page.
        choose(0);
    }
}

TEST_F(RegisterWindowTest, MinusIsRefusedAsTypedWithTheBalloon)
{
    window.CapGosp->setText("ANTON");
    choose(5);
    struct Case {
        const char *control;
        bool refused;
    };
    for (const Case &c : {Case{"P30001", true}, Case{"AUTO1", true}}) {
        QWidget *edit = window.control(c.control);
        ProblemRecorder problems;
        // Sent as a key press, because the refusal comes while typing, before any store.
        QTest::keyClicks(edit, "-");
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls()[0].text, "Valoarea nu poate fi negativa!");
        EXPECT_EQ(problems.calls()[0].control, edit);
        EXPECT_EQ(window.valueText(c.control), "0");
    }
    // Areas take four decimals as typed, counts none.
    choose(2);
    QTest::keyClicks(window.control("EC1ZA"), "1.25");
    EXPECT_EQ(window.valueText("EC1ZA"), "1.25");
    choose(5);
    QTest::keyClicks(window.control("AUTO1"), "2.5");
    // The decimal point is refused and the digits around it are kept, so 2.5 ends up as 25.
    EXPECT_EQ(window.valueText("AUTO1"), "25");
    window.Anulare1Click(4);
    // Page 5 (floating edits) refuses it too; the arrears page takes amounts.
    choose(6);
    ProblemRecorder problems;
    QTest::keyClicks(window.control("VN1"), "-");
    EXPECT_EQ(problems.calls().size(), 1);
    choose(11);
    QTest::keyClicks(window.control("NumericEdit12"), "-");
    // Still the one problem from VN1: the minus typed into the arrears edit has added none.
    EXPECT_EQ(problems.calls().size(), 1);
}

TEST_F(RegisterWindowTest, AfterAnAddTheListShowsTheNewTaxpayer)
{
    const qint64 id = addTaxpayer("BARBU ION", "8", "VALEA MARE");
    // The locality is not among the window's localities yet. The call has to add it, select it and
    // then stand on the new row.
    window.ShowTaxpayer(id, "VALEA MARE", "BARBU ION");
    EXPECT_EQ(window.localities(), (QStringList{"BIRLOVA", "SAT \"NOU\"", "VALEA MARE"}));
    EXPECT_EQ(window.SatCombo->currentText(), "VALEA MARE");
    EXPECT_EQ(listedNames(), QStringList{"BARBU ION"});
    EXPECT_EQ(window.Gx.idgos(), id);
    EXPECT_EQ(window.CapGosp->text(), "BARBU ION");
    EXPECT_EQ(window.ROLEd->text(), "8");
}

TEST_F(RegisterWindowTest, AfterADeleteTheListShowsTheNeighbour)
{
    window.CapGosp->setText("POP");
    // Asked while the row still exists, since its place in the list is gone after the delete.
    // POPESCU is last, so the neighbour is the row before, O'NEIL.
    ASSERT_EQ(window.NeighbourOfCurrent(), a2);
    exec("DELETE FROM " + path("Gospodar.dbf") + " WHERE IDGOS=" + QString::number(a1));
    window.ReloadAfterDelete(a2);
    EXPECT_EQ(listedNames(), (QStringList{"ANTON VASILE", "O'NEIL MARIA"}));
    EXPECT_EQ(window.Gx.idgos(), a2);
    EXPECT_EQ(window.CapGosp->text(), "O'NEIL MARIA");
    // The first row's neighbour is the next one.
    window.ExtDBGrid3->setCurrentRecord(0);
    EXPECT_EQ(window.NeighbourOfCurrent(), a2);
}

// "&Memoreaza"; a dialog that stayed open is closed, so that a failed check
// cannot hang the test.
void pressMemoreaza(reg::TAddGosF &d)
{
    // The click runs the dialog's store before it returns, so visibility on the next line already
    // tells whether the data was accepted.
    d.B11->click();
    if (d.isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        d.reject();
    }
}

TEST_F(RegisterWindowTest, TaxpayerButtonsAddChangeAndDelete)
{
    core::Settings::SetCounterValue("SERVER", "IDGOS", "100");
    // "&Adauga ROL": the dialog proposes the next ROL; the list shows the new taxpayer.
    QTimer::singleShot(0, [] {
        reg::TAddGosF &d = reg::TAddGosF::instance();
        // The highest plain number among the ROLs present is 12, so 13 is proposed.
        EXPECT_EQ(d.ROLEd->text(), "13");
        d.SatCombo->setEditText("VALEA MARE");
        d.CapGosp->setText("BARBU ION");
        pressMemoreaza(d);
    });
    window.AddROLB->click();
    EXPECT_EQ(window.SatCombo->currentText(), "VALEA MARE");
    EXPECT_EQ(window.Gx.text("NUMEP"), "BARBU ION");
    const qint64 added = window.Gx.idgos();
    // The new taxpayer has a row in the page table at once, before any page was opened.
    EXPECT_EQ(count("Pag5.dbf", "IDGOS=" + QString::number(added)), 1);

    // "&Modifica ROL": another locality, the list follows the taxpayer.
    QTimer::singleShot(0, [] {
        reg::TAddGosF &d = reg::TAddGosF::instance();
        EXPECT_EQ(d.CapGosp->text(), "BARBU ION");
        d.SatCombo->setEditText("BIRLOVA");
        pressMemoreaza(d);
    });
    window.EditROLB->click();
    EXPECT_EQ(window.SatCombo->currentText(), "BIRLOVA");
    EXPECT_EQ(window.Gx.idgos(), added);
    // The three taxpayers of BIRLOVA and the one moved there.
    EXPECT_EQ(listedNames().size(), 4);

    // "&Sterge ROL": the list stands on the row before it.
    {
        MessageBoxRecorder boxes(mrDa);
        window.DelROLB->click();
    }
    EXPECT_EQ(count("Gospodar.dbf", "IDGOS=" + QString::number(added)), 0);
    EXPECT_EQ(listedNames(), (QStringList{"ANTON VASILE", "O'NEIL MARIA", "POPESCU ION"}));
    // By name BARBU stood between ANTON and O'NEIL, so the row before is ANTON.
    EXPECT_EQ(window.Gx.idgos(), a3);

    // On an empty list the change is refused at the list.
    window.ROLEd->setText("99");
    ProblemRecorder problems;
    window.EditROLB->click();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Nu aveti ce modifica!");
    EXPECT_EQ(problems.calls()[0].control, window.ExtDBGrid3);
}

TEST_F(RegisterWindowTest, EnterMovesToTheNextControl)
{
    window.show();
    window.activateWindow();
    // Keyboard focus can be checked only in an active window, and activation arrives later through
    // the event loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.ROLEd->setFocus();
    QTest::keyClick(window.ROLEd, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), window.CapGosp);
    window.hide();
}

TEST_F(RegisterWindowTest, LockedYearDropsTheChanges)
{
    settings().YearLocked = true;
    window.CapGosp->setText("ANTON");
    choose(7);
    window.setValueText("Alte3", "4");
    {
        MessageBoxRecorder boxes(mrOk);
        window.Memorare11Click(6);
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.last().heading, "Modificare matricola");
        EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    }
    // The refused store also drops the change: the control shows the stored zero again and nothing
    // stays pending.
    EXPECT_EQ(window.valueText("Alte3"), "0");
    EXPECT_EQ(stored("Pag7.dbf", "LIN3", a3), 0);
    // Leaving a changed page asks nothing.
    window.setValueText("Alte3", "4");
    MessageBoxRecorder boxes(mrDa);
    choose(0);
    // With the year locked a Yes could store nothing, so the change is dropped without a question.
    EXPECT_TRUE(boxes.calls().isEmpty());
    settings().YearLocked = false;
}

TEST_F(RegisterWindowTest, ButtonsOfLaterWorkSayNotYetAvailable)
{
    window.CapGosp->setText("ANTON");
    choose(2);
    for (const char *name : {"FisaCTE"}) {
        // The table of handlers is shared by the whole program and may already hold this one.
        // Removing it puts the button in the state being tested.
        core::MainActions::instance().remove(QStringLiteral("Gosp") + name);
        MessageBoxRecorder boxes(mrOk);
        QTest::mouseClick(window.control(name), Qt::LeftButton);
        ASSERT_EQ(boxes.calls().size(), 1) << name;
        EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
    }
    // Restores the register's own handlers, as the table outlives this test.
    reg::installRegisterActions(core::MainActions::instance());
    EXPECT_TRUE(core::MainActions::instance().has("MButGospClick"));
}

TEST_F(RegisterWindowTest, ButtonsOfLaterWorkRunTheirHandlers)
{
    window.CapGosp->setText("ANTON");
    choose(2);
    core::MainActions &table = core::MainActions::instance();
    QStringList seen;
    // The handlers write to the local list by reference, so they must be out of the table before
    // this test ends; the loop further down removes them.
    for (const char *handler : {"GospFisaCTE", "GospButton1", "GospEditTaxaB"})
        table.set(handler, [&](core::MainActionContext &c) {
            EXPECT_EQ(c.window, &window);
            seen << c.handler + "/" + c.caption + "/" + c.argument;
        });
    MessageBoxRecorder boxes(mrOk);
    for (const char *name : {"FisaCTE", "Button1"}) QTest::mouseClick(window.control(name), Qt::LeftButton);
    // A double click on the grid runs the same handler as the Modifica button.
    emit window.ExtDBGrid1->OnDblClick();
    const QString id = QString::number(a3);
    // Each entry is handler, caption and argument, the argument being the key of the current
    // taxpayer.
    EXPECT_EQ(seen,
              QStringList({"GospFisaCTE/Fisa de calcul/" + id, "GospButton1/Adauga la Alte taxe o cantitate fixa/" + id,
                           "GospEditTaxaB/Modifica/" + id}));
    EXPECT_TRUE(boxes.calls().isEmpty());
    for (const char *handler : {"GospFisaCTE", "GospButton1", "GospEditTaxaB"}) table.remove(handler);
    // Without a handler a building's sale is the window's own operation
    // (with no building listed, nothing to sell and nothing to say).
    table.remove("GospCladVanzB");
    // Qt ignores click() on a disabled button, so without this the check below would pass with
    // nothing having run.
    window.CladVanzB->setEnabled(true);
    window.CladVanzB->click();
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(RegisterWindowTest, BuildingsPageListsTheTaxpayersBuildings)
{
    // Added before the page is chosen, since the list of buildings is read when the page opens.
    addBuilding(a3, {{"ADRESA", db::Value::fromText("STR. MARE 1")}, {"SUPRAFD", db::Value::fromNumber(100)}});
    window.CapGosp->setText("ANTON");
    choose(3);
    EXPECT_EQ(window.currentPage(), 2);
    ASSERT_EQ(window.buildings().size(), 1);
    EXPECT_EQ(window.buildings()[0].row.adresa, "STR. MARE 1");
    EXPECT_TRUE(window.findChild<QWidget *>("CladEdit")->isEnabled());
    // The page has to be left and chosen again for the next taxpayer's buildings to be read.
    choose(0);
    window.CapGosp->setText("POP");
    choose(3);
    EXPECT_TRUE(window.buildings().isEmpty());
    // With no building listed there is nothing to change, so the button is disabled again.
    EXPECT_FALSE(window.findChild<QWidget *>("CladEdit")->isEnabled());
}

} // namespace
