// The lists of one taxpayer's notes, summonses and garnishments driven
// headless from the payment window's entries: adding and deleting through
// their dialogs, the summons review with 20 and 21 lines, the title dialog.
#include "../FakePaymentWindow.h"
#include "../NoticeFixture.h"
#include "collections/payment/PaymentSession.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "core/AppState.h"
#include "platform/Clock.h"
#include "data/TableMaintenance.h"
#include "data/records/RowIO.h"
#include "data/records/SomDet.h"
#include "enforcement/documents/NoticeActions.h"
#include "enforcement/documents/notes/TAddInsF.h"
#include "enforcement/documents/notes/TAddInstiintari.h"
#include "enforcement/documents/garnishments/TAddNrTitlu.h"
#include "enforcement/documents/garnishments/TPopriri.h"
#include "enforcement/documents/notes/TSelectPer.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QApplication>
#include <functional>
#include <QTest>
#include <QCheckBox>
#include <QFile>
#include "enforcement/documents/summonses/TSomConfirm.h"
#include "widgets/DateEdit.h"
#include "widgets/NumericEdit.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace enforcement;
using records::SummonsLineRow;

// Walks the lists of summonses, notes and garnishments through the same path a clerk takes: an
// action or a Prepare call opens a list, its buttons bring up the review, number or title dialog,
// and the result is read back from the tables, the log, the counters and the recorded documents. A
// payment window, the fake one or a real session, has to stay open in scope while a list adds
// something. What a dialog should do is registered before the call that shows it, since that call
// does not return until the dialog is closed. Most dialogs are shared instances, so a test
// prepares them afresh and leaves them closed.
class SummonsWindows : public enftest::NoticeFixture {
protected:
    core::MainActions table;
    void SetUp() override
    {
        // The override hides the fixture's own SetUp, so it is called here first; otherwise its
        // preparation would be skipped.
        NoticeFixture::SetUp();
        installNoticeActions(table);
    }
    // Stands in for the menu entry: the handler is looked up by name in the table filled by SetUp,
    // and the taxpayer's id travels as decimal text.
    void run(const QString &handler, qint64 idgos)
    {
        core::MainActionContext c;
        c.handler = handler;
        c.argument = QString::number(idgos);
        table.run(c);
    }
    // Lines alike but for their name. One is worth 10 + 1 = 11 lei, so a total shows how many were
    // counted; 44561 is the day the review shows as 31.12.2021.
    static QVector<SummonsLineRow> lines(qint64 idgos, int count)
    {
        QVector<SummonsLineRow> out;
        for (int i = 0; i < count; ++i)
            out << SummonsLineRow{0, idgos, QString("Taxa %1").arg(i + 1), 44561, 10, 0, 1, QString()};
        return out;
    }
    // The summons review shown over a detail table of `count` lines.
    TSomConfirm &shownReview(int count)
    {
        // The table has to exist and hold its lines before Prepare is given its path. The review
        // is left on screen, and the calling test closes it.
        const QString detail = core::folders().temp + QStringLiteral("/Som0.dbf");
        data::CreateSummonsDetailTable(detail);
        records::append(detail, lines(ana, count));
        TSomConfirm &review = TSomConfirm::instance();
        review.Prepare(detail);
        review.show();
        // Qt reports focus only inside the active window, so without this the focus checks of the
        // callers would fail even with the right widget chosen.
        QApplication::setActiveWindow(&review);
        return review;
    }
};

