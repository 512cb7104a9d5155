// The dialogs of the notes and notices driven headless: the number/date
// dialog's checks and its numbered forms, the notes' filter dialog, and the
// payment window's notice through the dispatch table.
#include "../../FakePaymentWindow.h"
#include "../../NoticeFixture.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "enforcement/documents/NoticeActions.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TSelectPer.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include "support/records/MoneyFixturePass.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using enforcement::TAddInsF;
using enforcement::TSelectPer;

// The dialogs under test are shared instances reached through instance(), so a test calls Prepare,
// or a method that opens the dialog, before it relies on what the fields hold.
class NoticeDialogs : public enftest::NoticeFixture {};

TEST_F(NoticeDialogs, NumberAndDateChecks)
{
    // Today is 10.03.2022.
    TAddInsF &d = TAddInsF::instance();
    struct Case {
        const char *number;
        QDate date;
        const char *problem; // empty: accepted
    };
    // With today at 10.03.2022 the date may run three days ahead: the 13th passes and the 14th is
    // refused. 31.12.2021 is only weeks back but falls in the previous year, which is enough to
    // refuse it.
    const Case cases[] = {
        {"5", QDate(2022, 3, 13), ""},
        {"5", QDate(2022, 3, 14), "Ups! Data din viitor?!"},
        {"5", QDate(2021, 12, 31), "Data este de anul trecut!"},
        {"0", QDate(2022, 3, 10), "Introduceti numarul!"},
    };
    for (const Case &c : cases) {
        d.Prepare(true);
        d.NR->setText(c.number);
        d.DinData->setDate(c.date);
        // The recorded problems pile up from case to case, so each case compares with the count
        // taken just before its own confirm.
        const int before = int(problems.calls().size());
        EXPECT_EQ(d.confirm(), QString(c.problem).isEmpty()) << c.number;
        if (QString(c.problem).isEmpty()) {
            EXPECT_EQ(int(problems.calls().size()), before);
        } else {
            // Stops the test if no problem was added, since last() would then show an earlier
            // case's text or have nothing to show.
            ASSERT_EQ(int(problems.calls().size()), before + 1);
            EXPECT_EQ(problems.calls().last().text.toStdString(), c.problem);
        }
    }
    d.Prepare(false);
    EXPECT_EQ(d.windowTitle().toStdString(), "Somatie/Titlu executoriu");
    EXPECT_EQ(d.Label2->text().toStdString(), "Date despre Somatie");
    EXPECT_EQ(d.AddInsB->text().toStdString(), "Adauga Somatie");
    d.Prepare(true);
    EXPECT_EQ(d.AddInsB->text().toStdString(), "Adauga Nota de plata");
}

TEST_F(NoticeDialogs, ANumberedFormStoresTheNextNumberOnlyWhenConfirmed)
{
    TAddInsF &d = TAddInsF::instance();
    // The steps are handed over before ExecuteNumbered, because that call returns only once a
    // button has closed the dialog.
    enftest::whenShown(d, [&] {
        EXPECT_EQ(d.NR->text().toStdString(), "1");
        EXPECT_EQ(d.Label2->text().toStdString(), "Date despre Instiintare de plata");
        EXPECT_EQ(d.AddInsB->text().toStdString(), "Listeaza");
        // The typed number replaces the proposed 1, and the stored value follows it: 12 confirmed
        // leaves 13, not 2.
        d.NR->setText("12");
        d.AddInsB->click();
    });
    EXPECT_TRUE(d.ExecuteNumbered("Instiintare de plata"));
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "Instiintare de plata").toStdString(), "13");

    enftest::whenShown(d, [&] {
        EXPECT_EQ(d.NR->text().toStdString(), "13");
        d.NR->setText("40");
        // Leaving by this button makes ExecuteNumbered return false and drops the typed 40, so the
        // setting stays at 13 instead of moving to 41.
        d.DelInsB->click();
    });
    EXPECT_FALSE(d.ExecuteNumbered("Instiintare de plata"));
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "Instiintare de plata").toStdString(), "13");
}

