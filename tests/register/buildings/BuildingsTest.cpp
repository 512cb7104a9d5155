// The buildings of a taxpayer: the dialog's checks in their order (zone and
// rank outside the tables refused at entry), the rows it writes for each
// page, mixed-use parts, change and delete, the list's calculated columns,
// and the two buttons that belong to a later operation.
#include "../RegisterFixture.h"
#include "platform/Clock.h"
#include "core/Settings.h"
#include "core/MainActions.h"
#include "register/assessment/TaxpayerAssessment.h"
#include "register/taxpayers/TGospodarii.h"
#include "register/buildings/TCladVanzF.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "register/buildings/BuildingStore.h"
#include "register/buildings/BuildingsPage.h"
#include "register/buildings/TCladAddF.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace reg;
using regtest::RegisterFixture;

namespace {

// Adds to the register fixture a dialog that can be filled and accepted without being shown. The
// tests set its controls directly and read the outcome as one string from accept().
class Buildings : public RegisterFixture {
protected:
    // A dialog prepared for a new building of the owner, not shown.
    TCladAddF &dialog(qint64 owner, const QString &tip)
    {
        // Assigning a new dialog destroys the previous one, so a reference from an earlier call to
        // dialog() must not be used after the next call.
        dlg = std::make_unique<TCladAddF>();
        dlg->PrepareFor(owner, tip);
        // Called by hand so that the page matching the owner and the building kind is current
        // before the test looks at it.
        dlg->TipC1Change();
        return *dlg;
    }
    // Accepts the dialog; the balloon's text and control, or empty.
    QString accept()
    {
        // A fresh recorder for each attempt, so a problem from an earlier attempt cannot be taken
        // for a new one.
        ProblemRecorder problems;
        dlg->MBut1Click();
        if (problems.calls().isEmpty()) return {};
        // The control's object name is part of the result, so a check that gives the right message
        // at the wrong field still fails. An example is "Anul este incorect! @ Anul1".
        return problems.calls().last().text + " @ "
               + (problems.calls().last().control ? problems.calls().last().control->objectName() : QString("?"));
    }
    // Owns the dialog between calls. accept() uses it, so dialog() has to be called first.
    std::unique_ptr<TCladAddF> dlg;
};

} // namespace