TEST_F(SummonsWindows, ASummonsAddedAndDeletedFromTheList)
{
    // The counter holds the next number to give: 7 is offered in the number dialog and 8 remains
    // after the summons is made.
    core::Settings::SetCounterValue("Ioana", "NRSOM", "7");
    enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
    window.detail = lines(ana, 3); // 3 x (10 + 1)
    collections::PaymentWindowView::Open open(window);
    TAddInstiintari &list = TAddInstiintari::instance();
    TSomConfirm &review = TSomConfirm::instance();
    TAddInsF &number = TAddInsF::instance();
    // Registered first but not shown first: run() shows the list, and the click on its add button
    // is what leads to this review and to the number dialog.
    enftest::whenShown(review, [&] {
        EXPECT_EQ(review.T1->rowCount(), 3);
        EXPECT_EQ(review.TotalL->text().toStdString(), "33 lei.");
        EXPECT_EQ(review.T1->item(0, 2)->text().toStdString(), "31.12.2021");
        review.MemoBut->click();
    });
    enftest::whenShown(number, [&] {
        EXPECT_EQ(number.NR->text().toStdString(), "7");
        number.AddInsB->click();
    });
    enftest::whenShown(list, [&] {
        EXPECT_EQ(list.windowTitle().toStdString(), "Somatii/Titluri");
        EXPECT_EQ(list.AddInsB->text().toStdString(), "Adauga Somatia");
        // With an empty list there is nothing to delete, so the button stays off until the first
        // summons is in.
        EXPECT_FALSE(list.DelInsB->isEnabled());
        list.AddInsB->click();
        EXPECT_EQ(list.Ix.RecordCount(), 1);
        EXPECT_TRUE(list.DelInsB->isEnabled());
        // One summons in the list, but a detail row for each of the three lines of the payment
        // window.
        EXPECT_EQ(count("SomDet.dbf"), 3);
        EXPECT_EQ(opened.opened().size(), 1);
        EXPECT_EQ(core::Settings::ReadSetting("Ioana", "NRSOM").toStdString(), "8");
        // A new summons for the same taxpayer is refused once this one is confirmed.
        exec("UPDATE " + path("Somatii.dbf") + " SET DATACONF=44650");
        // On the count where 44561 is 31.12.2021, the DATACONF written above is 89 days later,
        // 30.03.2022, so after the summons's own date.
        list.AddInsB->click();
        EXPECT_EQ(boxes.last().text.toStdString(), "La acest ROL mai este Somatia 7 / 10.03.2022 nesolutionata!");
        // The deletion asks inside the click, so the answer has to be queued before it.
        boxes.setAnswers({mrDa});
        list.DelInsB->click();
        EXPECT_EQ(list.Ix.RecordCount(), 0);
        // Closing the list is what lets run() return to the checks below it.
        list.reject();
    });
    run("SomatiiP", ana);
    // Deleting a summons takes its detail rows along; no line is left without its summons.
    EXPECT_EQ(count("Somatii.dbf"), 0);
    EXPECT_EQ(count("SomDet.dbf"), 0);
    // The deletion does not give the number back: 7 was used, and the next summons still gets 8.
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "NRSOM").toStdString(), "8");
    EXPECT_EQ(dump("Log.dbf", "ACTIUNE", "", "ACTIUNE"),
              QStringList({"ACTIUNE=Adaugare Somatia nr.7/10.03.2022", "ACTIUNE=Stergere Somatia nr.7/10.03.2022"}));
}

TEST_F(SummonsWindows, TheReviewAsksBeforeMoreLinesThanTheFormHolds)
{
    for (const int n : {20, 21}) {
        const QString p = home.file(QString("Som%1.dbf").arg(n));
        data::CreateSummonsDetailTable(p);
        records::append(p, lines(ana, n));
        TSomConfirm &review = TSomConfirm::instance();
        review.Prepare(p);
        // Taken before confirm(), so that an unchanged count proves no question was asked.
        const int before = int(boxes.calls().size());
        // NU is queued for both sizes. With 20 lines it is not used and confirm() still succeeds;
        // with 21 it is the answer that stops the review.
        boxes.setAnswers({mrNu});
        EXPECT_EQ(review.confirm(), n == 20) << n;
        if (n == 21) {
            EXPECT_EQ(boxes.last().text.toStdString(),
                      "Pe formular incap maxim 20 linii!\rDvs. aveti 21 linii!\rContinuati?");
            // The limit warns but does not forbid: the same prepared review, answered DA, goes on
            // with 21 lines.
            boxes.setAnswers({mrDa});
            EXPECT_TRUE(review.confirm());
        } else {
            EXPECT_EQ(int(boxes.calls().size()), before);
        }
    }
}

