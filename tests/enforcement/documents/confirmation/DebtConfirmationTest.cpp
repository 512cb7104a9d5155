// The confirmation of receipt of debts: the classification items with their
// separators split back, TAlegeROLF's checks in order, the chosen taxpayer
// cut to its widths, the number shown without taking it, and the document
// read back by LibreOffice with the amount in words; a missing template and
// no free name are told.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/Settings.h"
#include "core/ui/TConFRSet.h"
#include <QApplication>
#include <QTimer>
#include "data/records/Confirm.h"
#include "data/records/RowIO.h"
#include "enforcement/documents/confirmation/DebtConfirmation.h"
#include "enforcement/documents/confirmation/DialogConfirmationPicker.h"
#include "enforcement/documents/confirmation/TAlegeROLF.h"
#include "platform/db/Quote.h"
#include "support/TestSupport.h"
#include "widgets/DateEdit.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace enforcement::documents;

// Fixture with two classification groups and three taxpayers, chosen so that names alone are not
// enough: two of them share a name and a village and differ only by roll number.
class Confirmation : public enftest::EnforcementFixture {
protected:
    void SetUp() override
    {
        // The first code is the one for natural persons (PF), the second for legal persons (PJ).
        // "Amenzi" has two different codes and yields two items; "Impozit pe cladiri" has the same
        // code twice and yields only the PF item.
        for (auto [group, f, j] : {std::tuple{"Impozit pe cladiri", "A1", "A1"}, {"Amenzi", "F2", "J3"}})
            exec("INSERT INTO " + path("CODCL.dbf") + " (GRUPA, CODCLF, CODCLJ, TIP) VALUES (" + db::quote(group) + ", "
                 + db::quote(f) + ", " + db::quote(j) + ", \"T\")");
        addTaxpayer("Ion Pop", "12", "Vale");
        addTaxpayer("Ion Pop", "7", "Vale");
        // The long name overruns the stored width, and the other village keeps this person out of
        // the list for Vale.
        const qint64 ana = addTaxpayer("Ana Maria Constantinescu Popescu Teodorescu", "3", "Deal");
        exec("UPDATE " + path("Gospodar.dbf")
             + " SET STRADA=\"Morii\", ADRESA=\"nr. 5\" WHERE IDGOS=" + QString::number(ana));
    }
    // An input that passes every check, so that each refusal case needs to spoil only what it
    // tests. The values are positional and must follow the order of PickerInput's fields. The
    // stray blanks are deliberate: they show that the check tidies the texts.
    static PickerInput valid()
    {
        return {"Vale",      "Ion Pop rol.7",       "1250", "44", "45", "  DGFP   CLUJ ", " CLUJ ",
                " STR.  X ", "Amenzi  >> PJ >>  J3"};
    }
};

TEST_F(Confirmation, TheClassificationItemsAndTheirSplit)
{
    // The items come sorted by group, not in the order of insertion, and PF stands before PJ
    // within a group. Later tests rely on these positions, for instance index 1 for "Amenzi  >> PJ
    // >>  J3".
    const QStringList items = ClassificationItems();
    EXPECT_EQ(items, (QStringList{"Amenzi  >> PF >>  F2", "Amenzi  >> PJ >>  J3", "Impozit pe cladiri  >> PF >>  A1"}));
    const struct {
        const char *item, *receivable, *account;
    } cases[] = {{"Amenzi  >> PJ >>  J3", "Amenzi", "J3"},
                 {"Amenzi  >> PF >>  F2", "Amenzi", "F2"},
                 {"Impozit pe cladiri  >> PF >>  A1", "Impozit pe cladiri", "A1"}};
    for (const auto &c : cases) {
        // The split must return both parts without the blanks around the separators, since the
        // account is stored and printed as it comes out.
        const auto [receivable, account] = SplitClassification(c.item);
        EXPECT_EQ(receivable, c.receivable);
        EXPECT_EQ(account, c.account);
    }
}