// Corrects one field at a time and expects the next check to speak. This fixes both the limits and
// the order: area, year, zone, date of taking in, date of acquisition, then date of leaving.
TEST_F(Buildings, DialogChecksInTheirOrder)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    TCladAddF &d = dialog(id, "FIZICA");
    EXPECT_EQ(d.Pages->currentWidget(), d.PFR);
    EXPECT_EQ(d.Zona[0]->currentText(), "A"); // defaults of the administration settings
    EXPECT_EQ(d.Rang[0]->currentText(), "IV");
    // An area of 0.5 is refused and 1 passes further down, so the lower limit lies above 0.5 and
    // no higher than 1.
    d.SuprafD[0]->setText("0.5");
    d.Anul[0]->setText("1990");
    EXPECT_EQ(accept(), "Suprafata incorecta! @ SuprafD1");
    d.SuprafD[0]->setText("1");
    // 2023 lies after the working year 2022 and 1199 is too old. 2022 itself passes, as the next
    // problem reported is the zone.
    d.Anul[0]->setText("2023");
    EXPECT_EQ(accept(), "Anul este incorect! @ Anul1");
    d.Anul[0]->setText("1199");
    EXPECT_EQ(accept(), "Anul este incorect! @ Anul1");
    d.Anul[0]->setText("2022");
    // Index -1 leaves the box without a choice, which must be refused just like a zone outside the
    // table.
    d.Zona[0]->setCurrentIndex(-1);
    EXPECT_EQ(accept(), "Zona trebuie sa fie una din A, B, C, D! @ Zona1");
    d.Zona[0]->setCurrentIndex(1);
    // 11.03.2022 is refused and 10.03.2022 passes, so the limit is inclusive. The date of
    // acquisition below is tried with the same day.
    d.DataIn->setDate(QDate(2022, 3, 11));
    EXPECT_EQ(accept(), "Valoare incorecta! @ DataIn");
    d.DataIn->setDate(QDate(2022, 3, 10));
    d.DataDob->setDate(QDate(2022, 3, 11));
    EXPECT_EQ(accept(), "Data incorecta! @ DataDob");
    d.DataDob->setDate(QDate(2021, 3, 11));
    d.DataVanzC->setChecked(true);
    d.DataVanz->setDate(QDate(2021, 6, 1));
    // The date of leaving is after the sale of 01.06.2021 but before the taking in on 10.03.2022,
    // and it is refused.
    d.DataOut->setDate(QDate(2021, 7, 1));
    EXPECT_EQ(accept(), "Data incorecta! @ DataOut");
    // Clearing the sale box takes the sale and leaving dates out of the check although the
    // controls still hold them. The form then carries 01.01.1900, the date that stands for "not
    // left".
    d.DataVanzC->setChecked(false);
    // Accepting trims the address and reduces runs of blanks to one, and the cleaned text is
    // written back into the field.
    d.Adresa->setText("  Str.   Morii  5 ");
    EXPECT_EQ(accept(), "");
    EXPECT_TRUE(d.ok());
    EXPECT_EQ(d.Adresa->text(), "Str. Morii 5");
    EXPECT_EQ(d.form().dataOut, QDate(1900, 1, 1));

    // Non-residential of a natural person, not evaluated.
    TCladAddF &n = dialog(id, "FIZICA");
    // Changing the kind switches the page through the box's own signal; TipC1Change is not called
    // again here.
    n.TipC1->setCurrentIndex(1);
    EXPECT_EQ(n.Pages->currentWidget(), n.PFN);
    n.SuprafD[1]->setText("40");
    n.Anul[1]->setText("1990");
    n.ValoareN2->setText("0");
    EXPECT_EQ(accept(), "Valoare incorecta! @ ValoareN2");
    // The value is still 0, yet the date is what gets reported, so the evaluation date is checked
    // before the value. 01.01.2000 is the date a building without evaluation receives below, and
    // the day before it is refused.
    n.DataEval2->setDate(QDate(1999, 12, 31));
    EXPECT_EQ(accept(), "Data evaluarii este incorecta! @ DataEval2");
    // "Not evaluated" overrides whatever is in the two fields: 5000 becomes 0 and the date
    // 31.12.1999 becomes 01.01.2000.
    n.Neeval2->setChecked(true);
    n.ValoareN2->setText("5000");
    EXPECT_EQ(accept(), "");
    EXPECT_EQ(n.form().valoareN2, 0);
    EXPECT_EQ(n.form().dataEval2, QDate(2000, 1, 1));

    // A company: the default zone and rank must be usable.
    TCladAddF &j = dialog(id, "JURIDICA");
    EXPECT_EQ(j.Pages->currentWidget(), j.PJR);
    j.ValoareJR3->setText("0");
    EXPECT_EQ(accept(), "Valoare incorecta! @ ValoareJR3");
    j.ValoareJR3->setText("1000");
    // The setting is emptied after the dialog was prepared and still causes a refusal, so the
    // default rank is read when the dialog is accepted. A company's page has no zone or rank of
    // its own, so the problem is shown at TipC1.
    settings().setText("ComboBox3", "");
    EXPECT_EQ(accept(), "Zona si rangul implicit din Administrare nu sunt alese! @ TipC1");
}

