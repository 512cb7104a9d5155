// Payments without a debt: the lines, the checks of "&Opereaza", the
// counters each type takes, the lines written (python3's dbf module) and
// the form.
#include "../CollectionsFixture.h"
#include "collections/cashregister/CashRegister.h"
#include "collections/payment/PaymentWithoutDebt.h"
#include "collections/payment/TFFaraDebit.h"
#include "core/ui/Balloon.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include "core/ClassificationCodes.h"
#include "core/Settings.h"

using namespace collections;

namespace {

class PaymentWithoutDebtTest : public coltest::CollectionsFixture {
protected:
    PaymentWithoutDebtTest()
    {
        core::ClassificationCodes::Add(QStringLiteral("Paza"), QStringLiteral("21.50.F"), QStringLiteral("21.50.J"));
        core::Settings::WriteSetting("SERVER", "OP", "7");
    }
    static WithoutDebtDocument doc(OperationType type, bool person = true)
    {
        WithoutDebtDocument d;
        d.type = type;
        d.date = QDate(2022, 3, 10);
        d.holder = QStringLiteral("  POPESCU   ION ");
        d.payer = QStringLiteral("POPESCU  ANA");
        d.street = QStringLiteral("Morii");
        d.address = QStringLiteral("nr.  5");
        d.person = person;
        return d;
    }
    const QString cols = QStringLiteral(
        "IDCHIT,IDANUL,IDGOS,SERIA,NR,DATAI,GRUPA,DENUM,CODCLAS,NUMEP,PLATNUME,TIPF,"
        "ADRESA,CURENT,TOTAL,TIP");
};

} // namespace

// Two lines of a cash receipt by a natural person: one IDCHIT, the user's
// receipt number (CHIT advances once), the accounts of natural persons.
TEST_F(PaymentWithoutDebtTest, ACashReceiptOfTwoLines)
{
    PaymentWithoutDebt p;
    ASSERT_TRUE(p.AddLine(QStringLiteral("Taxa salubrizare"), QStringLiteral("Ianuarie"), 50).ok());
    ASSERT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, 20).ok());
    EXPECT_EQ(p.total(), 70);
    EXPECT_EQ(PaymentWithoutDebt::NumberShown(OperationType::Cash), "58");
    EXPECT_EQ(PaymentWithoutDebt::SeriesShown(OperationType::Cash), "BV");
    WithoutDebtDocument d = doc(OperationType::Cash);
    ASSERT_TRUE(p.Check(d).ok());
    EXPECT_EQ(p.Record(d), 1);
    EXPECT_EQ(dbfRows("Chitante.dbf", cols),
              (QStringList{"IDCHIT=1|IDANUL=-1|IDGOS=-1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Taxa salubrizare|"
                           "DENUM=Ianuarie|CODCLAS=21.36.50|NUMEP=POPESCU ION|PLATNUME=POPESCU ANA|TIPF=F|ADRESA=nr. 5|"
                           "CURENT=50|TOTAL=50|TIP=C",
                           "IDCHIT=1|IDANUL=-1|IDGOS=-1|SERIA=BV|NR=58|DATAI=10.03.2022|GRUPA=Paza|DENUM=|"
                           "CODCLAS=21.50.F|NUMEP=POPESCU ION|PLATNUME=POPESCU ANA|TIPF=F|ADRESA=nr. 5|CURENT=20|"
                           "TOTAL=20|TIP=C"}));
    EXPECT_EQ(counter("CASIER", "CHIT"), "59");
    EXPECT_EQ(counter("SERVER", "OP"), "7");
}

