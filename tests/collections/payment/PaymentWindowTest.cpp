// The windows of "Incasari" driven headless: the search, the payment
// window's grids and totals, the operation through the confirmation form
// with the receipt as PDF, the split dialog's refusal, the hooks.
#include "../CollectionsFixture.h"
#include "collections/payment/AmountsDueModel.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/search/TAvansatSearch.h"
#include "collections/payment/TChitantaF.h"
#include "collections/payment/TFModificare.h"
#include "collections/payment/TGospodarieF.h"
#include "core/ui/Balloon.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include "register/taxpayers/TaxpayerStore.h"
#include "widgets/NumericEdit.h"
#include "support/Files.h"
#include "support/datafolder/FullDisk.h"
#include <QApplication>
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace collections;

namespace {

class PaymentWindowTest : public coltest::CollectionsFixture {
protected:
    PaymentWindowTest()
    {
        id = addTaxpayer(QStringLiteral("POPESCU ION"));
        addBalance(id, "Impozit pe cladiri", 200, 200, 20, 100, 0, 10);
        addFee(id, "Taxa salubrizare", "Decizia 7", 20, 30);
        core::AdminSettings::instance().setChecked("FormatPDF", true);
    }
    qint64 id = 0;
};

} // namespace

TEST_F(PaymentWindowTest, ACashierCollectsThroughTheWindows)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    EXPECT_EQ(w.HeaderL->text(), "ROL: 10   POPESCU ION");
    EXPECT_EQ(w.LaData->date(), QDate(2022, 3, 10));
    // 100 + 3 % + 10 recorded + 180; the fee 50.
    EXPECT_EQ(w.TotPlata1->text(), "343");
    auto *taxes = qobject_cast<AmountsDueModel *>(w.GridI->model());
    auto *fees = qobject_cast<AmountsDueModel *>(w.GridT->model());
    EXPECT_EQ(taxes->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "ACHITA");
    EXPECT_EQ(taxes->data(taxes->index(0, 6), Qt::DisplayRole).toString(), "293");
    EXPECT_EQ(taxes->data(taxes->index(0, 7), Qt::DisplayRole).toString(), ""); // blank when 0
    EXPECT_TRUE(taxes->setData(taxes->index(0, 7), "-5", Qt::EditRole));        // no credit: the total
    EXPECT_EQ(taxes->data(taxes->index(0, 7), Qt::DisplayRole).toString(), "293");
    {
        // Whole lei: a sum with bani is refused at the grid, never rounded.
        ProblemRecorder problems;
        EXPECT_FALSE(fees->setData(fees->index(0, 8), "49,6", Qt::EditRole));
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls()[0].text, "Suma se memoreaza in lei intregi: 49,6 are bani! Scrieti suma fara bani.");
        EXPECT_EQ(problems.calls()[0].control, w.GridT);
        EXPECT_EQ(w.TotalAchitatL->text(), "293");
    }
    EXPECT_TRUE(fees->setData(fees->index(0, 8), "50,00", Qt::EditRole)); // a comma, whole lei
    EXPECT_EQ(w.TotalAchitatL->text(), "343");
    EXPECT_FALSE(taxes->setData(taxes->index(0, 7), "abc", Qt::EditRole));
    EXPECT_FALSE(taxes->flags(taxes->index(0, 6)) & Qt::ItemIsEditable);

    platform::OpenRecorder opened;
    QTimer::singleShot(0, [&] {
        TChitantaF &f = w.confirmation();
        EXPECT_EQ(f.TipDoc->currentText(), "CHITANTA");
        EXPECT_EQ(f.SeriaL->text(), "BV");
        EXPECT_EQ(f.NumarC->text(), "58");
        EXPECT_FALSE(f.NumarC->isEnabled());
        EXPECT_EQ(f.TotalL->text(), "343");
        f.PlatitorE->setText("  Ştefan   Ţuţu ");
        f.OperBut->click();
    });
    w.OperButClick();
    EXPECT_EQ(w.confirmation().payer(), "Ştefan Ţuţu");
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(opened.opened().first().endsWith("Chit0.pdf"));
    EXPECT_EQ(dbfRows("Chitante.dbf", "NR,PLATNUME,TOTAL"),
              (QStringList{"NR=58|PLATNUME=Ştefan Ţuţu|TOTAL=293", "NR=58|PLATNUME=Ştefan Ţuţu|TOTAL=50"}));
    EXPECT_EQ(w.TotPlata1->text(), "0");
    EXPECT_EQ(w.TotalAchitatL->text(), "0");
    EXPECT_EQ(w.session().Arrears(), 0);
}

