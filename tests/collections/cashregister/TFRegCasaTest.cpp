// The register window driven headless over the worked days: the day and
// collector filter in the labels, the manual rows through the dialog, the
// refusals as balloons, a report's failure as a box that opens nothing.
#include "../CashFixture.h"
#include "collections/cashregister/TFAddOper.h"
#include "collections/cashregister/TFRegCasa.h"
#include "core/AppState.h"
#include "core/Session.h"
#include "core/ui/Balloon.h"
#include "core/ui/Contor.h"
#include "core/ui/Errori.h"
#include "platform/ShellOpen.h"
#include "platform/db/dataset/TDataSet.h"
#include "widgets/grid/ExtDBGrid.h"
#include "support/TableRows.h"
#include "support/datafolder/FullDisk.h"
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <optional>
#include <QTimer>
#include <QWindow>

using namespace collections;

namespace {

class TFRegCasaTest : public cashtest::CashFixture {
protected:
    void SetUp() override
    {
        workedDays();
        window.Data0->setDate(day(1));
        ASSERT_TRUE(window.prepare());
    }
    void TearDown() override { window.finish(); }
    QStringList labels() const
    {
        return {window.SoldPrec->text(), window.TotInc->text(), window.TotPlat->text(), window.SoldRap->text()};
    }
    TFRegCasa window;
};

TEST_F(TFRegCasaTest, DayAndCollectorFilterShowBalances)
{
    // 01.03: 999 brought forward; ANA's documents 1430 in, her deposit 150 out.
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 999", "1430", "150", "De reportat : 2279"}));
    EXPECT_EQ(window.Casier->count(), 3); // " * indiferent *", ANA, ION O'NEIL
    EXPECT_EQ(window.Casier->itemText(2), "ION O'NEIL");
    window.Data0->setDate(day(3));
    // 03.03: 02.03 brought 37 + 98 + 40 more; ION O'NEIL's payment of 70
    // only (notes are not cash).
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 2454", "0", "70", "De reportat : 2384"}));
    window.Casier->setCurrentIndex(2);
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 98", "0", "70", "De reportat : 28"}));
    EXPECT_EQ(window.reentryCount(), 0);
}

TEST_F(TFRegCasaTest, AChangeDuringTheRebuildWaits)
{
    // prepare() holds the counter: a change of the day then does nothing
    // until the routine runs once at the end.
    window.finish();
    window.Data0->setDate(day(2));
    ASSERT_TRUE(window.prepare());
    EXPECT_EQ(window.reentryCount(), 0);
    EXPECT_EQ(labels()[0], "Sold precedent : 2279");
}

// A full disk at a manual row: a box says so in Romanian with the file and
// the reason, the register keeps its rows and the window goes on.
TEST_F(TFRegCasaTest, AFullDiskAtAManualRowIsSaidAndNothingIsWritten)
{
    core::setUserName("ANA");
    window.operationAnswer = [&](TFAddOper &d) {
        d.Nr->setText("12");
        d.DocJus->setEditText("ALIMENTARE CASA");
        d.DataOp->setDate(day(1));
        d.TipOp->setCurrentIndex(0);
        d.Suma->setText("300");
        return d.MBut1Click();
    };
    const QString table = core::dataFile("RegCasa.dbf");
    const int rows = testsupport::countRows(table);
    MessageBoxRecorder boxes;
    QString reason;
    {
        testsupport::FullDisk full;
        reason = testsupport::FullDisk::reason();
        window.AddOpBClick();
    }
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Registru de Casa");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(boxes.last().text.contains(reason) && boxes.last().text.contains("Birlova.set"))
        << boxes.last().text.toStdString();
    EXPECT_EQ(testsupport::countRows(table), rows);
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 999", "1430", "150", "De reportat : 2279"}));
    // The disk has room again: the same row goes in.
    window.AddOpBClick();
    EXPECT_EQ(testsupport::countRows(table), rows + 1);
}

TEST_F(TFRegCasaTest, ManualRowsThroughTheDialog)
{
    core::setUserName("ANA"); // the collector of the rows added
    window.operationAnswer = [&](TFAddOper &d) {
        d.Nr->setText("0012");
        d.DocJus->setEditText("  ALIMENTARE   CASA ");
        d.DataOp->setDate(day(1));
        d.TipOp->setCurrentIndex(0);
        d.Suma->setText("300");
        return d.MBut1Click();
    };
    window.AddOpBClick();
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 999", "1730", "150", "De reportat : 2579"}));
    EXPECT_EQ(testsupport::countRows(core::dataFile("RegCasa.dbf"),
                                     "DOCJUS = \"ALIMENTARE CASA\" AND NR = 12 AND INCANUME = \"ANA\""),
              1);

    // The automatic row cannot be changed or deleted.
    {
        ProblemRecorder problems;
        window.ModiOpBClick();
        window.DelOpBClick();
        ASSERT_EQ(problems.calls().size(), 2);
        EXPECT_EQ(problems.calls()[0].text, "Nu puteti modifica decat operatiunile introduse manual!");
        EXPECT_EQ(problems.calls()[1].text, "Nu puteti sterge linia selectata!");
    }
    // The new row (ANA, nothing paid out: after the day row, before the
    // 150 deposit) moved to 04.03.
    window.Grid->dataSet()->MoveTo(1);
    ASSERT_TRUE(window.selectedLine());
    EXPECT_EQ(window.selectedLine()->docjus, "ALIMENTARE CASA");
    window.operationAnswer = [&](TFAddOper &d) {
        EXPECT_EQ(d.Suma->text(), "300");
        EXPECT_EQ(d.TipOp->currentText(), "INCASARE");
        d.DataOp->setDate(day(4));
        return d.MBut1Click();
    };
    window.ModiOpBClick();
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 999", "1430", "150", "De reportat : 2279"}));

    // A cashier may add but not change or delete.
    core::Session::CurrentUser().Rank = 2;
    ProblemRecorder problems;
    window.DelOpBClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Nu aveti ce cauta aici!");
    EXPECT_EQ(problems.calls()[0].control.data(), static_cast<QWidget *>(window.DelOpB));
    core::Session::CurrentUser().Rank = 0;

    // Deleting asks first.
    window.Data0->setDate(day(4));
    MessageBoxRecorder boxes(mrDa);
    window.DelOpBClick();
    EXPECT_EQ(boxes.last().heading, "Stergere Operatiune");
    EXPECT_EQ(boxes.last().text, "Stergem operatiunea ALIMENTARE CASA ?");
    EXPECT_EQ(labels(), QStringList({"Sold precedent : 2384", "0", "0", "De reportat : 2384"}));
    EXPECT_EQ(testsupport::countRows(core::dataFile("RegCasa.dbf"), "DOCJUS = \"ALIMENTARE CASA\""), 0);
}

TEST_F(TFRegCasaTest, ADialogThatStoresNothing)
{
    TFAddOper &d = *window.AddOper;
    d.Prepare();
    EXPECT_EQ(d.DocJus->count(), 3); // the distinct explanations used before
    ProblemRecorder problems;
    d.DocJus->setEditText("   ");
    EXPECT_FALSE(d.MBut1Click());
    d.DocJus->setEditText("PLATA CHIRIE");
    d.Suma->setText("0");
    EXPECT_FALSE(d.MBut1Click());
    d.Nr->clear();
    d.Suma->setText("25");
    EXPECT_TRUE(d.MBut1Click());
    EXPECT_EQ(d.Nr->text(), "0");
    ASSERT_EQ(problems.calls().size(), 2);
    EXPECT_EQ(problems.calls()[0].text, "Lipseste Documentul justificativ!");
    EXPECT_EQ(problems.calls()[1].text, "Lipseste Suma!");
    // Typed text is upper case, at most 50 characters.
    d.DocJus->lineEdit()->clear();
    d.DocJus->lineEdit()->insert("depunere ");
    EXPECT_EQ(d.DocJus->currentText(), "DEPUNERE ");
}

TEST_F(TFRegCasaTest, TheDialogByKeyboard)
{
    // Enter moves from field to field; Enter in the amount stores.
    TFAddOper &d = *window.AddOper;
    d.Prepare();
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Nr->setFocus();
    QTest::keyClicks(d.Nr, "7a");
    EXPECT_EQ(d.Nr->text(), "7"); // digits only
    QTest::keyClick(d.Nr, Qt::Key_Return);
    EXPECT_TRUE(d.DocJus->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(d.DocJus->lineEdit(), "plata chirie");
    EXPECT_EQ(d.DocJus->currentText(), "PLATA CHIRIE");
    d.Suma->setFocus();
    QTest::keyClicks(d.Suma, "125");
    QTest::keyClick(d.Suma, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.operation().amount, 125);
    EXPECT_EQ(d.operation().nr, 7);
}

// The register keeps whole lei: an amount typed with a point or a comma and
// bani is refused with a message when stored, never rounded nor run
// together; "200,00" is 200.
TEST_F(TFRegCasaTest, TheAmountIsStoredAsTypedOrRefused)
{
    TFAddOper &d = *window.AddOper;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    struct Case {
        const char *keys;
        const char *shown;
        std::optional<qint64> lei; // empty: refused
    };
    const Case cases[] = {{"200,50", "200,50", std::nullopt},
                          {"200.50", "200.50", std::nullopt},
                          {"1.2.3", "1.23", std::nullopt},
                          {"200,00", "200,00", 200},
                          {"350", "350", 350}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        ProblemRecorder problems;
        d.Prepare();
        d.setResult(0);
        d.DocJus->setEditText("ALIMENTARE CASA");
        d.Suma->setFocus();
        d.Suma->clear();
        QTest::keyClicks(d.Suma, QString::fromLatin1(c.keys));
        EXPECT_EQ(d.Suma->text(), c.shown);
        QTest::keyClick(d.Suma, Qt::Key_Return);
        if (c.lei) {
            EXPECT_TRUE(problems.calls().isEmpty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.operation().amount, *c.lei);
            d.show();
        } else {
            ASSERT_EQ(problems.calls().size(), 1);
            EXPECT_EQ(problems.calls()[0].text, QStringLiteral("Suma se memoreaza in lei intregi: %1 are bani! "
                                                               "Scrieti suma fara bani.")
                                                    .arg(c.shown));
            EXPECT_EQ(problems.calls()[0].control, d.Suma);
            EXPECT_NE(d.result(), QDialog::Accepted);
        }
    }
}

// The register stays on top: every dialog it opens (the period dialogs of
// its reports, the operation dialog) and its progress window have it as
// transient parent, so none opens hidden behind it.
TEST_F(TFRegCasaTest, EveryDialogItOpensStandsAboveIt)
{
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QApplication::setActiveWindow(&window);
    window.Casier->setCurrentIndex(1); // the service note asks for a collector
    const QList<QPair<QPushButton *, QString>> openings{
        {window.Button9, "core::TFAlegePerioada"}, {window.Button8, "core::TFAlegePerioada"},
        {window.Button7, "core::TFAlegePerioada"}, {window.Button5, "core::TFAlegePerioada"},
        {window.Button4, "core::TFAlegePerioada"}, {window.Button6, "core::TFAlegePerioada"},
        {window.Button3, "core::TFAlegePerioada"}, {window.Button1, "core::TSelPerPF"},
        {window.AddOpB, "collections::TFAddOper"}};
    for (const auto &o : openings) {
        SCOPED_TRACE(o.first->text().toStdString());
        QString opened;
        bool above = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d || d == &window) return;
            opened = d->metaObject()->className();
            above = d->windowHandle() && d->windowHandle()->transientParent() == window.windowHandle();
            d->reject();
        });
        o.first->click();
        EXPECT_EQ(opened, o.second);
        EXPECT_TRUE(above);
    }
    window.finish();
    ASSERT_TRUE(window.prepare());
    EXPECT_EQ(TContor::instance().windowHandle()->transientParent(), window.windowHandle());
    window.hide();
}

