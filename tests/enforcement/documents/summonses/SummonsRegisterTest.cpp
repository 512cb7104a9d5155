// The summons register: the confirmation date and reason checks as tables,
// the "Data" text, the order by a column title ("Data" by the stored day
// number), a summons without its taxpayer left out, and the window's
// annulment, confirmation and reprint with the selection kept.
#include "../../EnforcementFixture.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "core/MainActions.h"
#include "data/records/RowIO.h"
#include "data/records/Somatii.h"
#include "enforcement/documents/summonses/SummonsRegister.h"
#include "enforcement/documents/summonses/TConfirmareF.h"
#include "enforcement/documents/summonses/TSomAnul.h"
#include "enforcement/documents/summonses/TSomTitList.h"
#include "platform/ShellOpen.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/ExtDBGrid.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace enforcement::documents;

TEST(SummonsChecks, TheConfirmationDateIsTwoDaysAfterTheSummonsAtTheEarliest)
{
    const QDate summons(2022, 3, 10);
    // clang-format off
    const struct { QDate confirmed; bool accepted; } cases[] = {
        {QDate(2022, 3, 12), true}, {QDate(2022, 4, 1), true}, {QDate(2022, 3, 11), false},
        {QDate(2022, 3, 9), false}, {QDate(), false}};
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.confirmed.toString().toStdString());
        EXPECT_EQ(SummonsRegister::ConfirmationRefusal(summons, c.confirmed).isEmpty(), c.accepted);
    }
    EXPECT_EQ(SummonsRegister::ConfirmationRefusal(summons, QDate(2022, 3, 11)), "Data Confirmarii este incorecta!");
}

// The blanks are collapsed before the length is judged: "  N  " has five typed characters but
// counts as one and gives an empty reason, while "  NU    A " becomes "NU A" with four and passes.
TEST(SummonsChecks, TheReasonHasItsBlanksCollapsedAndMoreThanTwoCharacters)
{
    const struct {
        const char *typed, *reason;
    } cases[] = {{"NU", ""}, {"  N  ", ""}, {"NU A", "NU A"}, {"  NU    A ", "NU A"}, {"PLATIT", "PLATIT"}, {"", ""}};
    for (const auto &c : cases) EXPECT_EQ(SummonsRegister::Reason(c.typed), c.reason) << c.typed;
}

// Day numbers count from 30.12.1899, so 100 is 09.04.1900. The pair 99 and 100 pins the limit; 0
// is what an unconfirmed summons holds.
TEST(SummonsChecks, TheDataTextShowsDayNumbersAbove99)
{
    const struct {
        qint64 day;
        const char *text;
    } cases[] = {{0, " - "}, {99, " - "}, {100, "09.04.1900"}, {44630, "10.03.2022"}};
    for (const auto &c : cases) {
        RegisterSummons s;
        s.confirmedDay = c.day;
        EXPECT_EQ(s.confirmedText(), c.text) << c.day;
    }
}

// Fixture with two taxpayers and four summonses, one of which has no taxpayer behind it. The ids
// run from 1 in the order of insertion, and the window tests refer to summonses 2 and 3 by these
// numbers.
class Register : public enftest::EnforcementFixture {
protected:
    qint64 next = 1;
    // A confirmedDay left at 0 stands for a summons not yet confirmed.
    qint64 summons(qint64 idgos, const QString &name, qint64 nr, const QDate &d, qint64 confirmedDay = 0)
    {
        records::SummonsRow r;
        r.id = next++;
        r.taxpayerId = idgos;
        r.number = nr;
        r.date = d;
        r.annulled = "NU";
        r.confirmedDay = confirmedDay;
        r.name = name;
        r.roll = QString::number(idgos);
        records::insert(core::dataFile<records::SummonsRow>(), r);
        return r.id;
    }
    qint64 ana = 0, bob = 0;
    void SetUp() override
    {
        ana = addTaxpayer("Ana", "3", "Vale");
        bob = addTaxpayer("Bob", "4", "Deal");
        // Ids 1 to 3 are Bob 2, Ana 7 and Ana 3. Day 44640 is 20.03.2022 and 44600 is 08.02.2022.
        summons(bob, "Bob", 2, QDate(2022, 3, 10), 44640);
        summons(ana, "Ana", 7, QDate(2022, 3, 10));
        summons(ana, "Ana", 3, QDate(2022, 2, 1), 44600);
        // Taxpayer 999 was not added, so this row must not be listed; the register therefore shows
        // three rows out of four.
        summons(999, "Fara rol", 1, QDate(2022, 2, 1)); // no taxpayer
    }
    static QStringList listed(const SummonsRegister &r)
    {
        QStringList out;
        // The village is not set on the summons row, so finding it here shows that the register
        // took it from the taxpayer.
        for (const RegisterSummons &s : r.Rows())
            out << s.name + " " + QString::number(s.number) + " " + s.village + " " + s.confirmedText();
        return out;
    }
};