// A full disk during a payment: a box says so in Romanian with the file and
// the reason, no receipt line nor number is taken, and the window goes on.
TEST_F(PaymentWindowTest, AFullDiskDuringAPaymentIsSaidAndNothingIsWritten)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    w.session().TogglePaid(Grid::MainTaxes, 0);
    const QString number = counter("CASIER", "CHIT");
    const QByteArray balances = testsupport::readFile(core::dataFile("SoldCalc.dbf"));
    MessageBoxRecorder boxes;
    QString reason;
    {
        testsupport::FullDisk full;
        reason = testsupport::FullDisk::reason();
        QTimer::singleShot(0, [&] { w.confirmation().OperBut->click(); });
        w.OperButClick();
    }
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Incasari");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(boxes.last().text.contains(reason) && boxes.last().text.contains("Birlova.set"))
        << boxes.last().text.toStdString();
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
    EXPECT_EQ(counter("CASIER", "CHIT"), number);
    EXPECT_EQ(testsupport::readFile(core::dataFile("SoldCalc.dbf")), balances);
    // The disk has room again: the same payment is written.
    platform::OpenRecorder opened;
    QTimer::singleShot(0, [&] { w.confirmation().OperBut->click(); });
    w.OperButClick();
    EXPECT_EQ(dbfRows("Chitante.dbf", "NR"), QStringList({"NR=" + number}));
}

// Another workstation makes the person a company while the window is open
// in the bonus season: the cashier's post is refused with the box, nothing
// is written, and the window shows what the company owes, worked by hand:
// 100 arrears + 3 % + 10 recorded + 200 (no bonus for a company) + the fee
// 50 = 363, where the person owed 343.
TEST_F(PaymentWindowTest, APostOnATaxpayerChangedMeanwhileIsRefusedAndTheWindowShowsHimAnew)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    EXPECT_EQ(w.TotPlata1->text(), "343");
    records::TaxpayerRecord changed = *reg::TaxpayerStore::Read(id);
    changed.tip = QStringLiteral("JURIDICA");
    reg::TaxpayerStore::Change(id, changed);

    w.session().TogglePaid(Grid::MainTaxes, 0);
    w.session().TogglePaid(Grid::Fees, 0);
    const QString number = counter("CASIER", "CHIT");
    MessageBoxRecorder boxes;
    QTimer::singleShot(0, [&] { w.confirmation().OperBut->click(); });
    w.OperButClick();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Operare");
    EXPECT_EQ(boxes.last().text, CollectionOperation::ChangedMessage());
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
    EXPECT_EQ(counter("CASIER", "CHIT"), number);
    EXPECT_EQ(w.TotPlata1->text(), "363");

    platform::OpenRecorder opened;
    w.session().TogglePaid(Grid::MainTaxes, 0);
    w.session().TogglePaid(Grid::Fees, 0);
    QTimer::singleShot(0, [&] { w.confirmation().OperBut->click(); });
    w.OperButClick();
    EXPECT_EQ(dbfRows("Chitante.dbf", "NR,TOTAL,REDUCERE"),
              (QStringList{"NR=" + number + "|TOTAL=313|REDUCERE=0", "NR=" + number + "|TOTAL=50|REDUCERE=0"}));
    EXPECT_EQ(w.TotPlata1->text(), "0");
}

TEST_F(PaymentWindowTest, CancellingTheConfirmationWritesNothing)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    w.session().TogglePaid(Grid::MainTaxes, 0);
    QTimer::singleShot(0, [&] { w.confirmation().CloseBut->click(); });
    w.OperButClick();
    EXPECT_TRUE(dbfRows("Chitante.dbf", "IDCHIT").isEmpty());
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");

    MessageBoxRecorder boxes;
    w.session().SetPaid(Grid::MainTaxes, 0, 0);
    w.OperButClick();
    EXPECT_EQ(boxes.last().heading, "Operare");
    EXPECT_EQ(boxes.last().text, "Nu aveti nimic operat!");
}