// Every type takes its number once, at "&Opereaza", for all lines; a
// payment goes out as negative amounts; a legal person's accounts.
TEST_F(PaymentWithoutDebtTest, EachTypeTakesItsNumberForEveryLine)
{
    struct Case {
        OperationType type;
        bool person;
        const char *typed;
        const char *line;
        const char *chit, *op;
    };
    const Case cases[] = {
        {OperationType::Payment, true, "", "SERIA=|NR=7|CODCLAS=21.50.F|CURENT=-20|TOTAL=-20|TIP=O", "58", "8"},
        {OperationType::Transfer, false, "0345", "SERIA=|NR=345|CODCLAS=21.50.J|CURENT=20|TOTAL=20|TIP=V", "58", "7"},
    };
    for (const Case &c : cases) {
        exec("DELETE FROM " + dataPath("Chitante.dbf"));
        core::Settings::WriteSetting("CASIER", "CHIT", "58");
        core::Settings::WriteSetting("SERVER", "OP", "7");
        PaymentWithoutDebt p;
        // Lines added while the window showed a receipt.
        ASSERT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, 20).ok());
        ASSERT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, 20).ok());
        WithoutDebtDocument d = doc(c.type, c.person);
        d.numberText = QLatin1String(c.typed);
        ASSERT_TRUE(p.Check(d).ok());
        p.Record(d);
        EXPECT_EQ(dbfRows("Chitante.dbf", "SERIA,NR,CODCLAS,CURENT,TOTAL,TIP"), QStringList(2, QLatin1String(c.line)));
        EXPECT_EQ(counter("CASIER", "CHIT"), QLatin1String(c.chit));
        EXPECT_EQ(counter("SERVER", "OP"), QLatin1String(c.op));
    }
}

TEST_F(PaymentWithoutDebtTest, LinesAndChecks)
{
    PaymentWithoutDebt p;
    using At = WithoutDebtProblem::At;
    WithoutDebtDocument d = doc(OperationType::Cash);
    EXPECT_EQ(p.Check(d).text, "Nu aveti nimic pe chitanta!");
    EXPECT_EQ(p.AddLine(QStringLiteral("  "), {}, 5).text, "Nu ati ales grupa!");
    EXPECT_EQ(p.AddLine(QStringLiteral("Paza"), {}, 0).text, "Nu ati trecut suma!");
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, 1).ok());
    EXPECT_TRUE(p.full());
    EXPECT_EQ(p.AddLine(QStringLiteral("Paza"), {}, 1).at, At::Grid); // no ninth line
    EXPECT_EQ(p.lines().size(), 8);
    p.RemoveLine(0);
    EXPECT_FALSE(p.full());

    struct Case {
        const char *holder, *code, *payer;
        At at;
        const char *text;
    };
    const Case cases[] = {
        {"   ", "", "X", At::Holder, "Nu ati specificat Titularul!"},
        {"ION", "", "X", At::Nothing, ""},              // an empty code passes
        {"ION", "1800101123450", "X", At::Nothing, ""}, // a personal code
        {"ION", "4384206", "X", At::Nothing, ""},       // a company's fiscal code
        {"ION", "4384207", "X", At::Code, "C.N.P. incorect!"},
        {"ION", "1800101123451", "X", At::Code, "C.N.P. incorect!"},
        {"ION", "", "  ", At::Payer, "Lipseste numele platitorului!"},
    };
    for (const Case &c : cases) {
        WithoutDebtDocument e = doc(OperationType::Cash);
        e.holder = QLatin1String(c.holder);
        e.code = QLatin1String(c.code);
        e.payer = QLatin1String(c.payer);
        const WithoutDebtProblem r = p.Check(e);
        EXPECT_EQ(r.at, c.at) << c.code;
        EXPECT_EQ(r.text, QLatin1String(c.text)) << c.code;
    }
    // Nothing was taken by the checks.
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
}