TEST_F(Register, ByNameAndNumberThenByTheDataColumnsDayNumber)
{
    SummonsRegister r;
    r.Load();
    EXPECT_EQ(listed(r), (QStringList{"Ana 3 Vale 08.02.2022", "Ana 7 Vale  - ", "Bob 2 Deal 20.03.2022"}));
    // Sorted by the stored days 0, 44600 and 44640, which puts the unconfirmed Ana 7 first.
    ASSERT_TRUE(r.SortBy("DATACONFS"));
    EXPECT_EQ(listed(r), (QStringList{"Ana 7 Vale  - ", "Ana 3 Vale 08.02.2022", "Bob 2 Deal 20.03.2022"}));
    // Deal sorts before Vale, which brings Bob to the top.
    ASSERT_TRUE(r.SortBy("SATUL"));
    EXPECT_EQ(listed(r).first(), "Bob 2 Deal 20.03.2022");
}

TEST_F(Register, TheWindowAnnulsWithAReasonAndKeepsTheSummonsSelected)
{
    TSomTitList w;
    w.LoadRegister();
    EXPECT_EQ(w.Cx->model()->rowCount(), 3);
    w.select(2); // Ana 7
    // Ana 7 stands in the middle row under the first order and has the highest number, so this
    // sort has to move it. The selection must follow the summons and not the row position.
    w.TitleClick("NR");
    EXPECT_EQ(w.current()->idsom, 2);

    TSomAnul &d = w.anulare();
    // What is to be done in the dialog is set up beforehand, because the dialog is only shown by
    // AnuleazaClick further down.
    enftest::whenShown(d, [&] {
        EXPECT_EQ(d.NR->text(), "7");
        d.Motiv->setCurrentText("NU");
        // The refused reason leaves the dialog open, so the same run can go on to type a valid
        // one.
        d.MemoBut->click(); // two characters
        EXPECT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls().last().text, "Lipseste motivul!");
        // Apostrophe and double quotes have to reach the table unchanged while the extra blanks
        // go, so the stored remark is O'NEIL "X".
        d.Motiv->setCurrentText("  O'NEIL   \"X\" ");
        d.MemoBut->click();
    });
    w.AnuleazaClick();
    EXPECT_EQ(w.current()->idsom, 2);
    EXPECT_EQ(w.current()->annulled, "DA");
    EXPECT_EQ(w.current()->remark, "O'NEIL \"X\"");
    // Exactly one row is annulled, so the change did not touch the other summonses.
    EXPECT_EQ(count("Somatii.dbf", "ANULAT=\"DA\""), 1);
}

TEST_F(Register, TheWindowConfirmsNoEarlierThanTwoDaysAfter)
{
    TSomTitList w;
    // The argument is the id of the summons to select on loading, here Ana 7 of 10.03.2022, still
    // unconfirmed.
    w.LoadRegister(2);
    TConfirmareF &d = w.confirmare();
    enftest::whenShown(d, [&] {
        // The dialog proposes the earliest date it would accept, the summons date plus two days.
        EXPECT_EQ(d.DataConf->text(), "12.03.2022");
        d.DataConf->setText("11.03.2022");
        d.MemoBut->click();
        EXPECT_EQ(problems.calls().size(), 1);
        EXPECT_EQ(problems.calls().last().text, "Data Confirmarii este incorecta!");
        d.DataConf->setText("14.03.2022");
        d.TipConf->setCurrentText("INTERNET");
        d.MemoBut->click();
    });
    w.ConfirmareClick();
    EXPECT_EQ(w.current()->idsom, 2);
    // 14.03.2022 is day 44634.
    EXPECT_EQ(dump("Somatii.dbf", "DATACONF, TIPCONF", "IDSOM=2", "IDSOM"),
              QStringList{"DATACONF=44634|TIPCONF=INTERNET"});
}

TEST_F(Register, AnEmptyRegisterSaysSoAndTheReprintWritesTheTitleAgain)
{
    // The reprint fills a template from the data folder, so the templates have to be there first.
    core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
    TSomTitList w;
    w.LoadRegister(3);
    platform::OpenRecorder opened;
    // The button works on the selected summons, which LoadRegister(3) set to Ana 3.
    w.ListB->click();
    // The title of summons 3 is written again and opened.
    ASSERT_EQ(opened.opened().size(), 1);
    EXPECT_TRUE(opened.opened()[0].endsWith(".rtf"));

    exec("DELETE FROM " + path("Somatii.dbf"));
    // The window has to load again before it knows that the rows are gone.
    w.LoadRegister();
    w.AnuleazaClick();
    w.ConfirmareClick();
    // With nothing selected, annulment and confirmation each end in a message box of their own.
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].heading, "Anulare Somatie");
    EXPECT_EQ(boxes.calls()[0].text, "Nu aveti ce anula!");
    EXPECT_EQ(boxes.calls()[1].text, "Alegeti mai intai o somatie!");
}

} // namespace
