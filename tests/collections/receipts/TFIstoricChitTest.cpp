// The receipt history window driven headless: the lists, the buttons'
// states, a cancellation through its boxes, the filters, the number dialog.
#include "../CollectionsFixture.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "collections/receipts/TFIstoricChit.h"
#include "collections/receipts/TFModiChit.h"
#include "core/Session.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

using namespace collections;

namespace {

// Receipts are written through the same session and operation classes that take a payment, and the
// history window then reads them back. The tests call the click handlers directly, while recorders
// answer the message boxes and keep their texts for checking. The order of the collect calls
// matters, because the window lets only the last receipt be cancelled. The dialog test needs no
// receipts, and the Tab test needs a really active window, since it follows the keyboard focus.
class TFIstoricChitTest : public coltest::CollectionsFixture {
protected:
    // Pays the amount on row 0 of the main taxes, so the taxpayer needs a balance there first. An
    // empty text from Prepare means nothing stops the write. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    qint64 collect(qint64 idgos, qint64 amount, const QString &payer)
    {
        PaymentSession s;
        EXPECT_TRUE(s.Open(idgos, QDate(2022, 3, 10)));
        s.SetPaid(Grid::MainTaxes, 0, amount);
        CollectionOperation op(s);
        EXPECT_EQ(op.Prepare(), QString());
        WrittenDocument w;
        op.Write({QStringLiteral("CHITANTA"), 0, QDate(2022, 3, 10), payer}, w);
        return w.idchit;
    }
};

} // namespace

TEST_F(TFIstoricChitTest, ListsCancelsAndFilters)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 300, 300, 0, 0, 0, 0);
    // Different payers let the filter tell the two receipts apart, and this one, written first, is
    // the one whose cancellation must be refused.
    const qint64 first = collect(id, 50, QStringLiteral("POPESCU ION"));
    const qint64 second = collect(id, 60, QStringLiteral("POPESCU MARIA"));

    TFIstoricChit w;
    // The third argument, false, is what leaves the change button disabled below.
    ASSERT_TRUE(w.prepare(QStringLiteral("POPESCU ION - Istoric chitante."), id, false, QStringLiteral("10")));
    EXPECT_EQ(w.Cx->model()->rowCount(), 2);
    ASSERT_TRUE(w.current());
    EXPECT_EQ(w.current()->idchit, second); // the last one selected
    EXPECT_EQ(w.Dx->model()->rowCount(), 1);
    EXPECT_FALSE(w.ModiChitB->isEnabled()); // changes not allowed
    EXPECT_TRUE(w.AnulChitB->isEnabled());
    EXPECT_TRUE(w.ListChitB->isEnabled());
    EXPECT_TRUE(w.DelChitB->isHidden());

    // The payer filter keeps the first; its cancellation is refused.
    EXPECT_EQ(w.PlatitorF->count(), 3);
    // The box holds three entries: one for every payer at index 0, then the two payers. Filtering
    // out the selected receipt moves the selection to the one left.
    w.PlatitorF->setCurrentText(QStringLiteral("POPESCU ION"));
    EXPECT_EQ(w.Cx->model()->rowCount(), 1);
    EXPECT_EQ(w.current()->idchit, first);
    {
        MessageBoxRecorder boxes(mrDa);
        w.AnulChitBClick();
        // The refusal comes only after the question is answered with yes, hence two boxes. ASSERT
        // guards the indexing that follows.
        ASSERT_EQ(boxes.calls().size(), 2);
        EXPECT_EQ(boxes.calls()[0].text, "\r\nAnulati chitanta selectata ?");
        EXPECT_EQ(boxes.calls()[1].heading, "Anulare");
        EXPECT_EQ(boxes.calls()[1].text, "Nu puteti anula decat ultima chitanta!");
        EXPECT_FALSE(w.Changed());
    }
    // Back to every payer: the last one goes; NU first changes nothing.
    w.PlatitorF->setCurrentIndex(0);
    // The filter had moved the selection to the first receipt, so the last one is chosen
    // explicitly.
    w.select(second);
    {
        MessageBoxRecorder boxes(mrNu);
        w.AnulChitBClick();
        EXPECT_FALSE(w.Changed());
    }
    {
        MessageBoxRecorder boxes(mrDa);
        w.AnulChitBClick();
        EXPECT_EQ(boxes.last().heading, "Anulare operatiune");
        EXPECT_EQ(boxes.last().text, "Operatiunea a fost anulata!");
    }
    EXPECT_TRUE(w.Changed());
    ASSERT_TRUE(w.current());
    // A cancelled receipt keeps its row and is marked through the payer name; only the deletion
    // further down removes it.
    EXPECT_EQ(w.current()->idchit, second);
    EXPECT_EQ(w.current()->platnume, "ANULAT");
    EXPECT_FALSE(w.AnulChitB->isEnabled());
    EXPECT_TRUE(w.ListChitB->isEnabled()); // a receipt prints again
    EXPECT_TRUE(w.DelChitB->isHidden());   // only for an administrator

    // An administrator deletes the cancelled document.
    core::Session::CurrentUser().Rank = core::RankAdmin;
    // The receipt is selected again after the rank changes, and the delete button is expected to
    // show from then on.
    w.select(second);
    EXPECT_FALSE(w.DelChitB->isHidden());
    {
        MessageBoxRecorder boxes(mrDa);
        w.DelChitBClick();
        EXPECT_EQ(boxes.last().text, "Stergeti chitanta anulata?");
    }
    EXPECT_EQ(w.Cx->model()->rowCount(), 1);
    EXPECT_EQ(w.current()->idchit, first);
}

TEST_F(TFIstoricChitTest, TheNumberDialogRefusesZero)
{
    TFModiChit d;
    d.DinData->setDate(QDate(2022, 3, 1));
    d.Seria->setText(QStringLiteral("BV"));
    d.Numar->setText(QStringLiteral("0"));
    ProblemRecorder problems;
    d.ModiButClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Numar incorect!");
    EXPECT_EQ(problems.calls()[0].control, d.Numar);
    // The date is now typed as text, day first and without leading zeros, and must still read as 1
    // March.
    d.DinData->setText(QStringLiteral("1.3.2022"));
    d.Numar->setText(QStringLiteral("12"));
    d.ModiButClick();
    // The count stays at the one earlier problem, so the second click raised none.
    EXPECT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.date(), QDate(2022, 3, 1));
    EXPECT_EQ(d.number(), 12);
}

// Tab and Shift+Tab leave the lists for the buttons and come back.
TEST_F(TFIstoricChitTest, TabLeavesTheListsForTheButtons)
{
    const qint64 id = addTaxpayer(QStringLiteral("POPESCU ION"));
    addBalance(id, QStringLiteral("Impozit pe cladiri"), 300, 300, 0, 0, 0, 0);
    collect(id, 50, QStringLiteral("POPESCU ION"));
    TFIstoricChit w;
    ASSERT_TRUE(w.prepare(QStringLiteral("POPESCU ION - Istoric chitante."), id, false, QStringLiteral("10")));
    w.show();
    w.activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the key clicks would have
    // no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Cx->setFocus();
    const QWidget *forward[] = {w.Dx, w.AnulChitB, w.ListChitB}; // "Modifica" is disabled here
    // Each key goes to whichever widget has the focus, so one wrong stop also shifts the steps
    // after it.
    for (const QWidget *next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    const QWidget *back[] = {w.AnulChitB, w.Dx, w.Cx};
    for (const QWidget *prev : back) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), prev) << prev->objectName().toStdString();
    }
    w.hide();
}
