// The year's manual taxes and fines: TFTaxe's acceptance, adding, changing
// and deleting lines from the register page (collected lines keep their
// group and their collected part and cannot go), the guard without a
// taxpayer, and the payment window's use through the dispatch table.
#include "../RegisterFixture.h"
#include "core/MainActions.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "core/ui/FormHelpers.h"
#include "core/Settings.h"
#include "register/RegisterActions.h"
#include "register/fees/TFTaxe.h"
#include "register/taxpayers/TGospodarii.h"
#include "widgets/NumericF.h"
#include <QComboBox>
#include "widgets/DateEdit.h"
#include "support/records/MoneyFixturePass.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace reg;

namespace {

// Fixture for one taxpayer in one locality, with a window that has been prepared and loaded. The
// tests fill TFTaxe, a single shared dialog, and then read the stored lines back as text. What one
// use leaves in the dialog is still there for the next.
class ManualTaxes : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        const char *groups[][2] = {{"Impozit pe cladiri", "I"},
                                   {"Taxa salubrizare", "T"},
                                   {"Amenzi", "A"},
                                   {"Impozit pe teren intravilan", "I"},
                                   {"Taxa paza", "T"}};
        int id = 1;
        // IDCOD runs from 1 to 5 in table order. The two-argument arg call fills the name and the
        // type in one pass.
        for (auto &g : groups)
            exec(QString("INSERT INTO %1 (IDCOD, GRUPA, TIP) VALUES (%2, \"%3\", \"%4\")")
                     .arg(path("CODCL.dbf"))
                     .arg(id++)
                     .arg(g[0], g[1]));
        // The role 12 and the locality come back as ROL=12 and SATUL=BIRLOVA in the stored line,
        // so changing them here means changing the expected text in the add test.
        idgos = addTaxpayer("POPESCU ION", "12", "BIRLOVA");
        window.setLocalities({"BIRLOVA"});
        window.Prepare();
        window.LoadDeclarationPage(11);
        // The actions go both into the shared table and into this fixture's own one, which is the
        // one the tests call through actions.run.
        reg::installRegisterActions(core::MainActions::instance());
        reg::installRegisterActions(actions);
    }
    // Closes what Prepare opened in SetUp.
    void TearDown() override { window.Finish(); }

    // Runs the dialog inside an operation: fills it, then presses a button.
    static void answer(const QString &group, const QString &suma, const QString &rest, const QString &reduc,
                       bool confirm = true, const QString &docjus = "  PROCES   VERBAL ")
    {
        // The zero timer fires only once an event loop runs, which is the dialog's own loop, so
        // answer must be called before the action that opens the dialog. The strings are captured
        // by value because the parameters are references that may be gone by then.
        QTimer::singleShot(0, [=] {
            TFTaxe &d = TFTaxe::instance();
            // A null group leaves the box as it stands, while an empty string is not null and
            // would still be looked up.
            if (!group.isNull()) core::SelectComboText(d.CreantaBox, group);
            d.Suma->setText(suma);
            d.Rest->setText(rest);
            d.Reduc->setText(reduc);
            // The fraction is there to be cut: 15.7 is expected back as NR=15. In the same way the
            // default document text must come back with its outer blanks gone and its inner ones
            // squeezed to one.
            d.Nr->setText("15.7");
            d.DOCJUS->setText(docjus);
            d.DINDATA->setDate(QDate(2022, 2, 14));
            (confirm ? d.MemoBut : d.CloseBut)->click();
        });
    }
    // Returned by value so that the caller has a context of its own: run writes confirmed and
    // result into it.
    core::MainActionContext context(const QString &handler, const QString &argument)
    {
        core::MainActionContext c;
        c.window = &window;
        c.handler = handler;
        c.argument = argument;
        return c;
    }
    // Gives one COLUMN=value text per row, joined by bars and ordered by IDDAT. SUMA2 and RESTINI
    // stay last because several tests check them with endsWith.
    QStringList lines() const
    {
        return dump("Datorii.dbf",
                    "IDDAT, DINDATA, SATUL, ROL, IDGOS, GRUPA, DENUM, DOCJUS, NR, SUMA, REST, REDUC, UM, "
                    "CANT, REDUCP, SCUTIT, TIP, SUMA2, RESTINI",
                    "", "IDDAT");
    }

    TGospodarii window;
    core::MainActions actions;
    qint64 idgos = 0;
};

}

