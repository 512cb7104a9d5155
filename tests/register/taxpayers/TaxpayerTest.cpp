// Adding, changing and deleting a taxpayer: the dialog's checks, the rows
// written, the carry-over of locality and ROL, the all-or-nothing delete.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/CodeChecks.h"
#include "core/ui/Errori.h"
#include "core/Settings.h"
#include "platform/db/Engine.h"
#include "register/taxpayers/TAddGosF.h"
#include "register/taxpayers/TaxpayerActions.h"
#include "register/taxpayers/TaxpayerStore.h"
#include "register/pages/DeclarationStore.h"
#include "widgets/CNPEdit.h"
#include "widgets/NumericF.h"
#include "support/records/MoneyFixturePass.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <QFontMetrics>
#include <QLabel>

using namespace reg;

namespace {

// Drives the taxpayer dialog and the store behind it. Tests of the checks call Prepare, BeforeShow
// and B11Click on the dialog directly. Tests of adding and changing queue a zero timer that fills
// in the dialog, then call the TaxpayerActions method, which waits until the dialog closes.
// TAddGosF is one shared instance that outlives a test, so direct use starts with Prepare and a
// shown dialog is hidden at the end. Recorders take the place of message boxes and balloons and
// supply the answers.
class Taxpayers : public regtest::RegisterFixture {
protected:
    // The store gives the next added taxpayer IDGOS 100. Rows from addTaxpayer leave this counter
    // alone, so a test can look its new row up by that number.
    Taxpayers() { core::Settings::SetCounterValue("SERVER", "IDGOS", "100"); }

    // Adds the row through the fixture, then sets CNP with a separate UPDATE. The code goes into
    // the statement unescaped, so it must not hold a double quote.
    qint64 taxpayer(const QString &name, const QString &rol, const QString &village, const QString &cnp = {})
    {
        const qint64 id = addTaxpayer(name, rol, village);
        exec("UPDATE " + path("Gospodar.dbf") + " SET CNP=\"" + cnp + "\" WHERE IDGOS=" + QString::number(id));
        return id;
    }
    // Clicks the button; a dialog that stayed open is closed, so that a
    // failed check cannot hang the test.
    static void press(QPushButton *b)
    {
        // click() runs the connected slots before it returns, so the visibility test below already
        // sees the outcome of the checks.
        b->click();
        if (TAddGosF::instance().isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            TAddGosF::instance().reject();
        }
    }