TEST_F(Confirmation, TheChecksComeInOrder)
{
    // Each row but the last breaks two rules at once and expects the message of the earlier one,
    // which fixes the order of the checks. With both the village and the amount wrong, for
    // example, the village is reported. The last row shows that name and roll must match together:
    // roll 3 exists, but not for Ion Pop.
    const QVector<PickerTaxpayer> all = PickerTaxpayers();
    // clang-format off
    const struct { void (*spoil)(PickerInput &); const char *text, *control; } cases[] = {
        {[](PickerInput &i) { i.village.clear(); i.suma = "0"; }, "Nu ati ales Localitatea!", "SatulX"},
        {[](PickerInput &i) { i.titular.clear(); i.suma = "0"; }, "Nu ati ales Titularul!", "TitularX"},
        {[](PickerInput &i) { i.suma = "0"; i.bordNr = "0"; }, "Mai trebuie si-o suma pe aici...", "Suma"},
        {[](PickerInput &i) { i.suma = "1250,50"; i.bordNr = "0"; }, "Suma se memoreaza in lei intregi: 1250,50 are bani! Scrieti suma fara bani.", "Suma"},
        {[](PickerInput &i) { i.bordNr = ""; i.adrNr = "0"; }, "Numar borderou incorect!", "BordNr"},
        {[](PickerInput &i) { i.adrNr = "0"; i.numeDest = ""; }, "Numar adresa inaintata incorect!", "AdrNr"},
        {[](PickerInput &i) { i.numeDest = "   "; i.titular = "Nimeni rol.1"; }, "Lipseste Nume destinatar!", "NumeDest"},
        {[](PickerInput &i) { i.titular = "Ion Pop rol.3"; }, "Nu exista Titularul in satul ales!", "TitularX"},
    };
    // clang-format on
    for (const auto &c : cases) {
        // A fresh copy for each case, because CheckPick changes its input and one case's damage
        // would otherwise carry over into the next.
        PickerInput in = valid();
        c.spoil(in);
        // The index of the taxpayer found is optional; a caller that wants only the verdict passes
        // nullptr.
        const PickerRefusal r = CheckPick(in, all, nullptr);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.control, c.control);
    }
    PickerInput in = valid();
    // Starts at -1 so that an index which was not filled in is caught by the assertion before it
    // is used to read the list.
    int found = -1;
    EXPECT_TRUE(CheckPick(in, all, &found).none());
    // CheckPick writes the tidied text back into the input: outer blanks are removed and inner
    // runs become one space.
    EXPECT_EQ(in.numeDest, "DGFP CLUJ");
    EXPECT_EQ(in.adrDest, "STR. X");
    ASSERT_GE(found, 0);
    EXPECT_EQ(all[found].rol, "7"); // the namesake told apart by its roll
}

TEST_F(Confirmation, TheChosenTaxpayerIsCutToItsWidths)
{
    // Every text is made longer than its column, so each expectation below shows a width: 10 for
    // the identifier, 13 for the personal code, 40 for the address and the name, 32 for the
    // village, 9 for the roll and 24 for the account.
    PickerTaxpayer t;
    t.idgos = 12345678901;
    t.cnp = "12345678901234";
    t.satul = QString(40, 'S');
    t.numep = "Ana Maria Constantinescu Popescu Teodorescu";
    t.rol = "1234567890";
    t.strada = "Morii";
    t.adresa = QString(50, 'a');
    const ChosenTaxpayer c = Choose(t, "Amenzi  >> PJ >>  " + QString(30, '9'));
    EXPECT_EQ(c.idgos, "1234567890");
    EXPECT_EQ(c.cnp, "1234567890123");
    // The cut comes after the parts are joined: "str.Morii " takes ten characters, which leaves
    // room for thirty of the fifty letters.
    EXPECT_EQ(c.address, ("str.Morii " + QString(50, 'a')).left(40));
    EXPECT_EQ(c.satul.size(), 32);
    EXPECT_EQ(c.numep, "Ana Maria Constantinescu Popescu Teodore");
    EXPECT_EQ(c.rol, "123456789");
    EXPECT_EQ(c.codcl, QString(24, '9'));
    EXPECT_EQ(c.natcl, "Amenzi");
}

TEST_F(Confirmation, TheDialogShowsTheNumberWithoutTakingItAndHandsBackItsValues)
{
    // The counter starts from a known value, which must still be there after the dialog has shown
    // it. PeekCounterValue reads without moving the counter on.
    core::Settings::SetCounterValue("SERVER", "CONFNR", "17");
    TAlegeROLF d;
    d.prepare("Adaugare Confirmare de primire debit", true);
    EXPECT_EQ(d.windowTitle(), "Adaugare Confirmare de primire debit");
    EXPECT_EQ(d.NrConf->text(), "17");
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "CONFNR"), "17");
    EXPECT_EQ(d.CodCLX->currentText(), "Amenzi  >> PF >>  F2");
    // Choosing the village fills the list of taxpayers, so it has to come before the choice of the
    // person. Vale has two; the third taxpayer lives in Deal.
    d.SatulX->setCurrentText("Vale");
    EXPECT_EQ(d.TitularX->count(), 2);
    d.TitularX->setCurrentText("Ion Pop rol.12");
    // The amount has not been entered yet, so the first click is refused. The problem points at
    // the Suma box, and the same dialog can be completed and confirmed again.
    d.MemoBut->click();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls().last().text, "Mai trebuie si-o suma pe aici...");
    EXPECT_EQ(problems.calls().last().control, d.Suma);
    d.Suma->setText("300");
    d.BordNr->setText("4");
    d.AdrNr->setText("5");
    d.NumeDest->setText("DGFP");
    // Second item of the sorted list, the legal persons' code of "Amenzi", hence J3 below.
    d.CodCLX->setCurrentIndex(1);
    d.MemoBut->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const collections::ConfirmationFields f = DialogConfirmationPicker::Fields(d);
    EXPECT_EQ(f.rol, "12");
    EXPECT_EQ(f.natcl, "Amenzi");
    EXPECT_EQ(f.codcl, "J3");
    EXPECT_EQ(f.suma, Currency::fromLei(300));
    EXPECT_EQ(f.bordnr, 4);
    EXPECT_EQ(f.dataconf, QDate(2022, 3, 10));
}