// Works on BuildingForm and BuildingStore without the dialog: fill the form, check it, write it,
// then compare the table's columns as text.
TEST_F(Buildings, RowsWrittenChangedAndDeleted)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    settings().setText("ComboBox2", "B");
    settings().setText("ComboBox3", "II");
    BuildingForm f;
    // The first argument tells a natural person (true) from a company (false, as below). The last
    // two are the working day and year that the check compares with.
    f.prepare(true, "B", 2, QDate(2022, 3, 10), 2022);
    f.tipC1 = 2; // first part of a mixed-use building
    // 1 selects the non-residential kind and with it the entries of pf[1]. 0 selects the
    // residential kind and pf[0].
    f.tipC2 = 1;
    f.pf[1].suprafd = 40;
    f.pf[1].anul = 1990;
    f.neeval2 = true;
    f.dataIn = QDate(2021, 5, 1);
    f.dataDob = QDate(2021, 4, 1);
    // check() returns a problem or nothing, so an empty optional means that the form may be
    // written.
    ASSERT_FALSE(f.check(QDate(2022, 3, 10), 2022, "B", 2).has_value());
    const qint64 first = BuildingStore::add(f, id, "B", 2);
    // The first part was written without a number to join, so it received its own IDCLAD as
    // IDMANUAL. That number is what a further part can refer to.
    EXPECT_EQ(BuildingStore::mixedIds(id), QVector<qint64>{first});
    f.tipC2 = 0;
    f.idManual = first;
    // The second part is residential, so its area and year are read from pf[0]; the entries filled
    // in for the first part are copied there.
    f.pf[0] = f.pf[1];
    const qint64 second = BuildingStore::add(f, id, "B", 2);
    // Both parts carry the first part's number in IDMANUAL, which ties them together as one mixed
    // building. They differ in TIPC. DATAVANZ 01.01.1900 stands for "not sold".
    EXPECT_EQ(
        dump("Pag2.dbf", "IDCLAD, IDMANUAL, MIXTA, TIPC, ZONA, RANG, SUPRAFD, DATAEVAL, DATAVANZ", {}, "IDCLAD"),
        (QStringList{
            QString(
                "IDCLAD=%1|IDMANUAL=%1|MIXTA=X|TIPC=N|ZONA=B|RANG=2|SUPRAFD=40|DATAEVAL=01.01.2000|DATAVANZ=01.01.1900")
                .arg(first),
            QString(
                "IDCLAD=%1|IDMANUAL=%2|MIXTA=X|TIPC=R|ZONA=B|RANG=2|SUPRAFD=40|DATAEVAL=01.01.2000|DATAVANZ=01.01.1900")
                .arg(second)
                .arg(first)}));

    // A company's residential building: fixed columns and the default zone and rank.
    const qint64 co = addTaxpayer("SC X", "2", "BIRLOVA", "JURIDICA");
    // A company's residential row has no area, year or material of its own, so those columns get
    // the fixed values expected below. Zone and rank come from the defaults passed to add().
    BuildingForm c;
    c.prepare(false, "B", 2, QDate(2022, 3, 10), 2022);
    c.valoareJR3 = 1000;
    c.dataEval3 = QDate(2021, 1, 1);
    c.dataIn = QDate(2021, 1, 1);
    c.dataDob = QDate(2021, 1, 1);
    ASSERT_FALSE(c.check(QDate(2022, 3, 10), 2022, "B", 2).has_value());
    const qint64 cid = BuildingStore::add(c, co, "B", 2);
    EXPECT_EQ(dump("Pag2.dbf", "SUPRAFD, ANUL, CODMAT, CUUTIL, APT8, ZONA, RANG, VALOAREJR",
                   "IDCLAD=" + QString::number(cid), {}),
              QStringList{"SUPRAFD=0|ANUL=1500|CODMAT=0|CUUTIL=NU|APT8=NU|ZONA=B|RANG=2|VALOAREJR=1000"});

    // The list with its calculated columns; kind "M" of older data shows tax 0.
    exec("UPDATE " + path("Pag2.dbf") + " SET TIPC=\"M\" WHERE IDCLAD=" + QString::number(second));
    const QVector<BuildingListRow> list = BuildingStore::list(id, "FIZICA", taxes::BuildingTaxRates());
    ASSERT_EQ(list.size(), 2);
    // 40 x 600 = 24000, x 2.30 = 55200, x 0.9 = 49680, and 2 % of that is 993.6, shown as 994.
    EXPECT_EQ(list[0].impozit, 994); // 40 m² x 600 x 2.30 x 0.9 x 2 %, not evaluated
    EXPECT_EQ(list[0].dataevals, "-");
    EXPECT_EQ(list[0].dataouts, "-");
    EXPECT_EQ(list[0].anuls, "1990");
    EXPECT_EQ(list[1].impozit, 0);

    // Change and delete through the page's operations.
    records::BuildingRow row = BuildingStore::rows(co).first();
    // A copy read before the update, so it still holds the old value 1000. The delete further down
    // works from this copy.
    c.valoareJR3 = 2000;
    BuildingStore::update(row.idclad, co, c, "B", 2);
    EXPECT_EQ(BuildingStore::rows(co).first().valoarejr, 2000);
    // The answers are used in order: yes to the question, then OK to the notice that follows the
    // delete.
    MessageBoxRecorder boxes({mrDa, mrOk});
    EXPECT_TRUE(BuildingsPage::DeleteBuilding(row));
    EXPECT_EQ(boxes.calls()[0].text, "Doriti sa stergeti cladirea selectata?");
    EXPECT_EQ(boxes.calls()[1].text, "Cladirea a fost stearsa.\rVa trebui sa Adaugati ROL la plata.");
    EXPECT_TRUE(BuildingStore::rows(co).isEmpty());
}