TEST_F(TFRegCasaTest, ReportsRunWithTheCollectorOfTheRank)
{
    platform::OpenRecorder opened;
    window.periodAnswer = [&](bool) { return std::optional<CashPeriod>(CashPeriod{day(1), day(3), {}, false}); };
    window.Casier->setCurrentIndex(1); // ANA
    {
        ProblemRecorder problems;
        window.Casier->setCurrentIndex(0);
        window.reportClick(CashReport::ServiceNote);
        ASSERT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls()[0].text, "Alegeti un operator!");
        EXPECT_TRUE(opened.opened().isEmpty());
    }
    window.reportClick(CashReport::ReceiptsIssued);
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(QFileInfo(opened.opened()[0]).fileName().startsWith("ListaC"));
    // A cashier's reports are his own whatever the register shows.
    EXPECT_EQ(reportCollector(2, "CASIER 1", "ANA"), "CASIER 1");
    EXPECT_EQ(reportCollector(1, "ADMIN", AllCollectors), "");
    EXPECT_EQ(reportCollector(0, "ADMIN", "ANA"), "ANA");
}

// A work table of the receipts list that cannot be deleted (here a folder
// of that name with a file in it) stops the list before the period is asked.
TEST_F(TFRegCasaTest, AWorkTableThatCannotBeDeletedStopsTheReceiptsList)
{
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    const QString work = QDir(core::folders().program).filePath("Chit.dbf");
    ASSERT_TRUE(QDir().mkpath(work + "/held"));
    int asked = 0;
    window.periodAnswer = [&](bool) {
        ++asked;
        return std::optional<CashPeriod>(CashPeriod{day(1), day(3), {}, false});
    };
    window.reportClick(CashReport::ReceiptsIssued);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Lista chitante");
    EXPECT_EQ(boxes.last().text,
              "Nu pot sterge " + QDir::toNativeSeparators(work) + "!\rRestartati calculatorul si mai incercati odata!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_EQ(boxes.last().buttons, MsgButtons(MsgButton::OK));
    EXPECT_TRUE(opened.opened().isEmpty());
    // Held from the period dialog on: the same box, from the list itself.
    window.runReport(CashReport::ReceiptsIssued, CashPeriod{day(1), day(3), {}, false});
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.last().heading, "Lista chitante");
    EXPECT_TRUE(opened.opened().isEmpty());
    QDir(work).removeRecursively();
    window.reportClick(CashReport::ReceiptsIssued);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened.opened().size(), 1);
}