TEST_F(NoticeDialogs, TheNotesFilterRefusesWhatCannotBeListed)
{
    core::Settings::SetCounterValue("Ioana", "NRINS", "41");
    {
        const testsupport::MoneyFixtureScope fixture;
        // Every row gets the same village, which is why the dialog's village list has exactly one
        // entry below.
        exec("UPDATE " + path("SoldCalc.dbf") + " SET SATUL=\"Vale\"");
    }
    TSelectPer &d = TSelectPer::instance();
    d.Prepare();
    EXPECT_EQ(d.NrInreg->text().toStdString(), "41");
    ASSERT_EQ(d.SATUL->count(), 1);
    EXPECT_EQ(d.IndOp->itemText(0).toStdString(), "* indiferent *");

    // From here each step mends the fault before it, so that confirm gets as far as the next
    // check: village, then roll interval, then sums.
    d.SATUL->setCurrentIndex(-1);
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(problems.calls().last().text.toStdString(), "Nu aveti nici o localitate selectata!");
    d.SATUL->setCurrentIndex(0);
    // The fraction is cut, not rounded, and the field is rewritten even though confirm refuses:
    // 12.7 becomes 12, and 12 to 5 is still a reversed interval.
    d.ROL0->setText("12.7");
    d.ROL1->setText("5");
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(problems.calls().last().text.toStdString(), "Interval incorect!");
    EXPECT_EQ(d.ROL0->text().toStdString(), "12"); // rewritten whole
    d.ROL0->setText("5");
    d.ROL1->setText("12");
    d.SumLim->setChecked(true);
    EXPECT_TRUE(d.SumMin->isEnabled());
    d.SumMin->setText("100");
    d.SumMax->setText("50");
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(problems.calls().last().text.toStdString(), "Sume incorecte!");
    d.SumMax->setText("500");
    d.DataAzi->setDate(QDate(2022, 5, 15));
    EXPECT_TRUE(d.confirm());
    // The choice is read after an accepted confirm and carries the values as typed. The "*
    // indiferent *" entry comes through as an empty indOp, not as its text.
    const enforcement::NotesChoice c = d.choice();
    EXPECT_EQ(c.village.toStdString(), "Vale");
    EXPECT_EQ(c.rol0.toStdString(), "5");
    EXPECT_EQ(c.rol1.toStdString(), "12");
    EXPECT_TRUE(c.sumLim);
    EXPECT_EQ(c.sumMin, 100);
    EXPECT_EQ(c.sumMax, 500);
    EXPECT_EQ(c.nrInreg, 41);
    EXPECT_EQ(c.dataAzi, QDate(2022, 5, 15));
    EXPECT_TRUE(c.indOp.isEmpty());
    d.SumLim->setChecked(false);

    // Driving the spreadsheet program, a long interval asks first: 26 rolls, 2 minutes.
    settings().setChecked("InExcel", true);
    // ROL0 still holds 5 from above, so the interval's length is 31 - 5 = 26.
    d.ROL1->setText("31");
    // The answer has to be waiting before confirm, which asks the question and turns a "no" into a
    // refusal.
    boxes.setAnswers({mrNu});
    EXPECT_FALSE(d.confirm());
    EXPECT_EQ(boxes.last().heading.toStdString(), "Generare formulare");
    EXPECT_EQ(boxes.last().text.toStdString(), "Aceasta operatie poate dura cam 2 minute.\rContinuati ?");
    boxes.setAnswers({mrDa});
    EXPECT_TRUE(d.confirm());
    settings().setChecked("InExcel", false);
}

TEST_F(NoticeDialogs, ThePaymentWindowsNoticeIsNumberedMadeAndLogged)
{
    core::MainActions table;
    enforcement::installNoticeActions(table);
    enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
    // The window counts as open for as long as this object lives, and the handler takes its
    // taxpayer from it.
    collections::PaymentWindowView::Open open(window);
    TAddInsF &d = TAddInsF::instance();
    enftest::whenShown(d, [&] {
        d.NR->setText("12");
        d.AddInsB->click();
    });
    core::MainActionContext c;
    c.handler = "InstiintarePlataP";
    c.argument = QString::number(ana);
    table.run(c);
    EXPECT_EQ(opened.opened().size(), 1);
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "Instiintare de plata").toStdString(), "13");
    // The log line carries the number typed in the dialog and the window's roll, so 12 appears
    // here while the setting has already moved on to 13.
    EXPECT_EQ(dump("Log.dbf", "ROL,ACTIUNE", "", "ROL"),
              QStringList({"ROL=3|ACTIUNE=Adaugare Formular 1 nr.12/10.03.2022"}));

    // Dan owes nothing: told, nothing opened, nothing logged.
    enftest::FakePaymentWindow nothing(dan, QDate(2022, 3, 10));
    // The context is unchanged and still holds Ana's id as its argument. The result for Dan
    // therefore comes from the window opened last.
    collections::PaymentWindowView::Open open2(nothing);
    enftest::whenShown(d, [&] { d.AddInsB->click(); });
    // Forgets Ana's notice, so that the check below speaks only of the second run.
    opened.clear();
    table.run(c);
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_EQ(count("Log.dbf"), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Contribuabilul nu are nimic de plata"));
}

} // namespace

namespace {

// From the keyboard: Enter in the date presses the button; a refused
// number takes the cursor back to it, so the next keys mend it.
TEST_F(NoticeDialogs, ARefusedNumberTakesTheFocusBackFromTheDate)
{
    TAddInsF &d = TAddInsF::instance();
    d.Prepare(true);
    // Shown without waiting for a result, so the test can send keys itself and look at the dialog
    // while it is still up.
    d.show();
    // Focus belongs to the active window, so without this neither setFocus nor the hasFocus check
    // below could be relied on.
    QApplication::setActiveWindow(&d);
    d.NR->setText("0");
    d.DinData->setFocus();
    QTest::keyClick(d.DinData, Qt::Key_Return);
    // Exactly one problem: the key press must lead to a single confirm, not two.
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls().last().text.toStdString(), "Introduceti numarul!");
    EXPECT_TRUE(d.NR->hasFocus());
    EXPECT_TRUE(d.isVisible());
    // The dialog is a shared instance and stayed visible after the refusal, so it is closed by
    // hand.
    d.reject();
}

} // namespace