// The form: lines added while it shows a receipt, then the type changed to
// a payment: every line is a payment of the number taken at "&Opereaza",
// the amounts shown as typed; a refused code keeps the form open.
TEST_F(PaymentWithoutDebtTest, TheFormTakesItsFieldsAtOpereaza)
{
    TFFaraDebit f;
    f.prepare(QStringLiteral("SC AGRO SRL"), QStringLiteral("4384207"), QStringLiteral("nr. 5"),
              QStringLiteral("Morii"), false);
    EXPECT_EQ(f.SeriaL->text(), "Chitanta seria");
    EXPECT_EQ(f.ChitNr->text(), "58");
    EXPECT_TRUE(f.ChitNr->isReadOnly());
    EXPECT_EQ(f.Platitor->text(), "SC AGRO SRL");
    ASSERT_GE(f.Grupa->findText("Paza"), 0);
    ProblemRecorder problems;
    f.AddBClick(); // no amount
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].text, "Nu ati trecut suma!");
    f.Grupa->setCurrentText("Paza");
    f.Suma->setText("20");
    f.AddBClick();
    f.Grupa->setCurrentText("Taxa salubrizare");
    f.Suma->setText("30");
    f.AddBClick();
    EXPECT_EQ(f.TotalL->text(), "50");
    EXPECT_EQ(f.Grid->model()->rowCount(), 2);

    f.TipOperatiune->setCurrentIndex(2); // PLATA
    EXPECT_EQ(f.SeriaL->text(), "O.P. seria");
    EXPECT_EQ(f.ChitNr->text(), "7");
    EXPECT_FALSE(f.ChitNr->isReadOnly());
    f.OpereazaClick();
    ASSERT_EQ(problems.calls().size(), 2);
    EXPECT_EQ(problems.calls()[1].text, "C.N.P. incorect!");
    EXPECT_TRUE(f.recorded().isEmpty());
    EXPECT_EQ(counter("SERVER", "OP"), "7");

    f.CNP->setText("4384206");
    f.OpereazaClick();
    EXPECT_EQ(f.recorded(), "1");
    EXPECT_EQ(f.TotalL->text(), "50");
    EXPECT_EQ(dbfRows("Chitante.dbf", "NR,CODCLAS,TIPF,CURENT,TOTAL,TIP"),
              (QStringList{"NR=7|CODCLAS=21.50.J|TIPF=J|CURENT=-20|TOTAL=-20|TIP=O",
                           "NR=7|CODCLAS=21.36.50|TIPF=J|CURENT=-30|TOTAL=-30|TIP=O"}));
    EXPECT_EQ(counter("SERVER", "OP"), "8");
    EXPECT_EQ(counter("CASIER", "CHIT"), "58");
}

// A payment without a debt is money out in the cash register of its day.
TEST_F(PaymentWithoutDebtTest, APaymentIsMoneyOutInTheCashRegister)
{
    PaymentWithoutDebt p;
    ASSERT_TRUE(p.AddLine(QStringLiteral("Paza"), {}, 20).ok());
    ASSERT_TRUE(p.AddLine(QStringLiteral("Taxa salubrizare"), {}, 30).ok());
    WithoutDebtDocument d = doc(OperationType::Payment);
    ASSERT_TRUE(p.Check(d).ok());
    p.Record(d);
    CashRegister reg;
    reg.Open();
    const RegisterDay day = reg.day(QDate(2022, 3, 10), {});
    EXPECT_EQ(day.totalOut, 50);
    EXPECT_EQ(day.totalIn, 0);
    reg.Close();
}

// The amount typed as a clerk types it: a point or a comma is a decimal
// separator; the line takes whole lei, and a sum with bani is refused with a
// message, never rounded nor run together.
TEST_F(PaymentWithoutDebtTest, TheAmountTakesAPointOrACommaAndNoBani)
{
    struct Case {
        const char *keys;
        const char *shown;
        std::optional<qint64> lei; // empty: refused
    };
    const Case cases[] = {{"45.5", "45.5", std::nullopt},
                          {"45,49", "45,49", std::nullopt},
                          {"7.25.3", "7.25", std::nullopt},
                          {"45,00", "45,00", 45},
                          {"120", "120", 120}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        ProblemRecorder problems;
        TFFaraDebit f;
        f.prepare(QStringLiteral("ION"), QString(), QString(), QString(), true);
        f.Grupa->setCurrentText("Paza");
        QTest::keyClicks(f.Suma, QString::fromLatin1(c.keys));
        EXPECT_EQ(f.Suma->text(), c.shown);
        f.AddBClick();
        if (c.lei) {
            EXPECT_TRUE(problems.calls().isEmpty());
            EXPECT_EQ(f.TotalL->text(), QString::number(*c.lei));
        } else {
            ASSERT_EQ(problems.calls().size(), 1);
            EXPECT_EQ(
                problems.calls()[0].text,
                QStringLiteral("Suma se memoreaza in lei intregi: %1 are bani! Scrieti suma fara bani.").arg(c.shown));
            EXPECT_EQ(problems.calls()[0].control, f.Suma);
            EXPECT_TRUE(f.document().lines().isEmpty());
        }
    }
}