TEST_F(TFRegCasaTest, AFailedReportShowsItsErrorAndOpensNothing)
{
    for (int i = 0; i < 253; ++i)
        receipt(Line(500 + i, day(1), "ANA").group("Taxa").cur(1).account(QStringLiteral("99.%1").arg(i)));
    platform::OpenRecorder opened;
    MessageBoxRecorder boxes;
    EXPECT_TRUE(window.runReport(CashReport::DocumentsByAccount, {day(1), day(1), {}, false}).isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Chitante - Numar Cont");
    EXPECT_TRUE(boxes.last().text.contains("256")) << boxes.last().text.toStdString();
    EXPECT_TRUE(opened.opened().isEmpty());
}

TEST(TFRegCasaLocked, AWorkingTableThatCannotGoStopsTheOpening)
{
    cashtest::CashFolder folder;
    // Something of that name that cannot be deleted as a file.
    const QString work = CashRegister::workTablePath();
    QDir().mkpath(work + "/held");
    TFRegCasa window;
    MessageBoxRecorder boxes;
    EXPECT_FALSE(window.prepare());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Registru de Casa");
    EXPECT_EQ(boxes.last().text, "Fisierul " + QDir::toNativeSeparators(work)
                                     + " este blocat de Windows!\r\nInchideti programul si dati un restart!");
    QDir(work).removeRecursively();
}

} // namespace
