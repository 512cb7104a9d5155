// The nomenclators: the locality dialog's checks, the receivable dialog's
// checks (accounts, IBAN, duplicates), the classification-code list with
// its add, change and delete, and the locality chooser.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/Settings.h"
#include "platform/db/Engine.h"
#include "register/nomenclators/TAddZonaF.h"
#include "register/nomenclators/TFAddCODCL.h"
#include "register/nomenclators/TFClasificare.h"
#include "core/ui/TSelSat.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "widgets/grid/ExtDBGrid.h"

using namespace reg;

namespace {

// An account the dialog is expected to accept. The refused rows below are made from it, one with
// other check digits and one with the last character missing.
const char *ValidIban = "RO61TREZ6212021XXX000001";

// Fixture that rebuilds CODCL.dbf for each test, so that row numbers can be written out: the
// default groups hold 1 to 12 and the first added one gets 13.
class Nomenclators : public regtest::RegisterFixture {
protected:
    Nomenclators()
    {
        // A fresh nomenclator: the twelve default groups on a fresh counter.
        db::Engine::global().closeAll();
        // The file is removed only after closeAll, so that no open table still refers to it.
        QFile::remove(core::dataFile("CODCL.dbf"));
        // The counter must go back before EnsureTable numbers the rows, or the default groups
        // would not start at 1.
        core::Settings::SetCounterValue("SERVER", "IDCOD", "1");
        TFClasificare::EnsureTable();
    }
    // Returns the first problem that the press raises as control name and text, or an empty string
    // if there is none. The recorder lives only for this call, so problems from earlier presses
    // cannot leak in.
    static QString problemOf(const std::function<void()> &press)
    {
        ProblemRecorder problems;
        press();
        if (problems.calls().isEmpty()) return {};
        return problems.calls()[0].control->objectName() + ": " + problems.calls()[0].text;
    }
};

TEST_F(Nomenclators, EnsureTableCreatesTheTwelveGroupsOnce)
{
    const QStringList rows = dump("CODCL.dbf", "IDCOD, GRUPA, TIP", "", "IDCOD");
    // An assertion that stops the test, because the rows are indexed right after it.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[0], "IDCOD=1|GRUPA=Impozit pe cladiri|TIP=I");
    EXPECT_EQ(rows[3], "IDCOD=4|GRUPA=Impozit pe teren extravilan|TIP=I");
    EXPECT_EQ(rows[11], "IDCOD=12|GRUPA=Vehicule neinmatriculate|TIP=T");
    // With the table already there the call returns false and must not add the groups a second
    // time.
    EXPECT_FALSE(TFClasificare::EnsureTable());
    EXPECT_EQ(count("CODCL.dbf"), 12);
}

TEST_F(Nomenclators, LocalityDialogRefusesEmptyAndDuplicateNames)
{
    // Rows 1 and 2 are the ones the cases below edit by ID. The cases only press the dialog's
    // button, and the test does not look at the table afterwards.
    exec("INSERT INTO " + path("DefZone.dbf") + " (ID, LOCALIT, ZONA, RANG) VALUES (1, \"SAT NOU\", \"A\", \"IV\")");
    exec("INSERT INTO " + path("DefZone.dbf") + " (ID, LOCALIT, ZONA, RANG) VALUES (2, \"BIRLOVA\", \"B\", \"V\")");
    // An id of 0 is used for a new locality. The last member is the text expected in the edit
    // afterwards, also when the name is refused.
    struct Case {
        const char *title;
        qint64 id;
        const char *typed, *problem, *stored;
    };
    // Blanks are squeezed before the comparison, so " SAT   NOU " meets row 1 as SAT NOU. The same
    // name passes for ID 1, which is that row itself, and is refused for ID 2.
    const Case cases[] = {
        {"Adaugare zona", 0, "   ", "TarlaEdit: Nu ati specificat localitatea!", ""},
        {"Adaugare zona", 0, " SAT   NOU ", "TarlaEdit: Localitatea specificat exista deja!", "SAT NOU"},
        {"Modificare zona", 1, "SAT  NOU", "", "SAT NOU"}, // its own name
        {"Modificare zona", 2, "SAT NOU", "TarlaEdit: Localitatea specificat exista deja!", "SAT NOU"},
        {"Adaugare zona", 0, "CRIVINA", "", "CRIVINA"},
    };
    TAddZonaF &d = TAddZonaF::instance();
    for (const Case &c : cases) {
        d.BeforeShow(c.title, c.id);
        EXPECT_EQ(d.Label2->text(), c.title);
        d.TarlaEdit->setText(c.typed);
        EXPECT_EQ(problemOf([&] { d.BitBtn1Click(); }), c.problem) << c.typed;
        EXPECT_EQ(d.accepted(), QString(c.problem).isEmpty());
        EXPECT_EQ(d.TarlaEdit->text(), c.stored);
    }
}

TEST_F(Nomenclators, ReceivableDialogChecksInTheirOrder)
{
    // The members f and j are typed into TrezFL and TrezJL. An id of 0 means a new receivable.
    struct Case {
        const char *name, *f, *j, *problem;
        qint64 id;
    };
    // An account beginning with RO is held to the IBAN rules: 62 in place of 61, or 23 characters
    // in place of 24, is refused, while 21.02.01 passes as typed. A name that differs from row 1
    // only in letter case and spacing counts as a duplicate, unless row 1 is the one being edited.
    const Case cases[] = {
        {"  ", "X", "X", "CreantaL: Lipseste denumirea creantei!", 0},
        {"Taxa noua", " ", "X", "TrezFL: Lipseste contul!", 0},
        {"Taxa noua", "X", "", "TrezJL: Lipseste contul!", 0},
        {"Taxa noua", "RO62TREZ6212021XXX000001", ValidIban, "TrezFL: Cont incorect!", 0},
        {"Taxa noua", ValidIban, "RO61TREZ6212021XXX00000", "TrezJL: Cont incorect!", 0},
        {"impozit pe  CLADIRI", ValidIban, ValidIban, "CreantaL: Exista deja creanta in lista!!", 0},
        {"Impozit pe cladiri", ValidIban, "21.02.01", "", 1}, // its own row; a non-RO account as typed
        {"Taxa noua", "21.02.01", "21.02.02", "", 0},
    };
    TFAddCODCL &d = TFAddCODCL::instance();
    for (const Case &c : cases) {
        d.Prepare();
        // The dialog takes the ID as text, and a null string opens it for a new row.
        d.BeforeShow("Adaugare creanta", c.id ? QString::number(c.id) : QString());
        d.CreantaL->setText(c.name);
        // Must come before TrezJL is set: typing here copies the account into TrezJL and would
        // overwrite the value meant for it.
        d.TrezFL->setText(c.f);
        d.TrezJL->setText(c.j);
        EXPECT_EQ(problemOf([&] { d.MemoButClick(); }), c.problem) << c.name << " " << c.f << " " << c.j;
        EXPECT_EQ(d.accepted(), QString(c.problem).isEmpty());
    }
    // Typing the persons' account copies it to the companies' one.
    d.Prepare();
    d.TrezFL->setText("21.02");
    EXPECT_EQ(d.TrezJL->text(), "21.02");
}

// The kept dialog opens on its first field, not where the last use left
// the cursor (Enter there would save too early).
TEST_F(Nomenclators, TheReceivableDialogOpensOnItsFirstField)
{
    TFAddCODCL &d = TFAddCODCL::instance();
    // The first round leaves the focus on TrezJL, so it is the second that shows whether the
    // dialog puts it back.
    for (int i = 0; i < 2; ++i) {
        QWidget *focused = nullptr;
        // Capturing locals by reference works here because Execute does not return until the timer
        // has rejected the dialog.
        QTimer::singleShot(0, [&] {
            focused = d.focusWidget();
            d.TrezJL->setFocus();
            d.reject();
        });
        d.Prepare();
        d.Execute("Adaugare creanta", {});
        EXPECT_EQ(focused, d.CreantaL) << i;
    }
}

TEST_F(Nomenclators, ClassificationListAddsChangesAndDeletes)
{
    // Receipt lines of two groups, for both person types.
    for (const char *g : {"Paza", "PSI"})
        for (const char *t : {"F", "J"})
            testsupport::appendRow<records::ReceiptLine>(
                core::dataFile<records::ReceiptLine>(),
                {{"IDCHIT", 1}, {"GRUPA", g}, {"TIPF", t}, {"CODCLAS", "VECHI"}}, Write::NamedOnly);
    // The list object is shared, so its position, sorting and changed state carry over from step
    // to step below.
    TFClasificare &w = TFClasificare::instance();
    w.OpenList();
    EXPECT_EQ(w.Cx.FieldByName("GRUPA").AsString(), "Impozit pe cladiri"); // "I" before "T"

    // Yes is the standing answer, which also confirms the deletion further down.
    MessageBoxRecorder boxes(mrDa);
    QTimer::singleShot(0, [] {
        TFAddCODCL &d = TFAddCODCL::instance();
        EXPECT_EQ(d.TitluT->text(), "Adaugare creanta");
        // The quotes are part of the name. The SQL text in these tests uses the same character to
        // delimit strings, so the name has to survive being stored and read back.
        d.CreantaL->setText("Taxa \"speciala\"");
        // Only this account is typed. It is copied to the other one, so CODCLF and CODCLJ are
        // expected to be equal.
        d.TrezFL->setText(ValidIban);
        d.MemoBut->click();
        // If the dialog refuses the input it would stay open and block the test, so it is closed
        // here and the checks after AddP fail instead.
        if (d.isVisible()) d.reject();
    });
    w.AddP();
    EXPECT_EQ(w.currentId(), 13);
    EXPECT_EQ(dump("CODCL.dbf", "GRUPA, CODCLF, CODCLJ, TIP", "IDCOD=13", ""),
              QStringList{QString("GRUPA=Taxa \"speciala\"|CODCLF=%1|CODCLJ=%1|TIP=T").arg(ValidIban)});

    // Changing only the companies' account of "Paza" moves its legal
    // persons' receipts, and no others.
    exec("UPDATE " + path("CODCL.dbf") + " SET CODCLF=\"21.01\", CODCLJ=\"21.01\" WHERE IDCOD=9");
    w.SortBy("GRUPA");
    // The row was changed by a direct update, so the list is opened again, placed on IDCOD 9.
    w.OpenList(9);
    EXPECT_EQ(w.Cx.FieldByName("GRUPA").AsString(), "Paza");
    QTimer::singleShot(0, [] {
        TFAddCODCL &d = TFAddCODCL::instance();
        // An existing group's name cannot be typed over. Receipt lines carry that name in GRUPA,
        // which is what the account change goes by.
        EXPECT_TRUE(d.CreantaL->isReadOnly());
        EXPECT_EQ(d.CreantaL->text(), "Paza");
        d.TrezJL->setText("CONT PJ");
        d.MemoBut->click();
        if (d.isVisible()) d.reject();
    });
    w.EditP();
    EXPECT_EQ(w.currentId(), 9);
    // Of the four lines only Paza with TIPF=J changes: CODCLF was left at 21.01, so the F line
    // keeps VECHI. PSI comes before Paza because capitals sort before small letters.
    EXPECT_EQ(dump("Chitante.dbf", "GRUPA, TIPF, CODCLAS", "", "GRUPA, TIPF"),
              QStringList({"GRUPA=PSI|TIPF=F|CODCLAS=VECHI", "GRUPA=PSI|TIPF=J|CODCLAS=VECHI",
                           "GRUPA=Paza|TIPF=F|CODCLAS=VECHI", "GRUPA=Paza|TIPF=J|CODCLAS=CONT PJ"}));
    EXPECT_EQ(dump("CODCL.dbf", "CODCLF, CODCLJ", "IDCOD=9", ""), QStringList{"CODCLF=21.01|CODCLJ=CONT PJ"});

    // A title click sorts by the column and keeps the row.
    w.SortBy("CODCLJ");
    EXPECT_EQ(w.currentId(), 9);

    // A default group cannot be deleted; a group added later can.
    w.DelP();
    EXPECT_EQ(boxes.last().text, "Nu aveti voie sa stergeti aceasta creanta!");
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_EQ(count("CODCL.dbf"), 13);
    // Row 13 is the group added above, so this time the question is asked and the count falls from
    // 13 to 12.
    w.OpenList(13);
    w.DelP();
    EXPECT_EQ(boxes.last().text, "Sunteti sigur ca vreti sa stergeti creanta?!");
    EXPECT_EQ(count("CODCL.dbf"), 12);
    EXPECT_TRUE(w.changed());

    // Enter in the list changes the row; an empty list has nothing to change or delete.
    exec("DELETE FROM " + path("CODCL.dbf"));
    w.OpenList();
    ProblemRecorder problems;
    int key = Qt::Key_Return;
    // The handler takes the key by reference and sets it to 0 to mark it as used, so the grid does
    // not act on it again.
    w.ExtDBGrid2->OnKeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    w.DelP();
    // One problem comes from Enter and one from DelP, in that order. The size is asserted first
    // because both entries are indexed.
    ASSERT_EQ(problems.calls().size(), 2);
    EXPECT_EQ(problems.calls()[0].text, "Nu aveti ce modifica!");
    EXPECT_EQ(problems.calls()[1].text, "Nu aveti ce sterge!");
    EXPECT_EQ(problems.calls()[1].control, w.ExtDBGrid2);
}

TEST_F(Nomenclators, LocalityChooserListsEveryLocalityAfterIndifferent)
{
    // Two of the three taxpayers share BIRLOVA, which must be listed once. SAT NOU is added first
    // but listed last, so the order does not come from insertion.
    addTaxpayer("A", "1", "SAT NOU");
    addTaxpayer("B", "2", "BIRLOVA");
    addTaxpayer("C", "3", "BIRLOVA");
    core::TSelSat &d = core::TSelSat::instance();
    d.BeforeShow("Lista ROL-uri - numar de persoane");
    QStringList items;
    for (int i = 0; i < d.Localit->count(); ++i) items << d.Localit->itemText(i);
    EXPECT_EQ(items, QStringList({"* indiferent *", "BIRLOVA", "SAT NOU"}));
    EXPECT_EQ(d.Localit->currentIndex(), 0);
    // Each Execute needs its own queued click, since it blocks until the dialog is closed.
    QTimer::singleShot(0, [] { core::TSelSat::instance().MemoBut->click(); });
    EXPECT_TRUE(d.Execute("Lista ROL-uri - numar de persoane"));
    QTimer::singleShot(0, [] { core::TSelSat::instance().CloseBut->click(); });
    EXPECT_FALSE(d.Execute("Lista ROL-uri - numar de persoane"));
}

} // namespace