// The way back from a row to the controls: stored letters and numbers must select the matching
// entries, with rank 5 becoming "V" and TIPC "N" together with MIXTA "X" becoming a mixed building
// with a non-residential part.
TEST_F(Buildings, DialogLoadsAStoredRowBack)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    addBuilding(id, {{"TIPC", db::Value::fromText("N")},
                     {"MIXTA", db::Value::fromText("X")},
                     {"IDMANUAL", db::Value::fromNumber(555)},
                     {"SUPRAFD", db::Value::fromNumber(40)},
                     {"ZONA", db::Value::fromText("C")},
                     {"RANG", db::Value::fromNumber(5)}});
    TCladAddF &d = dialog(id, "FIZICA");
    // Loaded after the dialog was prepared, so the row's zone C and rank V have to replace the
    // defaults that PrepareFor put in.
    d.LoadRow(BuildingStore::rows(id).first());
    EXPECT_EQ(d.TipC1->currentText(), "MIXTA");
    EXPECT_TRUE(d.MixtPanel->isVisibleTo(&d));
    EXPECT_EQ(d.TipC2->currentText(), "NEREZIDENTIAL");
    EXPECT_EQ(d.IDManual->currentText(), "555");
    EXPECT_EQ(d.Pages->currentWidget(), d.PFN);
    // Index 1 is the zone box of the non-residential page. The one at index 0 belongs to the
    // residential page.
    EXPECT_EQ(d.Zona[1]->currentText(), "C");
    EXPECT_EQ(d.Rang[1]->currentText(), "V");
    EXPECT_TRUE(d.Neeval2->isChecked());
    EXPECT_FALSE(d.DataVanzC->isChecked());
}