    // Rows of every table that carries IDGOS, for one taxpayer.
    void addRowsEverywhere(qint64 id, const QString &satul, const QString &rol)
    {
        const testsupport::MoneyFixtureScope fixture;
        const QString i = QString::number(id);
        // These tables get IDGOS alone. The last five, from Debit.dbf on, are the ones the delete
        // test expects to keep their row.
        for (const char *t : {"Pag2.dbf", "Chitante.dbf", "UndelDat.dbf", "UndelSold.dbf", "Instiintari.dbf",
                              "SomDet.dbf", "Somatii.dbf", "ScVeterani.dbf", "AutoDet.dbf", "Debit.dbf",
                              "UndelDebit.dbf", "ChitAnul.dbf", "Confirm.dbf", "Popriri.dbf"})
            exec("INSERT INTO " + path(t) + " (IDGOS) VALUES (" + i + ")");
        // These two also carry locality and ROL, which a change of the taxpayer has to update.
        for (const char *t : {"Datorii.dbf", "SoldCalc.dbf"})
            exec("INSERT INTO " + path(t) + " (IDGOS, SATUL, ROL) VALUES (" + i + ", \"" + satul + "\", \"" + rol
                 + "\")");
        // Receipts get the old locality and ROL too, so that the change test can show they stay as
        // written.
        exec("UPDATE " + path("Chitante.dbf") + " SET SATUL=\"" + satul + "\", ROL=\"" + rol + "\" WHERE IDGOS=" + i);
    }
    // Finds a valid fiscal code by trying the ten possible last digits after 1234567. Returns an
    // empty string when none passes, which the caller must check.
    static QString validCui()
    {
        for (int d = 0; d <= 9; ++d)
            if (core::IsValidCui("1234567" + QString::number(d))) return "1234567" + QString::number(d);
        return {};
    }
};

// The greatest ROL is found by number, not by text: with 41 and 7 stored the proposal is 42,
// although "7" sorts after "41".
TEST_F(Taxpayers, ProposedRollIsTheGreatestNumericOnePlusOne)
{
    // With no taxpayer stored yet the numbering starts at 1.
    EXPECT_EQ(TaxpayerStore::ProposedRol(), "1");
    struct Case {
        QStringList rolls;
        const char *proposed;
    };
    // The rows pile up from case to case. The second case adds nothing numeric above 41, so the
    // proposal stays 42; the third adds 99999 and moves it to 100000, one digit longer.
    const Case cases[] = {{{"41", "7"}, "42"}, {{"12A", "FN", "", " 9"}, "42"}, {{"99999"}, "100000"}};
    for (const Case &c : cases) {
        for (const QString &r : c.rolls) taxpayer("X", r, "BIRLOVA");
        EXPECT_EQ(TaxpayerStore::ProposedRol(), c.proposed) << c.rolls.join(",").toStdString();
    }
    TAddGosF &d = TAddGosF::instance();
    d.Prepare({"BIRLOVA"});
    // Without an id BeforeShow prepares an addition and fills in the proposed ROL.
    d.BeforeShow("Adaugare gospodarie");
    EXPECT_EQ(d.ROLEd->text(), "100000");
    // Emptied first, so that a proposal wrongly made for an existing taxpayer (id 1 below) would
    // show up in the field.
    d.ROLEd->setText("");
    d.BeforeShow("Modificare gospodarie", 1);
    EXPECT_EQ(d.ROLEd->text(), "");
}

// Calls B11Click without showing the dialog. A failed field check reports one balloon at its
// control and leaves accepted() false; the duplicate questions come after these checks, ROL before
// CNP.
TEST_F(Taxpayers, DialogChecksInTheirOrder)
{
    // The row that later collides by ROL and by code. It lies in ALTSAT while the dialog works in
    // BIRLOVA, so a match shows that locality does not limit the search.
    taxpayer("POP ION", "7", "ALTSAT", "1800101221144");
    const QString cui = validCui();
    ASSERT_FALSE(cui.isEmpty());
    struct Case {
        const char *satul, *rol, *cnp, *name, *problem, *control;
    };
    // Each row spoils one field and leaves the others acceptable. 1800101221145 differs from the
    // stored valid code in its last digit alone, so it fails on the check digit.
    const Case cases[] = {
        {"  ", "1", "", "ANA", "Lipseste Localitatea!", "SatCombo"},
        {"BIRLOVA", " ", "", "ANA", "Numar de ROL incorect!", "ROLEd"},
        {"BIRLOVA", "1", "RO12345678", "ANA", "CNP / CUI incorect!", "CNP1"},
        {"BIRLOVA", "1", "12A45", "ANA", "CNP / CUI incorect!", "CNP1"},
        {"BIRLOVA", "1", "1800101221145", "ANA", "CNP / CUI incorect!", "CNP1"},
        {"BIRLOVA", "1", "", "  ", "Lipseste Capul de gospodarie!", "CapGosp"},
    };
    TAddGosF &d = TAddGosF::instance();
    // NU is the answer to any question, so nothing is accepted by accident while the field checks
    // are tried.
    MessageBoxRecorder boxes(mrNu);
    for (const Case &c : cases) {
        ProblemRecorder problems;
        d.Prepare({"BIRLOVA"});
        d.BeforeShow("Adaugare gospodarie");
        d.SatCombo->setEditText(c.satul);
        d.ROLEd->setText(c.rol);
        d.CNP1->setText(c.cnp);
        d.CapGosp->setText(c.name);
        d.B11Click();
        EXPECT_FALSE(d.accepted());
        // Exactly one problem: the checks stop at the first failure instead of reporting several.
        ASSERT_EQ(problems.calls().size(), 1) << c.problem;
        EXPECT_EQ(problems.calls()[0].text, c.problem);
        EXPECT_EQ(problems.calls()[0].control->objectName(), c.control);
    }
    // A refused field must end the click before any duplicate question is asked.
    EXPECT_TRUE(boxes.calls().isEmpty());

    // A valid fiscal code and a valid personal code both pass, for either
    // person type; the same ROL in another locality is asked about.
    for (const QString &code : {cui, QString("2800101221146")}) {
        // Guards the premise: if neither validator took the code, the empty problem list below
        // would prove nothing about valid codes.
        ASSERT_TRUE(core::IsValidCui(code) || widgets::TCNPEdit::corect(code, false));
        ProblemRecorder problems;
        d.Prepare({"BIRLOVA"});
        d.BeforeShow("Adaugare gospodarie");
        // The blanks are trimmed before the comparison, so this counts as ROL 7 and meets the
        // stored one. The dialog also writes the trimmed text back.
        d.ROLEd->setText("  7 ");
        d.CNP1->setText(code);
        d.CapGosp->setText("ANA   MARIA");
        d.B11Click();
        EXPECT_TRUE(problems.calls().isEmpty());
        // The fields are fine, but NU to the ROL question keeps the dialog from being accepted.
        EXPECT_FALSE(d.accepted());
        EXPECT_EQ(d.ROLEd->text(), "7");
        EXPECT_EQ(d.CapGosp->text(), "ANA MARIA");
        ASSERT_FALSE(boxes.calls().isEmpty());
        EXPECT_EQ(boxes.last().heading, "Verificare numar de ROL");
        EXPECT_EQ(boxes.last().text, "Numarul unic de ROL exista deja!\rContinuati in halul asta?! ;)");
    }
    // DA accepts the duplicate ROL; the code of another taxpayer is asked next.
    boxes.setAnswers({mrDa, mrNu});
    // POP ION's own code. The first answer, DA, passes the ROL question and the second, NU, stops
    // at this one.
    d.CNP1->setText("1800101221144");
    d.B11Click();
    EXPECT_FALSE(d.accepted());
    EXPECT_EQ(boxes.last().heading, "Verificare CNP");
    EXPECT_EQ(boxes.last().text, "Acest CNP mai exista la ROL 7\rPOP ION !\rContinuati memorarea ?");
    // Both duplicates are still there, so both questions come up again; the single DA serves for
    // each.
    boxes.setAnswers({mrDa});
    d.B11Click();
    EXPECT_TRUE(d.accepted());
}

// The id given to BeforeShow excludes that row from the search. Without it the unchanged ROL 7 and
// code would match themselves and raise two questions.
TEST_F(Taxpayers, ChangeLeavesItsOwnRowOutOfTheDuplicateChecks)
{
    const qint64 id = taxpayer("POP ION", "7", "BIRLOVA", "1800101221144");
    MessageBoxRecorder boxes(mrNu);
    TAddGosF &d = TAddGosF::instance();
    d.Prepare({"BIRLOVA"});
    d.LoadRecord(*TaxpayerStore::Read(id));
    d.BeforeShow("Modificare gospodarie", id);
    d.B11Click();
    EXPECT_TRUE(d.accepted());
    EXPECT_TRUE(boxes.calls().isEmpty());

    // A stored value that is not among a list's items leaves it unselected;
    // "Fara majorari" shows only while late increases can be switched off.
    exec("UPDATE " + path("Gospodar.dbf") + " SET SCCLAD=30, SATUL=\"ALTUL\"");
    d.Prepare({"BIRLOVA"});
    d.LoadRecord(*TaxpayerStore::Read(id));
    // 30 is not among the items, so no entry is chosen. The locality box is editable and can still
    // show a text outside its list.
    EXPECT_EQ(d.SCCLAD->currentIndex(), -1);
    EXPECT_EQ(d.SatCombo->currentText(), "ALTUL");
    for (bool late : {false, true}) {
        // BeforeShow reads the setting, so it must be set before the call for the field and its
        // label to follow.
        settings().NoLateIncreases = late;
        d.BeforeShow("Modificare gospodarie", id);
        // The dialog is not shown here, so isVisible() would be false in both rounds;
        // isVisibleTo() tells whether the field would appear with its dialog.
        EXPECT_EQ(d.FaraMaj->isVisibleTo(&d), late);
        EXPECT_EQ(d.MajLab->isVisibleTo(&d), late);
    }
}

// Return in a field must act like Tab and must not press a button that would close the dialog.
TEST_F(Taxpayers, EnterMovesToTheNextField)
{
    TAddGosF &d = TAddGosF::instance();
    d.Prepare({"BIRLOVA"});
    d.show();
    // Qt gives keyboard focus to widgets of the active window, so without this focusWidget() would
    // not report the field.
    QApplication::setActiveWindow(&d);
    d.ROLEd->setFocus();
    QTest::keyClick(d.ROLEd, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.CapGosp);
    EXPECT_TRUE(d.isVisible());
    d.hide();
}

// A plain text edit takes Tab as a character by default; here Tab must move on and leave no tab in
// the text. Return on a focused button must click it exactly once.
TEST_F(Taxpayers, EnterPressesTheFocusedButtonAndTabLeavesTheMemos)
{
    TAddGosF &d = TAddGosF::instance();
    d.Prepare({"BIRLOVA"});
    d.show();
    QApplication::setActiveWindow(&d);
    for (QPlainTextEdit *memo : {d.Most, d.Obs}) {
        memo->setFocus();
        ASSERT_TRUE(memo->hasFocus());
        QTest::keyClick(memo, Qt::Key_Tab);
        EXPECT_FALSE(memo->hasFocus()) << memo->objectName().toStdString();
        EXPECT_FALSE(memo->toPlainText().contains('\t'));
    }
    int pressed = 0;
    // The dialog outlives the test: the connection ends with this frame.
    QObject here;
    QObject::connect(d.B11, &QPushButton::clicked, &here, [&] { ++pressed; });
    d.B11->setFocus();
    ASSERT_TRUE(d.B11->hasFocus());
    ProblemRecorder problems; // the empty form is refused with a balloon
    QTest::keyClick(d.B11, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    // The same through the window, as the keyboard delivers it.
    d.B11->setFocus();
    // Sent to the window rather than the widget, so Qt itself routes the key to the focused
    // control.
    QTest::keyClick(d.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(pressed, 2);
    for (QPlainTextEdit *memo : {d.Most, d.Obs}) {
        memo->setFocus();
        QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
        EXPECT_FALSE(memo->hasFocus()) << memo->objectName().toStdString();
    }
    d.hide();
}

// Follows one addition from typed text to stored columns, including the clean-up of the text and
// the rows created beside the main one.
TEST_F(Taxpayers, AddWritesTheRowAndSixZeroPages)
{
    taxpayer("ALTUL", "41", "BIRLOVA");
    MessageBoxRecorder boxes(mrNu);
    // Queued before the call below, since that call does not return until the dialog closes. The
    // lambda runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        TAddGosF &d = TAddGosF::instance();
        EXPECT_EQ(d.SatCombo->currentText(), "CRIVINA");
        EXPECT_EQ(d.ROLEd->text(), "42");
        EXPECT_EQ(d.NrPers->text(), "1");
        d.SatCombo->setEditText("SAT \"NOU\"  D'ARC");
        d.CapGosp->setText("o\"brien  d'arc");
        d.Strada->setEditText("principala");
        // 252 characters, more than the first notes column takes: 240 stay there and the remaining
        // 12, ten letters and " b", go to OBS2. Read joins them again.
        d.Obs->setPlainText(QString(250, 'a') + " b");
        d.SCTI->setCurrentIndex(2);
        d.TipEd->setCurrentIndex(1);
        // An empty number of persons is allowed and is turned into 0, both in the field and in the
        // row.
        d.NrPers->setText("");
        press(d.B11);
        EXPECT_EQ(d.NrPers->text(), "0");
    });
    const auto out = TaxpayerActions::AddGospodarie({"BIRLOVA", "CRIVINA"}, "CRIVINA");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->idgos, 100);
    EXPECT_EQ(out->locality, "SAT \"NOU\" D'ARC");
    EXPECT_EQ(out->name, "O\"BRIEN D'ARC");
    // ROL 42 is free and no code was typed, so neither duplicate question has a reason to appear.
    EXPECT_TRUE(boxes.calls().isEmpty());
    const auto r = TaxpayerStore::Read(100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->satul, "SAT \"NOU\" D'ARC");
    EXPECT_EQ(r->numep, "O\"BRIEN D'ARC");
    EXPECT_EQ(r->rol, "42");
    EXPECT_EQ(r->strada, "PRINCIPALA");
    EXPECT_EQ(r->tip, "JURIDICA");
    EXPECT_EQ(r->scti, 100);
    EXPECT_EQ(r->nrpers, 0);
    EXPECT_EQ(r->notax, "NU");
    EXPECT_EQ(r->obs, QString(250, 'a') + " b");
    EXPECT_EQ(dump("Gospodar.dbf", "OBS2", "IDGOS=100", ""), QStringList{"OBS2=aaaaaaaaaa b"});
    for (const QString &page : DeclarationStore::PageTables()) {
        const QStringList rows = dump(page, "*", "IDGOS=100", "");
        ASSERT_EQ(rows.size(), 1) << page.toStdString();
        // Cell 0 is the IDGOS column, so the check for zeros starts at 1.
        const QStringList cells = rows[0].split('|');
        for (int i = 1; i < cells.size(); ++i) EXPECT_EQ(cells[i].section('=', 1), "0") << cells[i].toStdString();
    }
    // Cancel writes nothing.
    QTimer::singleShot(0, [] { TAddGosF::instance().CloseBut->click(); });
    EXPECT_FALSE(TaxpayerActions::AddGospodarie({"BIRLOVA"}, {}));
    // ALTUL and the one taxpayer added above.
    EXPECT_EQ(count("Gospodar.dbf"), 2);
}

