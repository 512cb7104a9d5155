// The bulk run: locality by locality with progress, taxpayers without ROL
// and buildings taxed 0 listed at the end, taxpayers of a locality missing
// from the list assessed too, the stop flag; and the two operations of the
// register window with their checks and messages.
#include "RegisterFixture.h"
#include "core/ui/Errori.h"
#include "core/Settings.h"
#include "register/AssessmentStore.h"
#include "register/BulkAssessment.h"
#include "register/PaymentAddition.h"
#include <gtest/gtest.h>

using namespace reg;
using regtest::RegisterFixture;

namespace {

// Runs the bulk assessment and the register window's two operations against four small taxpayers,
// then reads the tables, the counters and the recorded message boxes. BOGDAN has no ROL, CORNEL
// owns a building that is taxed 0 and DAN has no locality, so one run meets an ordinary case and
// three special ones. The tests share the ids a to d from SetUp, and some add rows or change the
// fee setting first. The last two tests follow ids from the counter into a reserved block and
// back.
class Bulk : public RegisterFixture {
protected:
    void SetUp() override
    {
        settings().setText("Alte1", "10");
        a = addTaxpayer("ANA", "1", "BIRLOVA");
        b = addTaxpayer("BOGDAN", "", "BIRLOVA");
        c = addTaxpayer("CORNEL", "3", "DEALU");
        d = addTaxpayer("DAN", "4", "");
        for (qint64 id : {a, b, c, d}) setPage("Pag7.dbf", id, {{"LIN1", 1}});
        addBuilding(c, {{"TIPC", db::Value::fromText("M")}, {"IDMANUAL", db::Value::fromNumber(77)},
                        {"ADRESA", db::Value::fromText("Str. Noua 1")}});
    }
    qint64 a = 0, b = 0, c = 0, d = 0;
};

} // namespace

TEST_F(Bulk, AssessesEveryLocalityAndListsWhatItCouldNotTax)
{
    QStringList progress;
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU", "PADURE"},
        [&](const QString &text, int pos, int max) { progress << QString("%1 [%2/%3]").arg(text).arg(pos).arg(max); });
    // The three are ANA, CORNEL and DAN. CORNEL counts as assessed although his building is also
    // listed, because a building taxed 0 does not refuse its owner.
    EXPECT_EQ(r.assessed, 3);
    EXPECT_EQ(r.refused, 1);
    EXPECT_FALSE(r.stopped);
    ASSERT_EQ(r.refusedTaxpayers.size(), 1);
    EXPECT_EQ(r.refusedTaxpayers[0].numep, "BOGDAN");
    ASSERT_EQ(r.buildings.size(), 1);
    EXPECT_EQ(r.buildings[0].who.rol, "3");
    EXPECT_EQ(r.buildings[0].building.idmanual, 77);
    // Each locality reports position 0 with its taxpayer count, then one step per taxpayer. BOGDAN
    // takes a step although he is refused, so BIRLOVA reaches 2 of 2. PADURE has nobody and gives
    // just the opening report, and DAN appears in the closing group for localities outside the
    // list.
    EXPECT_EQ(progress, (QStringList{
        "Adaugare BIRLOVA [0/2]", "Adaugare BIRLOVA 1 / 2 [1/2]", "Adaugare BIRLOVA 2 / 2 [2/2]",
        "Adaugare DEALU [0/1]", "Adaugare DEALU 1 / 1 [1/1]",
        "Adaugare PADURE [0/0]",
        "Adaugare (alte localitati) [0/1]", "Adaugare (alte localitati) 1 / 1 [1/1]"}));
    for (qint64 id : {a, c, d}) EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(id)), 1) << id;
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(b)), 0);
    EXPECT_EQ(r.summary(), "Au fost adaugate la plata 3 ROL-uri si respinse 1 ROL-uri.");
    const QString text = r.messageText();
    EXPECT_TRUE(text.startsWith(r.summary() + "\r\n\r\nRespinse (fara ROL):\r\n  - BOGDAN (BIRLOVA)")) << text.toStdString();
    EXPECT_TRUE(text.contains("  - ROL 3, CORNEL, cladirea ID 77, Str. Noua 1: tip cladire necunoscut")) << text.toStdString();
}

TEST_F(Bulk, StopsAfterTheCurrentTaxpayer)
{
    int seen = 0;
    // The stop callback answers true on its first call and false afterwards, so the run has to act
    // on that first answer. One taxpayer is still completed, which leaves the sum at 1 and DEALU
    // untouched.
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"}, {}, [&] { return ++seen == 1; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.lastLocality, "BIRLOVA");
    EXPECT_EQ(r.assessed + r.refused, 1);
    EXPECT_EQ(count("Datorii.dbf"), 1);   // ANA, first by name
}