// Follows one building through sale, purchase and assessment, with the day fixed at 15.03.2022,
// since the program takes the date of leaving and of taking in from today.
TEST_F(Buildings, ABuildingSoldAndBoughtThenTheBuyerAssessed)
{
    platform::ScopedToday today(QDate(2022, 3, 15));
    // MainActions is one instance shared by the process, so both entries are taken out before the
    // window is created and its buttons are used.
    core::MainActions::instance().remove("GospCladVanzB");
    core::MainActions::instance().remove("GospCladCumpB");
    const qint64 seller = addTaxpayer("ANTON VASILE", "3", "BIRLOVA");
    const qint64 buyer = addTaxpayer("POPESCU ION", "12", "BIRLOVA");
    addBuilding(seller, {{"SUPRAFD", db::Value::fromNumber(100)}, {"IDMANUAL", db::Value::fromNumber(555)}}); // 216 lei
    // Sold last year: never offered.
    addBuilding(seller, {{"IDMANUAL", db::Value::fromNumber(999)},
                         {"DATAOUT", db::Value::fromDate(QDate(2021, 11, 2))},
                         {"DATAVANZ", db::Value::fromDate(QDate(2021, 11, 1))}});
    // Set after the seller's rows are written, so the next building numbers handed out are 900 and
    // 901, which the checks on the buyer's rows rely on.
    core::Settings::SetCounterValue("SERVER", "IDCLAD", "900");

    // Nothing sold this year yet.
    {
        MessageBoxRecorder boxes;
        // The seller already has a building sold in 2021, but it does not count for this year. The
        // result is an empty string and a message that sends the user to the seller first.
        EXPECT_EQ(TCladCumpF::instance().Execute(), "");
        EXPECT_EQ(boxes.last().text,
                  "\rNicio constructie nu figureaza ca vanduta!\rMergeti la Vanzator si modificati "
                  "Data iesirii din evidenta!");
    }

    TGospodarii window;
    window.setLocalities({"BIRLOVA"});
    window.Prepare();
    window.CapGosp->setText("ANTON");
    window.LoadDeclarationPage(2);
    ASSERT_EQ(window.buildings().size(), 2);
    EXPECT_TRUE(window.CladVanzB->isEnabled());
    // A sale date after today is refused.
    QTimer::singleShot(0, [] {
        // The timer is queued before the click, because the button opens a modal dialog and
        // returns when that closes. The lambda then runs inside the dialog's own event loop.
        TCladVanzF &d = TCladVanzF::instance();
        // One day after today. The dialog refuses it with one problem and stays open, so the date
        // can be corrected and accepted in the same run.
        d.DataVanz->setDate(QDate(2022, 3, 16));
        ProblemRecorder problems;
        d.MemoButClick();
        EXPECT_EQ(problems.calls().size(), 1);
        d.DataVanz->setDate(QDate(2022, 3, 10));
        d.ObsOut->setText(" CONTRACT   VANZARE 44 ");
        d.MemoBut->click();
    });
    MessageBoxRecorder boxes;
    window.CladVanzB->click();
    EXPECT_EQ(boxes.last().text, "\rCladirea a fost marcata ca fiind vanduta.");
    // The first line is now marked as sold, so it cannot be sold a second time. Its date of
    // leaving is today, 15.03.2022, not the sale date that was typed.
    EXPECT_FALSE(window.CladVanzB->isEnabled());
    EXPECT_EQ(window.buildings()[0].dataouts, "15.03.2022");

    window.CapGosp->setText("POPESCU");
    window.LoadDeclarationPage(2);
    EXPECT_TRUE(window.buildings().isEmpty());
    // The same sold building is taken over twice. A purchase does not remove it from the offer, so
    // the second round again finds one entry and writes a second row.
    for (int twice = 0; twice < 2; ++twice) {
        QTimer::singleShot(0, [] {
            TCladCumpF &d = TCladCumpF::instance();
            ASSERT_EQ(d.offered().size(), 1);
            EXPECT_EQ(d.offered()[0].numep, "ANTON VASILE");
            d.MemoBut->click();
        });
        window.CladCumpB->click();
        EXPECT_EQ(boxes.last().text, "\rCladirea a fost adaugata cu succes!");
    }
    const QString cols =
        "IDGOS, IDCLAD, IDMANUAL, SUPRAFD, DATADOB, DATAIN, OBSIN, DATAVANZ, DATAOUT, OBSOUT, ADRESA, APT8";
    // IDMANUAL 555 keeps last year's building 999 out. One row must remain, so the sale changed
    // the existing row instead of adding another.
    const QStringList seller2 =
        dump("Pag2.dbf", cols, "IDGOS=" + QString::number(seller) + " AND IDMANUAL=555", "IDCLAD");
    ASSERT_EQ(seller2.size(), 1);
    EXPECT_TRUE(
        seller2[0].endsWith("|DATAVANZ=10.03.2022|DATAOUT=15.03.2022|OBSOUT=CONTRACT VANZARE 44|"
                            "ADRESA=Str. Morii 5|APT8=NU"))
        << seller2[0].toStdString();
    const QStringList bought = dump("Pag2.dbf", cols, "IDGOS=" + QString::number(buyer), "IDCLAD");
    ASSERT_EQ(bought.size(), 2);
    // The seller's sale date 10.03.2022 becomes the buyer's date of acquisition, today becomes the
    // date of taking in, and the seller's remark on leaving becomes the remark on taking in. The
    // building number 555 and the area carry over, while the sale dates start at 01.01.1900 and
    // the address and APT8 stay empty.
    EXPECT_EQ(bought[0],
              QString("IDGOS=%1|IDCLAD=900|IDMANUAL=555|SUPRAFD=100|DATADOB=10.03.2022|DATAIN=15.03.2022|"
                      "OBSIN=CONTRACT VANZARE 44|DATAVANZ=01.01.1900|DATAOUT=01.01.1900|OBSOUT=|ADRESA=|APT8=")
                  .arg(buyer));
    EXPECT_TRUE(bought[1].startsWith(QString("IDGOS=%1|IDCLAD=901|").arg(buyer)));
    EXPECT_EQ(window.buildings().size(), 2);
    window.Finish();

    // Taken in this year: no building tax for the buyer this year; the
    // seller still owes the whole year.
    ASSERT_TRUE(TaxpayerAssessment().AssessTaxpayer(buyer).assessed());
    ASSERT_TRUE(TaxpayerAssessment().AssessTaxpayer(seller).assessed());
    // Lists the building tax lines of one taxpayer. An empty list means that no line was written,
    // which differs from a line with the sum 0.
    const auto tax = [](qint64 id) {
        return dump("Datorii.dbf", "SUMA", "IDGOS=" + QString::number(id) + " AND GRUPA=\"Impozit pe cladiri\"", "");
    };
    EXPECT_TRUE(tax(buyer).isEmpty()) << tax(buyer).join(",").toStdString(); // no building line at all
    // The sale in March does not shorten the seller's tax: the 216 lei for 100 square metres stay
    // whole.
    EXPECT_EQ(tax(seller), QStringList{"SUMA=216"});
}

