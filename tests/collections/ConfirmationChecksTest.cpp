// The checks of the confirmation form in their order, with their texts,
// and the change of a line's split.
#include "CollectionsFixture.h"
#include "collections/ConfirmationChecks.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "support/datafolder/MoneyRows.h"

using namespace collections;
using At = ConfirmationProblem::At;

namespace {

// Exercises the two gates a collection passes: CheckConfirmation on the form's values, and
// SplitRefusal with ApplySplit on one line's amounts. doc() gives a line with its balance and
// input() gives values that pass, so each case alters a little and expects one particular refusal.
// Settings and receipt rows written to the data folder stay for the later steps of the same test,
// which makes the order of the steps matter.
class ConfirmationChecksTest : public coltest::CollectionsFixture {
protected:
    CollectionDocument doc()
    {
        CollectionDocument d;
        d.series = QStringLiteral("BV");
        DocumentRow r;
        r.grupa = QStringLiteral("Impozit pe cladiri");
        r.codclas = QStringLiteral("21.07.02.01");
        r.curent = 60;
        r.tip = QStringLiteral("C");
        d.rows << r;
        BalanceWork b;
        // The shared grupa ties this balance to the line; a line whose grupa has no balance is
        // checked on its parts alone.
        b.now.grupa = r.grupa;
        // These opening amounts limit a split: at most 100 current, 40 arrears and 5 increases,
        // and no credit to take.
        b.rest0 = 100;
        b.dator0 = 40;
        b.major0 = 5;
        b.depoz0 = 0;
        d.balances << b;
        return d;
    }
    ConfirmationInput input()
    {
        return {QStringLiteral("CHITANTA"),   true, QStringLiteral("BV"), QStringLiteral("58"), QDate(2022, 3, 10),
                QStringLiteral("POPESCU ION")};
    }
};

} // namespace

TEST_F(ConfirmationChecksTest, TheChecksInOrder)
{
    const CollectionDocument d = doc();
    ConfirmationInput in = input();
    EXPECT_TRUE(CheckConfirmation(d, in).ok());

    // The document is dated 10 March 2022, so closing 2022 refuses it, while closing 2021 further
    // down lets the same input through.
    core::Settings::WriteSetting("VARIABILE", "ANINCHIS", "2022");
    ConfirmationProblem p = CheckConfirmation(d, in);
    EXPECT_EQ(p.at, At::Box);
    EXPECT_EQ(p.heading, "Memorare chitanta");
    EXPECT_EQ(p.text, "Anul 2022 este inchis!\r\nNu mai puteti lucra in el! Adios...");
    core::Settings::WriteSetting("VARIABILE", "ANINCHIS", "2021");
    EXPECT_TRUE(CheckConfirmation(d, in).ok());

    // A note's number 0; a transfer's number 0 passes.
    ConfirmationInput note = input();
    note.type = "Nota contabila";
    note.numberText = " 0 ";
    EXPECT_EQ(CheckConfirmation(d, note).text, "Numar incorect!");
    ConfirmationInput transfer = input();
    transfer.type = "VIRAMENT";
    transfer.firstType = false;
    transfer.numberText = "0";
    EXPECT_TRUE(CheckConfirmation(d, transfer).ok());

    // The check rewrites the caller's payer, trimming the ends and collapsing inner runs of
    // spaces, so a name of spaces alone ends up refused as missing.
    in.payer = "  POPESCU    ION  ";
    EXPECT_TRUE(CheckConfirmation(d, in).ok());
    EXPECT_EQ(in.payer, "POPESCU ION");
    in.payer = "    ";
    p = CheckConfirmation(d, in);
    EXPECT_EQ(p.at, At::Payer);
    EXPECT_EQ(p.text, "Nu ati scris Platitorul!");

    CollectionDocument noAccount = d;
    // Cleared on a copy, since d must stay valid for the duplicate check below.
    noAccount.rows[0].codclas.clear();
    in = input();
    p = CheckConfirmation(noAccount, in);
    EXPECT_EQ(p.at, At::Lines);
    EXPECT_EQ(p.line, 0);
    EXPECT_EQ(p.text, "Nu aveti Contul la Impozit pe cladiri!\r\nApasati pe butonul Coduri clasificare si adaugati-l!");

    // Same series and number as input(), BV 58. It is added last because the receipt is refused
    // from here on.
    testsupport::appendRow<records::ReceiptLine>(core::dataFile<records::ReceiptLine>(),
                                                 {{"IDCHIT", 9}, {"SERIA", "BV"}, {"NR", 58}, {"ROL", "117"}},
                                                 testsupport::Write::NamedOnly);
    p = CheckConfirmation(d, in);
    EXPECT_EQ(p.heading, "Verificare de dubluri");
    EXPECT_EQ(p.text,
              "Mai exista chitanta aceasta la  ROL 117 !\r\nContactati Operatorul de ROL sau Administratorul sa "
              "va modifice numarul chitantei!");
    EXPECT_TRUE(CheckConfirmation(d, transfer).ok()); // no duplicate check for a transfer
}

TEST_F(ConfirmationChecksTest, ASplitMustAddUpAndKeepTheBalanceAtOrAboveZero)
{
    CollectionDocument d = doc();
    EXPECT_EQ(d.SplitRefusal(0, {50, 0, 0, 0, 0, 0}),
              "Suma totala incasata trebuie sa fie 60!\r\nAcum aveti suma 50. Mai studiati problema...");
    EXPECT_EQ(d.SplitRefusal(0, {40, 0, 10, 10, 0, 0}), QString());
    // 110 - 50 is 60, so the total passes and only the limit of 100 on the current part can refuse
    // it.
    EXPECT_FALSE(d.SplitRefusal(0, {0, 0, 0, 110, 0, -50}).isEmpty()); // current above REST0
    EXPECT_FALSE(d.SplitRefusal(0, {50, 0, 0, 10, 0, 0}).isEmpty());   // arrears above DATOR0
    EXPECT_FALSE(d.SplitRefusal(0, {0, 6, 0, 54, 0, 0}).isEmpty());    // increases above MAJOR0
    EXPECT_FALSE(d.SplitRefusal(0, {40, 0, -10, 30, 0, 0}).isEmpty()); // credit taken that is not there

    // 10 put into a credit that was 0.
    d.ApplySplit(0, {40, 0, 10, 10, 0, 0});
    EXPECT_EQ(d.balances[0].now.depoz, 10);
    // The opening 100 less the 10 of current tax; the 40 of arrears clears DATOR0 in the same way.
    EXPECT_EQ(d.balances[0].now.rest, 90);
    EXPECT_EQ(d.balances[0].now.dator, 0);
    EXPECT_EQ(d.rows[0].total(), 60);

    // A fee's line has no balance row: only the parts are checked.
    DocumentRow fee;
    fee.grupa = "Taxa salubrizare";
    fee.curent = 30;
    d.rows << fee;
    EXPECT_EQ(d.SplitRefusal(1, {30, 0, 0, 0, 0, 0}), QString());
}