// The debts are found by IDGOS. A search by the old locality and ROL would also move BOB's rows,
// as he shares both with ANA.
TEST_F(Taxpayers, ChangeCarriesLocalityAndRollToItsOwnDebtsOnly)
{
    // Two taxpayers share the old locality and ROL.
    const qint64 a = taxpayer("ANA", "5", "BIRLOVA");
    const qint64 b = taxpayer("BOB", "5", "BIRLOVA");
    addRowsEverywhere(a, "BIRLOVA", "5");
    addRowsEverywhere(b, "BIRLOVA", "5");
    MessageBoxRecorder boxes(mrDa);
    ProblemRecorder problems;
    // Id 0 means no taxpayer is selected: the call reports that and returns before any dialog
    // opens, so no timer is queued for it.
    EXPECT_FALSE(TaxpayerActions::EditGospodarie(0, {"BIRLOVA"}, nullptr));
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Nu aveti ce modifica!");

    QTimer::singleShot(0, [] {
        TAddGosF &d = TAddGosF::instance();
        EXPECT_EQ(d.SatCombo->currentText(), "BIRLOVA");
        EXPECT_EQ(d.CapGosp->text(), "ANA");
        d.SatCombo->setEditText("CRIVINA");
        d.ROLEd->setText("6");
        press(d.B11);
    });
    const auto out = TaxpayerActions::EditGospodarie(a, {"BIRLOVA"}, nullptr);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->locality, "CRIVINA");
    for (const char *t : {"Datorii.dbf", "SoldCalc.dbf"}) {
        EXPECT_EQ(dump(t, "SATUL, ROL", "IDGOS=" + QString::number(a), ""), QStringList{"SATUL=CRIVINA|ROL=6"}) << t;
        EXPECT_EQ(dump(t, "SATUL, ROL", "IDGOS=" + QString::number(b), ""), QStringList{"SATUL=BIRLOVA|ROL=5"}) << t;
    }
    // Receipts keep the locality and ROL they were written with.
    EXPECT_EQ(dump("Chitante.dbf", "SATUL, ROL", "IDGOS=" + QString::number(a), ""),
              QStringList{"SATUL=BIRLOVA|ROL=5"});
    EXPECT_EQ(TaxpayerStore::Read(a)->satul, "CRIVINA");
    EXPECT_EQ(TaxpayerStore::Read(b)->rol, "5");
}