TEST_F(SummonsWindows, NothingOwedGivesNoSummons)
{
    enftest::FakePaymentWindow window(dan, QDate(2022, 3, 10));
    collections::PaymentWindowView::Open open(window);
    TAddInstiintari &list = TAddInstiintari::instance();
    // The first argument picks the kind of list: 0 works on summonses, 1 on notes for payment, as
    // the button text in the next test shows.
    list.Prepare(0, dan);
    // The slot is called without showing the list, and no dialog is given a script: with nothing
    // owed, the message is all that appears.
    list.AddInsBClick();
    EXPECT_EQ(boxes.last().text.toStdString(), "Nu exista restante la acest ROL!");
    EXPECT_EQ(count("Somatii.dbf"), 0);
}

TEST_F(SummonsWindows, ANoteForOneTaxpayerIsLoggedOnlyWhenMade)
{
    TAddInsF &number = TAddInsF::instance();
    TAddInstiintari &list = TAddInstiintari::instance();
    // Dan owes nothing and goes first, so a log row or document made for him would show up beside
    // Ana's.
    for (const qint64 who : {dan, ana}) {
        enftest::FakePaymentWindow window(who, QDate(2022, 3, 10));
        collections::PaymentWindowView::Open open(window);
        list.Prepare(1, who);
        EXPECT_EQ(list.AddInsB->text().toStdString(), "Adauga Nota de plata");
        enftest::whenShown(number, [&] {
            number.NR->setText("5");
            number.AddInsB->click();
        });
        // The recorder keeps what earlier passes opened; cleared here, its size counts this
        // taxpayer's documents only.
        opened.clear();
        list.AddInsBClick();
        EXPECT_EQ(list.Ix.RecordCount(), who == ana ? 1 : 0);
        EXPECT_EQ(opened.opened().size(), who == ana ? 1 : 0);
    }
    // Two attempts but one row: the log is written for the note that was made, not for the click.
    EXPECT_EQ(dump("Log.dbf", "ROL,ACTIUNE", "", "ROL"),
              QStringList({"ROL=3|ACTIUNE=Adaugare Nota de plata nr.5/10.03.2022"}));
    // One past the 5 typed in the number dialog.
    EXPECT_EQ(core::Settings::ReadSetting("Ioana", "NRINS").toStdString(), "6");
}