TEST_F(ManualTaxes, AcceptanceTable)
{
    // An empty problem or box means that nothing of that kind may appear. A problem is written as
    // the control's name, a colon and the text.
    struct Case {
        const char *suma, *rest, *reduc;
        const char *problem;
        const char *box;
        bool ok;
    };
    // Suma and Rest together are refused at the control, while having no amount at all is refused
    // by a message box. The two refusals therefore fill different columns.
    const Case cases[] = {
        {"0", "0", "0", "", "Nu ati trecut nici o suma!", false},
        {"100", "50", "0", "Reduc: Nu puteti adauga si Curent si Restanta simultan!", "", false},
        {"0", "0", "20", "", "", true}, // a reduction alone
        {"-5", "0", "0", "", "Nu ati trecut nici o suma!", false},
        {"0", "-5", "0", "", "", true},
        {"0", "0", "-3", "", "", true},
        {"100", "0", "0", "", "", true},
        {"0", "70", "0", "", "", true},
    };
    TFTaxe &d = TFTaxe::instance();
    for (const Case &c : cases) {
        // Names the failing row by its amounts, such as 100/50/0.
        SCOPED_TRACE(std::string(c.suma) + "/" + c.rest + "/" + c.reduc);
        // The dialog is shared by all rows, so it is prepared again for each one.
        d.Prepare();
        EXPECT_EQ(d.CreantaBox->count(), 3); // the main taxes are not offered
        EXPECT_EQ(d.CreantaBox->currentText(), "Amenzi");
        // BeforeShow and MemoButClick are called directly, without Execute, so no modal loop runs
        // and no timer is needed.
        d.BeforeShow("Adaugare Taxa / Amenda");
        d.Suma->setText(c.suma);
        d.Rest->setText(c.rest);
        d.Reduc->setText(c.reduc);
        d.Nr->setText("12.9");
        d.DOCJUS->setText("  A   B ");
        // Created inside the loop, so the recorded calls belong to this row alone.
        ProblemRecorder problems;
        MessageBoxRecorder boxes;
        d.MemoButClick();
        EXPECT_EQ(problems.calls().isEmpty()
                      ? QString()
                      : problems.calls()[0].control->objectName() + ": " + problems.calls()[0].text,
                  c.problem);
        EXPECT_EQ(boxes.calls().isEmpty() ? QString() : boxes.last().text, c.box);
        EXPECT_EQ(d.accepted(), c.ok);
        // The clean-up is also expected where the message box refuses the amounts, but it is not
        // checked after a problem at a control. The number is cut and not rounded: 12.9 gives 12.
        if (c.problem[0] == 0) {
            EXPECT_EQ(d.Nr->text(), "12");
            EXPECT_EQ(d.DOCJUS->text(), "A B");
        }
    }
}

TEST_F(ManualTaxes, RefusesAcceptingWithoutAReceivable)
{
    TFTaxe &d = TFTaxe::instance();
    d.Prepare();
    // Prepare leaves a group selected, so the selection has to be cleared after it. The amount of
    // 100 is acceptable by itself, which leaves the empty box as the reason for the refusal.
    d.CreantaBox->setCurrentIndex(-1);
    d.BeforeShow("Adaugare Taxa / Amenda");
    d.Suma->setText("100");
    ProblemRecorder problems;
    d.MemoButClick();
    ASSERT_EQ(problems.calls().size(), 1);
    EXPECT_EQ(problems.calls()[0].control, d.CreantaBox);
    EXPECT_FALSE(d.accepted());
}

TEST_F(ManualTaxes, AddChangeAndDeleteALine)
{
    // The next line takes its IDDAT from this counter, so it becomes 40, the number used by the
    // updates and reloads below.
    core::Settings::SetCounterValue("SERVER", "IDDAT", "40");
    answer("Taxa salubrizare", "300", "0", "10");
    core::MainActionContext add = context("GospAddTaxaB", QString::number(idgos));
    actions.run(add);
    ASSERT_EQ(lines().size(), 1);
    // A new line starts with SUMA2 equal to SUMA and RESTINI equal to REST. The later steps tell
    // the collected part from the gap between them.
    EXPECT_EQ(lines()[0], QString("IDDAT=40|DINDATA=14.02.2022|SATUL=BIRLOVA|ROL=12|IDGOS=%1|GRUPA=Taxa salubrizare|"
                                  "DENUM=Taxa salubrizare|DOCJUS=PROCES VERBAL|NR=15|SUMA=300|REST=0|REDUC=10|UM=buc|"
                                  "CANT=1|REDUCP=0|SCUTIT=0|TIP=M|SUMA2=300|RESTINI=0")
                              .arg(idgos));
    EXPECT_EQ(window.Dx.RecordCount(), 1);
    EXPECT_TRUE(window.EditTaxaB->isEnabled());

    // 200 of it collected by a receipt: SUMA 100 of SUMA2 300.
    {
        // The scope covers only this direct write and ends with the block, before the window is
        // used again.
        const testsupport::MoneyFixtureScope fixture;
        exec("UPDATE " + path("Datorii.dbf") + " SET SUMA=100 WHERE IDDAT=40");
    }
    window.ReloadYearLists(40);
    // Its group stays.
    MessageBoxRecorder boxes(mrDa);
    answer("Amenzi", "50", "0", "0");
    window.EditTaxaB->click();
    EXPECT_EQ(boxes.last().text, "Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti sa-i modificati Grupa!");
    EXPECT_TRUE(lines()[0].contains("SUMA=100|"));
    // Its amounts change, the 200 collected stay collected.
    answer("Taxa salubrizare", "50", "0", "0");
    window.EditTaxaB->click();
    // The collected part is 300 - 100 = 200. With a new SUMA of 50, SUMA2 becomes 50 + 200 = 250.
    EXPECT_TRUE(lines()[0].contains("|SUMA=50|REST=0|REDUC=0|")) << lines()[0].toStdString();
    EXPECT_TRUE(lines()[0].endsWith("|SUMA2=250|RESTINI=0"));
    // It cannot go.
    window.DelTaxaB->click();
    EXPECT_EQ(boxes.last().text, "Aveti taiata chitanta pe aceasta taxa/amenda!\rNu puteti s-o stergeti!");
    EXPECT_EQ(lines().size(), 1);

    // A line nothing was collected on goes after the question.
    {
        const testsupport::MoneyFixtureScope fixture;
        // SUMA equals SUMA2 again, which is how a line with nothing collected looks.
        exec("UPDATE " + path("Datorii.dbf") + " SET SUMA=250 WHERE IDDAT=40");
    }
    window.ReloadYearLists(40);
    // The same press is tried with No and then with Yes, so the deletion is shown to depend on the
    // answer.
    boxes.setAnswers({mrNu});
    window.DelTaxaB->click();
    EXPECT_EQ(boxes.last().text, "Sunteti sigur ca vreti sa stergeti taxa/amenda?");
    EXPECT_EQ(lines().size(), 1);
    boxes.setAnswers({mrDa});
    window.DelTaxaB->click();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_FALSE(window.EditTaxaB->isEnabled());
}