TEST_F(PaymentWindowTest, TheSplitDialogRefusesABalanceBelowZero)
{
    CollectionDocument doc;
    DocumentRow r;
    r.grupa = "Impozit pe cladiri";
    r.curent = 60;
    doc.rows << r;
    BalanceWork b;
    b.now.grupa = r.grupa;
    b.rest0 = 40;
    b.dator0 = 100;
    doc.balances << b;
    TFModificare d;
    MessageBoxRecorder boxes;
    QTimer::singleShot(0, [&] {
        d.Curent->SetInitial("50"); // 50 of a rest of 40
        d.Restanta->SetInitial("10");
        d.MemoButClick();
        EXPECT_TRUE(d.isVisible());
        d.Curent->SetInitial("40");
        d.Restanta->SetInitial("20");
        d.MemoButClick();
    });
    ASSERT_TRUE(d.Execute(doc, 0));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Detalii / Modificari");
    EXPECT_EQ(boxes.last().text, "Curent 50 este mai mare decat restul de plata 40!");
    EXPECT_EQ(d.split().curent, 40);
    EXPECT_EQ(d.split().restanta, 20);
}

TEST_F(PaymentWindowTest, ButtonsOfOtherWindowsGoThroughTheDispatchTable)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    MessageBoxRecorder boxes;
    w.DetAutoB->click();
    EXPECT_EQ(boxes.last().text, "\rFunctia nu este disponibila in aceasta versiune a programului.");
    w.CertifBut->click();
    EXPECT_EQ(boxes.calls().size(), 2);

    // A fee handed back by the register's dialog is stored here.
    core::MainActions::instance().set("FTaxeAddForPayment", [&](core::MainActionContext &c) {
        EXPECT_EQ(c.argument, QString::number(id));
        c.confirmed = true;
        c.result = {{"GRUPA", "Amenzi"}, {"DINDATA", QDate(2022, 3, 10)},
                    {"NR", "3"},         {"DOCJUS", "PV 3"},
                    {"SUMA", 100},       {"REST", 0},
                    {"REDUC", 50}};
    });
    w.AddTaxaB->click();
    core::MainActions::instance().remove("FTaxeAddForPayment");
    EXPECT_EQ(w.session().rowCount(Grid::Fees), 2);
    EXPECT_EQ(w.TotPlata1->text(), "393");
}

TEST_F(PaymentWindowTest, ALockedYearHidesTheOperation)
{
    core::AdminSettings::instance().YearLocked = true;
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    EXPECT_TRUE(w.OperBut->isHidden());
    EXPECT_TRUE(w.AddTaxaB->isHidden());
    EXPECT_FALSE(w.CertifBut->isEnabled());
    core::AdminSettings::instance().YearLocked = false;
}

TEST_F(PaymentWindowTest, TheSearchChoosesATaxpayer)
{
    addTaxpayer("IONESCU DAN");
    TAvansatSearch s;
    s.BuildSearchList();
    s.Prepare();
    EXPECT_EQ(s.List.RecordCount(), 2);
    s.NumeP->setText("pop");
    emit s.NumeP->textEdited("pop");
    EXPECT_EQ(s.NumeP->text(), "POP");
    EXPECT_EQ(s.List.RecordCount(), 1);
    EXPECT_TRUE(s.Choose());
    EXPECT_EQ(s.chosenId(), id);
    EXPECT_EQ(s.chosenRol(), "10");
    s.NumeP->setText("NIMENI");
    emit s.NumeP->textEdited("NIMENI");
    EXPECT_FALSE(s.Choose());
}

// F1, the roll or the name, Enter: Enter in a search box chooses the
// current row; with an empty list it only moves on.
TEST_F(PaymentWindowTest, EnterInASearchBoxChooses)
{
    addTaxpayer("IONESCU DAN");
    for (const char *box : {"ROL", "NumeP"}) {
        SCOPED_TRACE(box);
        TAvansatSearch s;
        s.BuildSearchList();
        s.Prepare();
        s.show();
        QApplication::setActiveWindow(&s);
        auto *edit = s.findChild<QLineEdit *>(box);
        edit->setFocus();
        QTest::keyClicks(edit, "nimeni");
        QTest::keyClicks(edit, QString(box) == "ROL" ? "999" : "");
        ASSERT_EQ(s.List.RecordCount(), 0);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(s.isVisible());
        edit->clear();
        QTest::keyClicks(edit, QString(box) == "ROL" ? "10" : "pop");
        ASSERT_EQ(s.List.RecordCount(), 1);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(s.chosenId(), id);
    }
}