TEST_F(Bulk, WindowOperationsCheckAskAndReport)
{
    MessageBoxRecorder boxes({mrNu});
    EXPECT_FALSE(PaymentAddition::AddAllPlata({"BIRLOVA"}, false).has_value());
    EXPECT_EQ(boxes.last().text, "Doriti sa adaugati toate pozitiile la plata?");
    EXPECT_EQ(boxes.last().kind, MsgKind::Confirmation);
    // The flag alone decides here: with true the call ends at the error box, even though BIRLOVA
    // is in the list and has taxpayers.
    EXPECT_FALSE(PaymentAddition::AddAllPlata({"BIRLOVA"}, true).has_value());
    EXPECT_EQ(boxes.last().text, "Nu aveti ce adauga la plata!");
    EXPECT_EQ(count("Datorii.dbf"), 0);

    // Yes answers the question and OK closes the report box that follows the run.
    boxes.setAnswers({mrDa, mrOk});
    const auto report = PaymentAddition::AddAllPlata({"BIRLOVA", "DEALU"}, false);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->assessed, 3);
    EXPECT_EQ(boxes.last().heading, "Adaugare localitati la plata");
    EXPECT_TRUE(boxes.last().text.startsWith("Au fost adaugate la plata 3 ROL-uri si respinse 1 ROL-uri."));
    EXPECT_EQ(boxes.last().kind, MsgKind::Information);

    // A blank locality stays in place for three calls to show the order of the checks: the person
    // flag first, then the ROL, then the locality. Each call removes the previous obstacle, and a
    // returned problem names the control concerned.
    QString locality = "  ";
    auto p = PaymentAddition::AddLaPlata(true, a, "1", locality);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->control, "CapGosp");
    EXPECT_EQ(p->message, "Nu ati ales nici o persoana!");
    p = PaymentAddition::AddLaPlata(false, b, "", locality);
    EXPECT_EQ(p->control, "ROLEd");
    EXPECT_EQ(p->message, " nu are Numar de ROL! Apasa Modifica si pune-i!");
    p = PaymentAddition::AddLaPlata(false, a, "1", locality);
    EXPECT_EQ(p->control, "SatCombo");
    EXPECT_EQ(p->message, "Nu ati ales Localitatea!");
    locality = " BIRLOVA ";
    boxes.setAnswers({mrOk});
    // An empty result means there was no problem to return, unlike AddAllPlata, where it means
    // that no run took place. The locality is passed by reference and comes back trimmed.
    EXPECT_FALSE(PaymentAddition::AddLaPlata(false, a, "1", locality).has_value());
    EXPECT_EQ(locality, "BIRLOVA");
    EXPECT_EQ(boxes.last().heading, "Adaugare la plata");
    EXPECT_EQ(boxes.last().text, "1 a fost adaugat la plata.");
}

TEST_F(Bulk, ATableErrorEndsTheRunAndUndoesThatTaxpayer)
{
    // CORNEL's fee does not fit the amount column: his writes are undone,
    // ANA's stay, and the run says where it stopped.
    setPage("Pag7.dbf", c, {{"LIN1", 999999}});
    settings().setText("Alte1", "999");
    setPage("Pag8.dbf", c, {{"LIN1", 25}});
    // BOGDAN is the one refused, before the error. CORNEL counts neither as assessed nor as
    // refused, and DAN is not reached because his group comes after DEALU.
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"});
    EXPECT_EQ(r.assessed, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(r.failedAt.numep, "CORNEL");
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.messageText().contains("Oprit din cauza unei erori la ROL 3, CORNEL:")) << r.messageText().toStdString();
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(a)), 1);
    EXPECT_EQ(count("Datorii.dbf", "IDGOS=" + QString::number(c)), 0);
    EXPECT_EQ(count("SoldCalc.dbf", "IDGOS=" + QString::number(c)), 0);

    MessageBoxRecorder boxes;
    QString locality = "DEALU";
    // A table error is shown in a box and not returned as a problem, so the empty result alone
    // does not prove that anything was written.
    EXPECT_FALSE(PaymentAddition::AddLaPlata(false, c, "3", locality).has_value());
    EXPECT_EQ(boxes.last().kind, MsgKind::Error);
    EXPECT_TRUE(boxes.last().text.startsWith("3 nu a fost adaugat la plata:\r")) << boxes.last().text.toStdString();
    EXPECT_EQ(count("SoldCalc.dbf", "IDGOS=" + QString::number(c)), 0);
}

TEST_F(Bulk, IdsTakenInBlocksAreGivenBackUnused)
{
    const BulkReport r = BulkAssessment().run({"BIRLOVA", "DEALU"});
    EXPECT_EQ(r.assessed, 3);
    // Three fee lines and twelve balance rows: the counters stand right after them.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDDAT"), "4");
    // The counter holds the next free id. Twelve balance rows for three taxpayers take 1 to 12, so
    // it stands at 13.
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "13");
    EXPECT_EQ(dump("Datorii.dbf", "IDDAT", {}, "IDDAT"), (QStringList{"IDDAT=1", "IDDAT=2", "IDDAT=3"}));

    // Someone else takes an id meanwhile: the unused rest is not given back.
    reg::IdSource ids(100);
    // The counter stood at 4, so the block covers 4 to 103 and the counter moves to 104. The first
    // take hands out 4 and 5, the outside caller gets 104, and the next take continues inside the
    // block with 6.
    EXPECT_EQ(ids.take("IDDAT", 2), 4);
    EXPECT_EQ(core::Settings::NextCounterValue("SERVER", "IDDAT"), "104");
    EXPECT_EQ(ids.take("IDDAT", 1), 6);
}

TEST_F(Bulk, IdsGoBackWhenNobodyTookMore)
{
    {
        // The inner scope matters, because the unused ids go back when the source is destroyed.
        // While it lives the counter reads 101; after ids 1 to 3 were used it returns to 4.
        reg::IdSource ids(100);
        EXPECT_EQ(ids.take("IDRES", 3), 1);
        EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "101");
    }
    EXPECT_EQ(core::Settings::ReadSetting("SERVER", "IDRES"), "4");
}