TEST_F(Confirmation, ANewNumberIsStoredAtOnceEvenWhenTheDialogIsCancelled)
{
    core::Settings::SetCounterValue("SERVER", "CONFNR", "17");
    TAlegeROLF d;
    d.prepare("Adaugare Confirmare de primire debit", true);
    // BitBtn1Click opens a modal window and does not return until it closes, so the window must be
    // served from inside its own event loop. The timer therefore has to run before the call.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *set = qobject_cast<core::TConFRSet *>(QApplication::activeModalWidget());
        // The window may not be up at the first ticks; the timer then simply tries again after 5
        // ms.
        if (!set) return;
        // Stopped before the click, so that a further tick cannot press the button twice. Deletion
        // is deferred because this code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        set->Numar->setText("25");
        set->MemoBut->click();
    });
    timer->start();
    d.BitBtn1Click();
    EXPECT_EQ(d.NrConf->text(), "25");
    // Cancelling the outer dialog does not bring 17 back: the number was stored when the small
    // window was confirmed.
    d.reject();
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "CONFNR"), "25");
}

TEST_F(Confirmation, TheDocumentWithTheAmountInWords)
{
    settings().setText("JudetulLab", "CLUJ");
    settings().setText("LocalitateaLab", "Vale");
    settings().setText("CUILab", "4567890");
    // The setup does not provide this template, so the test writes it before asking for the
    // document.
    core::EditableTemplates::SaveResourceToFile("ConfirmareD", "MODEL", core::folders().data + "/ConfirmareD.rtf");
    records::ConfirmationRow r;
    r.idconf = 5;
    r.idgos = 2;
    r.nrconf = 17;
    r.dataconf = QDate(2022, 3, 10);
    r.bordnr = 44;
    r.bordata = QDate(2022, 3, 1);
    r.rol = "7";
    r.codcl = "J3";
    r.numedest = "DGFP CLUJ";
    r.adrdest = "STR. X";
    r.locdest = "CLUJ";
    r.adrnr = 45;
    r.adrdata = QDate(2022, 3, 2);
    r.suma = 1250;
    r.natcl = "Amenzi";
    r.numep = "Ion Pop";
    // The setup gives this street to Ana, not to Ion Pop. Finding it next to ION POP in the
    // document shows that the address is taken from the confirmation row itself.
    r.adresa = "str.Morii nr. 5";
    r.satul = "Vale";
    // The row must be in the table first: MakeDebtConfirmation receives only the identifier 5 and
    // reads the rest from there.
    records::insert(core::dataFile<records::ConfirmationRow>(), r);
    const QString file = MakeDebtConfirmation(5);
    ASSERT_FALSE(file.isEmpty());
    // Numbering starts from 0 and this is the first document in the folder.
    EXPECT_EQ(QFileInfo(file).fileName(), "Confirm0.rtf");
    EXPECT_EQ(opened.opened(), QStringList{file});
    const QStringList txt = testsupport::libreOfficeConvert({file}, "txt", home.file("lo"));
    QFile f(txt.value(0));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll()).simplified();
    // Keys written in capitals put their values in capitals.
    for (const char *part :
         {"JUDETUL CLUJ", "PRIMARIA VALE", "4567890", "nr. 17 din 10.03.2022", "nr. 45 din 02.03.2022",
          "borderoul de debite nr. 44 din 01.03.2022", "1250 lei (omiedouasutecincizeci)", "reprezentand AMENZI",
          "ION POP, cu domiciliul in localitatea VALE, STR.MORII NR. 5", "rolul nr. 7", "contul bugetar J3",
          "Catre: DGFP CLUJ", "Adresa: STR. X", "Localitatea: CLUJ"})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
    // A remaining bracket would be a template key left without its value.
    EXPECT_FALSE(text.contains('[')) << text.toStdString();
}

TEST_F(Confirmation, AMissingTemplateOrNoFreeNameIsTold)
{
    // No confirmation with identifier 5 is inserted in this test, so neither of the expected
    // messages can depend on the record.
    EXPECT_TRUE(MakeDebtConfirmation(5).isEmpty());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().text, "Fisierul \\DATA\\ConfirmareD.rtf nu exista!\rActualizati programul!");

    core::EditableTemplates::SaveResourceToFile("ConfirmareD", "MODEL", core::folders().data + "/ConfirmareD.rtf");
    // Every name taken by something that cannot be replaced.
    for (int n = 0; n <= 99; ++n) QDir().mkpath(core::folders().program + "/Confirm" + QString::number(n) + ".rtf");
    // A hundred folders now hold the names Confirm0.rtf to Confirm99.rtf. Once all are taken the
    // call gives up with a message and an empty file name.
    EXPECT_TRUE(MakeDebtConfirmation(5).isEmpty());
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.last().text.startsWith("Nu mai este liber niciun nume Confirm0.rtf"))
        << boxes.last().text.toStdString();
    EXPECT_TRUE(opened.opened().isEmpty());
    // The obstacle is still a folder, so the failed attempt has neither replaced nor removed it.
    EXPECT_TRUE(QFileInfo(core::folders().program + "/Confirm0.rtf").isDir());
}

} // namespace