// A cashier types into "ACHITA" with the keyboard: digits open the editor,
// Enter posts the amount, a comma is a decimal separator.
// Row selection draws the headings bold: each column holds its heading.
TEST_F(PaymentWindowTest, TheGridsHoldTheirBoldHeadings)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    for (QTableView *grid : {w.GridI, w.GridT, w.GridD}) {
        QFont bold = grid->horizontalHeader()->font();
        bold.setBold(true);
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(grid->columnWidth(c), QFontMetrics(bold).horizontalAdvance(heading) + 8) << heading.toStdString();
        }
    }
}

// A double click on any cell of a row, the ACHITA cell too, pays the row in
// full, and a second one clears it.
TEST_F(PaymentWindowTest, ADoubleClickPaysOrClearsTheRow)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    w.show();
    QApplication::setActiveWindow(&w);
    const int achita = w.GridI->model()->columnCount() - 1;
    for (int column : {0, 3, achita}) {
        SCOPED_TRACE(column);
        const QModelIndex cell = w.GridI->model()->index(0, column);
        emit w.GridI->doubleClicked(cell);
        EXPECT_EQ(w.session().paid(Grid::MainTaxes, 0), 293);
        emit w.GridI->doubleClicked(cell);
        EXPECT_EQ(w.session().paid(Grid::MainTaxes, 0), 0);
    }
    // A double click with the mouse on ACHITA opens no editor.
    const QModelIndex cell = w.GridI->model()->index(0, achita);
    w.GridI->scrollTo(cell);
    QTest::mouseDClick(w.GridI->viewport(), Qt::LeftButton, {}, w.GridI->visualRect(cell).center());
    for (QWidget *e : w.GridI->viewport()->findChildren<QWidget *>()) EXPECT_FALSE(e->isVisible());
}

TEST_F(PaymentWindowTest, AmountsTypedWithTheKeyboard)
{
    TGospodarieF w;
    ASSERT_TRUE(w.Open(id, "BELCUTA"));
    w.show();
    QApplication::setActiveWindow(&w);
    auto type = [&](QTableView *grid, const QString &keys) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->model()->columnCount() - 1));
        QTest::keyClicks(grid, keys.left(1)); // the first key opens the editor
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, keys.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor closes from the event loop
        // Enter posts the amount and the grid keeps the focus.
        EXPECT_EQ(QApplication::focusWidget(), grid);
        for (QWidget *e : grid->viewport()->findChildren<QWidget *>()) EXPECT_FALSE(e->isVisible());
    };
    type(w.GridI, "150");
    EXPECT_EQ(w.session().paid(Grid::MainTaxes, 0), 150);
    {
        // Bani in a sum of whole lei: refused at the grid, never rounded.
        ProblemRecorder problems;
        type(w.GridT, "20,5");
        EXPECT_EQ(w.session().paid(Grid::Fees, 0), 0);
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls()[0].control, w.GridT);
    }
    type(w.GridT, "20,00");
    EXPECT_EQ(w.session().paid(Grid::Fees, 0), 20);
    EXPECT_EQ(w.TotalAchitatL->text(), "170");
}