// Types into the date field with real key events, so the conversion made when the field is left
// gets tested, and not just the text set by code.
TEST_F(Buildings, DatesAreTakenAsTypedOrRefusedAtTheField)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    TCladAddF &d = dialog(id, "FIZICA");
    d.show();
    // Focus needs a shown and active window. Without both, the hasFocus checks below could not
    // hold.
    QApplication::setActiveWindow(&d);
    struct Case {
        const char *typed, *shown;
        bool refused;
    };
    // Dots with single digits are padded and eight digits are read as day, month, year. The
    // year-first form, 31 February and a two-digit year are refused, and the refused text stays in
    // the field as typed.
    const Case cases[] = {
        {"20.07.2021", "20.07.2021", false}, {"5.3.2019", "05.03.2019", false},  {"20072021", "20.07.2021", false},
        {"2021-07-20", "2021-07-20", true},  {"31.02.2021", "31.02.2021", true}, {"5.3.19", "5.3.19", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ProblemRecorder problems;
        d.DataDob->setFocus();
        ASSERT_TRUE(d.DataDob->hasFocus());
        // Selects the text of the previous case so that the typed keys replace it.
        d.DataDob->selectAll();
        QTest::keyClicks(d.DataDob, c.typed);
        // Enter leaves the field even when the date is refused, so the problem is reported without
        // holding the user there.
        QTest::keyClick(d.DataDob, Qt::Key_Return); // Enter moves on
        EXPECT_FALSE(d.DataDob->hasFocus());
        EXPECT_EQ(d.DataDob->text(), c.shown);
        ASSERT_EQ(problems.calls().size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(problems.calls()[0].text, "Data incorecta!");
            EXPECT_EQ(problems.calls()[0].control, d.DataDob);
        }
    }
    // "Memoreaza" refuses the text that is no date at its field.
    d.SuprafD[0]->setText("50");
    d.Anul[0]->setText("1990");
    d.DataIn->setText("1.1.2022");
    EXPECT_EQ(accept(), "Data incorecta! @ DataDob");
    d.DataDob->setText("10.12.2021");
    EXPECT_EQ(accept(), "");
    EXPECT_EQ(d.form().dataDob, QDate(2021, 12, 10));
    EXPECT_EQ(d.form().dataIn, QDate(2022, 1, 1));
}