TEST_F(SummonsWindows, ANoteOutsideTheRangeStillTickedInTheFilterIsTold)
{
    TSelectPer &filter = TSelectPer::instance();
    // The limits of the filter window hold for a single note as well. What Ana owes lies outside 0
    // to 100, so her note is turned down although she is in arrears.
    filter.SumLim->setChecked(true);
    filter.SumMin->setText("0");
    filter.SumMax->setText("100");
    enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
    collections::PaymentWindowView::Open open(window);
    TAddInstiintari &list = TAddInstiintari::instance();
    list.Prepare(1, ana);
    TAddInsF &number = TAddInsF::instance();
    enftest::whenShown(number, [&] { number.AddInsB->click(); });
    list.AddInsBClick();
    // The filter is a shared instance that outlives this test; left ticked, the 0 to 100 limit
    // would also apply to notes made by later tests.
    filter.SumLim->setChecked(false);
    EXPECT_TRUE(boxes.last().text.startsWith("Contribuabilul nu are de plata o suma in conditiile alese."));
    EXPECT_EQ(count("Instiintari.dbf"), 0);
    EXPECT_FALSE(QFile::exists(core::dataFile("Log.dbf"))); // nothing logged
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST_F(SummonsWindows, TheTitleDialogAndAGarnishmentFromTheList)
{
    TAddNrTitlu &d = TAddNrTitlu::instance();
    d.Prepare();
    // A blank number and a zero are refused with the same text, and the message goes to the
    // recorder of problems, not to that of the message boxes.
    for (const char *n : {"", "0"}) {
        d.NrTitlu->setText(n);
        EXPECT_FALSE(d.confirm());
        EXPECT_EQ(problems.calls().last().text.toStdString(), "Nu ati scris Numarul titlului!");
    }

    enftest::FakePaymentWindow window(ana, QDate(2022, 3, 10));
    // Two lines of 11 lei give the SUMA of 22 expected in the table below.
    window.detail = lines(ana, 2);
    collections::PaymentWindowView::Open open(window);
    TPopriri &list = TPopriri::instance();
    enftest::whenShown(d, [&] {
        d.NrTitlu->setText("12");
        d.DinData->setDate(QDate(2022, 3, 1));
        // The second entry of the box, stored as ANGAJATOR.
        d.Tip->setCurrentIndex(1);
        // Blanks at the ends are cut and runs inside are reduced to one before storing, so this
        // becomes "SC BETA SRL"; the address on the next line is treated likewise.
        d.Tert->setText("  SC   BETA  SRL ");
        d.Sediu->setText("Vale,  nr. 2");
        d.MemoBut->click();
    });
    enftest::whenShown(list, [&] {
        list.AddB->click();
        EXPECT_EQ(list.Ix.RecordCount(), 1);
        list.reject();
    });
    run("PopririP", ana);
    EXPECT_EQ(dump("Popriri.dbf", "NRTITLU,TIP,TERT,SEDIU,SUMA", "", "NRTITLU"),
              QStringList({"NRTITLU=12|TIP=ANGAJATOR|TERT=SC BETA SRL|SEDIU=Vale, nr. 2|SUMA=22"}));
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(opened.opened().first().endsWith("/Pop0.rtf"));
}

// A garnishment asks what the window owes: 20 paid beyond a year's tax
// later declared 100 is a credit on the arrears 100, so at 15.11.2022 it
// asks 80 and 80 x 11 % = 8.8 -> 9: 89, not 109.
TEST_F(SummonsWindows, AGarnishmentAsksWhatTheWindowOwes)
{
    // Sets today's date to the one the session is opened with, so that both agree on the day up to
    // which the increases run.
    platform::ScopedToday later(QDate(2022, 11, 15));
    const qint64 ion = addTaxpayer("Ion Pop", "6", "Vale");
    addBalance(ion, "Impozit pe cladiri", {{"SUMA", 100}, {"REST", -20}, {"DATOR", 100}});
    // A real session instead of the fake window, because the sum must come from the session's own
    // reckoning of credit and increases and not from lines handed to it.
    collections::PaymentSession window;
    ASSERT_TRUE(window.Open(ion, QDate(2022, 11, 15)));
    // Settles the window's own figure first; if it is off, the test stops here and the garnishment
    // is not blamed.
    ASSERT_EQ(window.TotalDue(), 89);
    collections::PaymentWindowView::Open open(window);
    TAddNrTitlu &d = TAddNrTitlu::instance();
    TPopriri &list = TPopriri::instance();
    enftest::whenShown(d, [&] {
        d.NrTitlu->setText("14");
        d.DinData->setDate(QDate(2022, 11, 1));
        d.Tip->setCurrentIndex(1);
        d.Tert->setText("SC BETA SRL");
        d.Sediu->setText("Vale");
        d.MemoBut->click();
    });
    enftest::whenShown(list, [&] {
        list.AddB->click();
        list.reject();
    });
    run("PopririP", ion);
    EXPECT_EQ(dump("Popriri.dbf", "NRTITLU,SUMA", "", "NRTITLU"), QStringList({"NRTITLU=14|SUMA=89"}));
}

// The review is read, not edited: Tab leaves its table for "Continuare".
TEST_F(SummonsWindows, TabLeavesTheSummonsReviewForItsButtons)
{
    TSomConfirm &review = shownReview(3);
    review.T1->setFocus();
    // A Qt table by default spends Tab on moving to the next cell. Starting in the first cell
    // leaves it plenty to move to, so focus on the button shows that the key was let through.
    review.T1->setCurrentCell(0, 0);
    QTest::keyClick(review.T1, Qt::Key_Tab);
    EXPECT_TRUE(review.MemoBut->hasFocus());
    review.reject();
}

// Esc in the list's grid closes the window, as everywhere else: the grid
// keeps the key for itself.
TEST_F(SummonsWindows, EscInTheGridClosesTheListWindows)
{
    TAddInstiintari::instance().Prepare(1, ana);
    TPopriri::instance().Prepare(ana);
    enforcement::documents::TSomTitList summonses;
    summonses.LoadRegister();
    // The first two windows are shared instances, while the title list belongs to this test. The
    // grid is kept apart from its window because the key must be sent to the grid.
    const struct {
        core::DialogBase *window;
        QWidget *grid;
    } cases[] = {{&TAddInstiintari::instance(), TAddInstiintari::instance().Grid},
                 {&TPopriri::instance(), TPopriri::instance().Grid},
                 {&summonses, summonses.Cx}};
    for (const auto &c : cases) {
        c.window->show();
        c.grid->setFocus();
        // Lets the show and the change of focus be handled before the key arrives.
        QApplication::processEvents();
        QTest::keyClick(c.grid, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.window->windowTitle().toStdString();
        // Esc has to count as giving up, not merely hide the window.
        EXPECT_EQ(c.window->result(), QDialog::Rejected);
    }
}

// Enter in the review's table goes on to "Continuare", and Enter there
// continues, as in every dialog.
TEST_F(SummonsWindows, EnterInTheSummonsReviewGoesOnToContinuare)
{
    TSomConfirm &review = shownReview(3);
    // The test sets no focus itself: opening the review must already have put it in the table.
    ASSERT_TRUE(review.T1->hasFocus());
    QTest::keyClick(review.T1, Qt::Key_Return);
    ASSERT_TRUE(review.MemoBut->hasFocus());
    QTest::keyClick(review.MemoBut, Qt::Key_Return);
    EXPECT_FALSE(review.isVisible());
    // QDialog's Accepted is 1 and Rejected is 0, so a true result means the review was continued
    // and not cancelled.
    EXPECT_TRUE(review.result());
}

// The windows are made once: opened again, they start in their list, not
// on the button the focus was left on.
TEST_F(SummonsWindows, TheListsAndTheReviewOpenInTheirList)
{
    const QString detail = core::folders().temp + QStringLiteral("/Som0.dbf");
    data::CreateSummonsDetailTable(detail);
    records::append(detail, lines(ana, 2));
    TAddInstiintari &notes = TAddInstiintari::instance();
    TPopriri &garnishments = TPopriri::instance();
    TSomConfirm &review = TSomConfirm::instance();
    // Each window is prepared with arguments of its own, so the preparation is carried as a
    // function and the loop can treat all three alike.
    const struct {
        QDialog *window;
        QWidget *button, *list;
        std::function<void()> prepare;
    } cases[] = {{&notes, notes.AddInsB, notes.Grid, [&] { notes.Prepare(0, ana); }},
                 {&garnishments, garnishments.AddB, garnishments.Grid, [&] { garnishments.Prepare(ana); }},
                 {&review, review.CloseBut, review.T1, [&] { review.Prepare(detail); }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        c.prepare();
        c.window->show();
        QApplication::setActiveWindow(c.window);
        c.button->setFocus();
        // Makes sure the focus really left the list; otherwise the check after reopening could
        // pass without anything having been reset.
        ASSERT_TRUE(c.button->hasFocus());
        c.window->reject();
        // Reopening goes through the preparation again, as the program's windows do, before the
        // focus is judged.
        c.prepare();
        c.window->show();
        QApplication::setActiveWindow(c.window);
        EXPECT_TRUE(c.list->hasFocus());
        c.window->reject();
    }
}

} // namespace