// Runs the delete twice: first refused at the fourth question, then confirmed throughout.
TEST_F(Taxpayers, DeleteRemovesEveryRowOfTheTaxpayer)
{
    const qint64 a = taxpayer("ANA", "5", "BIRLOVA");
    const qint64 b = taxpayer("BOB", "6", "BIRLOVA");
    addRowsEverywhere(a, "BIRLOVA", "5");
    addRowsEverywhere(b, "BIRLOVA", "6");
    const QString ida = "IDGOS=" + QString::number(a), idb = "IDGOS=" + QString::number(b);

    // A NU to the last question keeps everything.
    {
        // Four questions and a closing message. The NU stands at the last question; the final OK
        // dismisses the message that follows it.
        MessageBoxRecorder boxes({mrDa, mrDa, mrDa, mrNu, mrOk});
        EXPECT_FALSE(TaxpayerActions::DelGospodarie(a, nullptr));
        ASSERT_EQ(boxes.calls().size(), 5);
        EXPECT_EQ(boxes.calls()[0].text, "Doriti sa stergeti gospodaria cu \rnr.ROL 5 din BIRLOVA?");
        EXPECT_EQ(
            boxes.calls()[2].text,
            "\rSe sterg toate chitantele omului\rde-a lungul vremii!!!\rVa dati seama ca se modifica toate soldurile?!");
        EXPECT_EQ(boxes.last().heading, "Emotii mari");
        // Each line of the questions fits the box's text, so the box breaks
        // none of them: no "!!!" or "?!" stands alone on a line.
        TErori box;
        const QFontMetrics fm(box.EroText->font());
        for (const MessageBoxCall &c : boxes.calls())
            for (const QString &line : c.text.split('\r', Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(line), box.EroText->width()) << line.toStdString();
        EXPECT_EQ(count("Gospodar.dbf", ida), 1);
    }
    MessageBoxRecorder boxes(mrDa);
    EXPECT_TRUE(TaxpayerActions::DelGospodarie(a, nullptr));
    // When all four are confirmed no closing message follows.
    EXPECT_EQ(boxes.calls().size(), 4);
    // Driven by the store's own list of steps. Each table in it needs one row per taxpayer from
    // the fixture, so a new step needs a matching row in addRowsEverywhere, or the count for BOB
    // fails.
    for (const TaxpayerStore::DeleteStep &s : TaxpayerStore::DeleteSteps()) {
        EXPECT_EQ(count(s.table, ida), 0) << s.table;
        EXPECT_EQ(count(s.table, idb), 1) << s.table;
    }
    for (const char *kept : {"Debit.dbf", "UndelDebit.dbf", "ChitAnul.dbf", "Confirm.dbf", "Popriri.dbf"})
        EXPECT_EQ(count(kept, ida), 1) << kept;
}

// A taxpayer whose last page row cannot be written is not added, and its
// IDGOS goes back to the counter.
TEST_F(Taxpayers, AFailedAddGivesItsIdBack)
{
    // The engine must let go of its open tables before the file is overwritten behind its back.
    db::Engine::global().closeAll();
    {
        QFile f(core::dataFile("Pag8.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a table");
    }
    records::TaxpayerRecord r;
    r.numep = "ANA";
    r.rol = "5";
    r.satul = "BIRLOVA";
    EXPECT_ANY_THROW(TaxpayerStore::Add(r));
    EXPECT_EQ(count("Gospodar.dbf", "NUMEP=\"ANA\""), 0);
    // The counter reads 100 again, so the failed attempt leaves no gap in the numbering.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDGOS"), "100");
}

TEST_F(Taxpayers, DeleteFailingInTheMiddleLeavesEverything)
{
    const qint64 a = taxpayer("ANA", "5", "BIRLOVA");
    addRowsEverywhere(a, "BIRLOVA", "5");
    // The last table of the delete is damaged: the statements before it
    // are rolled back.
    db::Engine::global().closeAll();
    {
        QFile f(core::dataFile("AutoDet.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a table");
    }
    MessageBoxRecorder boxes(mrDa);
    EXPECT_FALSE(TaxpayerActions::DelGospodarie(a, nullptr));
    // The four confirmations, then the error box.
    ASSERT_EQ(boxes.calls().size(), 5);
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    // Closed again so that the counts come from the files on disk, not from tables the engine
    // still holds open.
    db::Engine::global().closeAll();
    const QString ida = "IDGOS=" + QString::number(a);
    // AutoDet.dbf itself can no longer be read, so it is left out; the other tables must still
    // hold their row.
    for (const TaxpayerStore::DeleteStep &s : TaxpayerStore::DeleteSteps())
        if (QLatin1String(s.table) != QLatin1String("AutoDet.dbf")) {
            EXPECT_EQ(count(s.table, ida), 1) << s.table;
        }
}

} // namespace