TEST_F(Buildings, EnterMovesThroughTheNumericFieldsToMemoreaza)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    TCladAddF &d = dialog(id, "FIZICA");
    d.show();
    QApplication::setActiveWindow(&d);
    // Keys through the window, as the keyboard delivers them.
    QWindow *w = d.windowHandle();
    // The native window exists once the dialog has been shown. A null handle would make the key
    // events below meaningless.
    ASSERT_TRUE(w);
    d.SuprafD[0]->setFocus();
    ASSERT_TRUE(d.SuprafD[0]->hasFocus());
    // The selection on entry is made by a pending event. If it were still waiting, it could select
    // the digits already typed and the next key would wipe them out.
    QApplication::processEvents(); // the field selects its text on entry
    // A comma is accepted as the decimal sign, and the field shows a dot after Enter.
    for (char c : std::string("50,5")) QTest::keyClick(w, c);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(d.SuprafD[0]->hasFocus());
    EXPECT_EQ(d.SuprafD[0]->text(), "50.5");
    // Nothing is typed here: Enter has to move on from an untouched field too.
    d.Anul[0]->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_FALSE(d.Anul[0]->hasFocus());
    d.DataDob->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(d.DataIn->hasFocus());
}

// Drives BuildingsPage through its shared modal dialog, checking both the returned ids and the
// reminders shown.
TEST_F(Buildings, PageOperationsThroughTheModalDialog)
{
    const qint64 id = addTaxpayer("ION", "1", "BIRLOVA");
    MessageBoxRecorder boxes;
    // Queues the input for a dialog that opens later. The date is captured by value because the
    // lambda runs after this helper has returned. The acquisition is set 10 days before the taking
    // in, so the pair is valid.
    auto fillAndAccept = [](const QDate &in) {
        QTimer::singleShot(0, [in] {
            TCladAddF &d = TCladAddF::instance();
            d.SuprafD[0]->setText("50");
            d.Anul[0]->setText("1990");
            d.DataDob->setDate(in.addDays(-10));
            d.DataIn->setDate(in);
            d.MBut1Click();
        });
    };
    // Has to come before AddBuilding, which does not return until its dialog has been closed.
    fillAndAccept(QDate(2021, 6, 1));
    const qint64 older = BuildingsPage::AddBuilding(nullptr, id, "FIZICA");
    EXPECT_GT(older, 0);
    // A building taken in during 2021 is already taxable in 2022, so the user is reminded to add
    // the tax roll again. The one taken in on 01.02.2022 owes nothing this year and gives no
    // reminder.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Adaugare Cladire");
    EXPECT_EQ(boxes.last().text, "Trebuie sa Adaugati ROL-ul la plata!");
    fillAndAccept(QDate(2022, 2, 1));
    const qint64 thisYear = BuildingsPage::AddBuilding(nullptr, id, "FIZICA");
    EXPECT_GT(thisYear, older);
    EXPECT_EQ(boxes.calls().size(), 1); // no reminder for this year's building
    const QVector<BuildingListRow> list = BuildingStore::list(id, "FIZICA", taxes::BuildingTaxRates());
    ASSERT_EQ(list.size(), 2);
    EXPECT_GT(list[0].impozit, 0);
    EXPECT_EQ(list[1].impozit, 0); // taken in this year

    // Cancel writes nothing; a change rewrites the row.
    QTimer::singleShot(0, [] { TCladAddF::instance().CloseBut->click(); });
    EXPECT_EQ(BuildingsPage::AddBuilding(nullptr, id, "FIZICA"), 0);
    EXPECT_EQ(BuildingStore::rows(id).size(), 2);
    QTimer::singleShot(0, [] {
        TCladAddF &d = TCladAddF::instance();
        // The dialog is one shared instance, so this also shows that the row's area was loaded
        // again after the cancelled round.
        EXPECT_EQ(d.SuprafD[0]->text(), "50");
        d.SuprafD[0]->setText("75.5");
        d.MBut1Click();
    });
    EXPECT_TRUE(BuildingsPage::EditBuilding(nullptr, BuildingStore::rows(id).first(), "FIZICA"));
    EXPECT_EQ(double(BuildingStore::rows(id).first().suprafd), 75.5);
    EXPECT_EQ(boxes.calls().size(), 1);
}