TEST_F(ManualTaxes, ChangingAnUncollectedLineMayChangeItsGroup)
{
    answer("Taxa paza", "0", "80", "0");
    window.AddTaxaB->click();
    // Queued only after the first dialog has closed. Queued together, both answers would fire in
    // the first dialog's loop.
    answer("Amenzi", "0", "60", "5", true, "X");
    window.EditTaxaB->click();
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].contains("|GRUPA=Amenzi|DENUM=Amenzi|DOCJUS=X|NR=15|SUMA=0|REST=60|REDUC=5|"));
    // Nothing was collected, so RESTINI follows the new REST from 80 down to 60.
    EXPECT_TRUE(lines()[0].endsWith("|SUMA2=0|RESTINI=60"));
}

TEST_F(ManualTaxes, CancelWritesNothingAndNoTaxpayerIsRefusedBeforeTheDialog)
{
    // The fields are filled with acceptable values and only the button differs, so nothing but the
    // cancel can keep the line from being written.
    answer("Amenzi", "10", "0", "0", false);
    window.AddTaxaB->click();
    EXPECT_TRUE(lines().isEmpty());

    MessageBoxRecorder boxes;
    // An empty argument stands for no taxpayer. No answer is queued, because the refusal must come
    // before the dialog opens.
    core::MainActionContext c = context("FTaxeAddForPayment", "");
    actions.run(c);
    EXPECT_FALSE(c.confirmed);
    EXPECT_EQ(boxes.last().text, "\rNu ati ales contribuabilul!");
}

TEST_F(ManualTaxes, PaymentWindowGetsTheFieldsBack)
{
    answer("Taxa paza", "0", "45", "0");
    core::MainActionContext c = context("FTaxeAddForPayment", QString::number(idgos));
    actions.run(c);
    ASSERT_TRUE(c.confirmed);
    EXPECT_EQ(c.result.value("GRUPA").toString(), "Taxa paza");
    EXPECT_EQ(c.result.value("DINDATA").toDate(), QDate(2022, 2, 14));
    EXPECT_EQ(c.result.value("NR").toString(), "15");
    EXPECT_EQ(c.result.value("DOCJUS").toString(), "PROCES VERBAL");
    EXPECT_EQ(c.result.value("SUMA").toLongLong(), 0);
    EXPECT_EQ(c.result.value("REST").toLongLong(), 45);
    EXPECT_EQ(c.result.value("REDUC").toLongLong(), 0);
    // toLongLong would convert a text as well, so the type of the value is checked by itself.
    EXPECT_EQ(c.result.value("REST").typeId(), QMetaType::LongLong);
    EXPECT_TRUE(lines().isEmpty()); // the payment window writes the line
}

TEST_F(ManualTaxes, EnterInTheLastAmountStoresAndEscCancels)
{
    TFTaxe &d = TFTaxe::instance();
    d.Prepare();
    QTimer::singleShot(0, [&d] {
        QTest::keyClicks(d.Suma, "45");
        // Return is pressed in Reduc, the last amount, after the focus has been moved there.
        d.Reduc->setFocus();
        QTest::keyClick(d.Reduc, Qt::Key_Return);
    });
    EXPECT_TRUE(d.Execute("Adaugare Taxa / Amenda"));
    EXPECT_EQ(d.input().suma, 45);
    // Escape is sent to a text field, so the cancel has to work from inside an edit and not just
    // from the button.
    QTimer::singleShot(0, [&d] { QTest::keyClick(d.DOCJUS, Qt::Key_Escape); });
    EXPECT_FALSE(d.Execute("Adaugare Taxa / Amenda"));
}