// The cashier's path by the keyboard alone, keys as the window system
// hands them to the window: it opens on "ACHITA" of the first tax to pay
// (not on a paid-up one), digits with a point or a comma type the amount,
// Enter posts it and goes down to the next tax to pay, Tab steps on to the
// next grid and to "&OPEREAZA", Shift+Tab back, the arrows between rows;
// Esc leaves an editor, not the window; Enter on "&OPEREAZA" writes the
// receipt once confirmed.
TEST_F(PaymentWindowTest, ThePathByTheKeyboardAlone)
{
    const qint64 other = addTaxpayer(QStringLiteral("IONESCU ANA"));
    addBalance(other, "Impozit pe cladiri", 200, 0, 0, 0, 0, 0); // paid up
    addBalance(other, "Impozit pe teren intravilan", 100, 100, 0, 0, 0, 0);
    addBalance(other, "Impozit pe mijloace de transport", 60, 60, 0, 0, 0, 0);
    addFee(other, "Taxa salubrizare", "Decizia 9", 30, 0);
    core::ClassificationCodes::Add(QStringLiteral("Impozit pe teren intravilan"), QStringLiteral("21.07.02.01"),
                                   QStringLiteral("21.07.02.02"));
    TGospodarieF w;
    ASSERT_TRUE(w.Open(other, "BELCUTA"));
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWindow *keyboard = w.windowHandle();
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(keyboard, key, m); };
    auto type = [&](const char *keys) {
        for (const char *k = keys; *k; ++k) QTest::keyClick(keyboard, *k);
    };
    auto at = [&]() -> QString {
        auto *grid = qobject_cast<QTableView *>(QApplication::focusWidget());
        if (!grid) return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        return QStringLiteral("%1 %2,%3")
            .arg(grid->objectName())
            .arg(grid->currentIndex().row())
            .arg(grid->currentIndex().column());
    };
    const int rows = w.GridI->model()->rowCount();
    ASSERT_EQ(rows, 3);
    ASSERT_EQ(w.GridI->model()->index(0, 0).data().toString(), "Impozit pe cladiri");
    EXPECT_EQ(at(), "GridI 1,7");
    type("100");
    press(Qt::Key_Return);
    EXPECT_EQ(w.session().paid(Grid::MainTaxes, 1), 100);
    EXPECT_EQ(at(), "GridI 2,7");
    type("60.00");
    press(Qt::Key_Enter);
    EXPECT_EQ(w.session().paid(Grid::MainTaxes, 2), 60);
    EXPECT_EQ(at(), "GridI 2,7"); // the last tax to pay: the grid keeps it
    {
        // Bani refused at the grid: the cell keeps the focus to be typed again.
        ProblemRecorder problems;
        type("5,5");
        press(Qt::Key_Return);
        EXPECT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(w.session().paid(Grid::MainTaxes, 2), 60);
        EXPECT_EQ(at(), "GridI 2,7");
    }
    // Esc leaves the editor, the amount as it was, and the window open.
    type("7");
    press(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.session().paid(Grid::MainTaxes, 2), 60);
    EXPECT_EQ(at(), "GridI 2,7");
    // The arrows: up to the paid-up row, along it, back.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(at(), "GridI 0,7");
    press(Qt::Key_Left);
    EXPECT_EQ(at(), "GridI 0,6");
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(at(), "GridI 1,7");
    // Tab: the next cell typed in, then the fees on their amount.
    press(Qt::Key_Tab);
    EXPECT_EQ(at(), "GridI 2,7");
    press(Qt::Key_Tab);
    EXPECT_EQ(at(), "GridT 0,8");
    type("30");
    press(Qt::Key_Return);
    EXPECT_EQ(w.session().paid(Grid::Fees, 0), 30);
    EXPECT_EQ(w.TotalAchitatL->text(), "190");
    // No in-year debits: Tab goes on to the operation; Shift+Tab back.
    press(Qt::Key_Tab);
    EXPECT_EQ(at(), "OperBut");
    const char *back[] = {"GridT 0,8", "GridT 0,2", "GridI 2,7", "GridI 1,7", "GridI 0,7", "LaData"};
    for (const char *cell : back) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(at(), cell);
    }
    // From the date Tab comes back to the first amount to pay.
    press(Qt::Key_Tab);
    EXPECT_EQ(at(), "GridI 1,7");

    platform::OpenRecorder opened;
    QTimer confirm;
    confirm.setInterval(5);
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        TChitantaF &f = w.confirmation();
        if (!f.isVisible()) return;
        confirm.stop();
        EXPECT_EQ(f.TotalL->text(), "190");
        f.OperBut->click();
    });
    confirm.start();
    for (int i = 0; i < 3; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(at(), "OperBut");
    press(Qt::Key_Return);
    EXPECT_EQ(dbfRows("Chitante.dbf", "GRUPA,TOTAL"),
              (QStringList{"GRUPA=Impozit pe mijloace de transport|TOTAL=60",
                           "GRUPA=Impozit pe teren intravilan|TOTAL=100", "GRUPA=Taxa salubrizare|TOTAL=30"}));
}
