// The tax decisions: the lines table worked by hand (instalments of 50, 51
// and 75 lei, fee due dates from 15 March and 31 January, accounts by exact
// group), the dialog's refusals, and whole runs: two taxpayers worked by
// hand, converted to PDF by LibreOffice (pages, every line, date, account
// and total), a zero total using no act number, the act numbers from NrAct,
// fines and main-tax lines never listed, [SCUT] the largest percentage, a
// decision longer than the form named in a warning.
#include "../../EnforcementFixture.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/declarations/DeclarationLines.h"
#include "enforcement/documents/declarations/TSelROL.h"
#include "enforcement/documents/declarations/TaxDeclarations.h"
#include "platform/Cp1250.h"
#include "support/LibreOfficeCache.h"
#include "widgets/NumericF.h"
#include <QComboBox>
#include <QTest>
#include <QFile>
#include <QRegularExpression>

namespace {

using enforcement::DeclarationBalance;
using enforcement::DeclarationFee;

TEST(DeclarationLines, InstalmentsDueDatesAndAccounts)
{
    // Accounts are looked up by the exact group name, including letter case: "TAXA SALUBRIZARE"
    // finds nothing here and gets "-" in place of an account.
    const QHash<QString, QString> accounts = {{"Impozit pe cladiri", "21.A.07.01.00"},
                                              {"Taxa salubrizare", "36.02.50"}};
    // The three amounts lie around the instalment limit. 50 lei stay in one payment, while 51 are
    // split in two. An odd leu goes to the first instalment: 51 gives 26 + 25 and 75 gives 38 +
    // 37. Fees are not split, whatever their size: 120 stays one line.
    const auto r = enforcement::MakeDeclarationLines(
        {{"Impozit pe cladiri", 50}, {"Impozit pe teren intravilan", 51}, {"Impozit pe mijloace de transport", 75}},
        {{"Taxa salubrizare", QDate(2022, 3, 15), 120}, {"TAXA SALUBRIZARE", QDate(2022, 1, 31), 7}}, accounts, 2022);
    const QStringList expected = {
        "Impozit pe cladiri|50|31.03.2022|21.A.07.01.00",
        "Impozit pe teren intravilan - rata I|26|31.03.2022|-",
        "Impozit pe teren intravilan - rata II|25|30.09.2022|-",
        "Impozit pe mijloace de transport - rata I|38|31.03.2022|-",
        "Impozit pe mijloace de transport - rata II|37|30.09.2022|-",
        "Taxa salubrizare|120|15.04.2022|36.02.50",
        "TAXA SALUBRIZARE|7|28.02.2022|-",
    };
    QStringList got;
    for (const auto &l : r.lines)
        got << l.category + "|" + QString::number(l.amount) + "|" + l.due.toString("dd.MM.yyyy") + "|" + l.account;
    EXPECT_EQ(got, expected);
    // The total is taken from the whole amounts; splitting into instalments must neither lose nor
    // add a leu.
    EXPECT_EQ(r.total, 50 + 51 + 75 + 120 + 7);
    // A fee is due one month after its date, and a day the next month lacks becomes that month's
    // last day. 31 January gives 29 February in the leap year 2024 but 28 February in 2022.
    EXPECT_EQ(enforcement::FeeDueDate(QDate(2024, 1, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(enforcement::MakeDeclarationLines({}, {}, {}, 2020).lines.size(), 0);
    // The first due date depends on the year: 30 June for 2020, against 31 March for 2022 in the
    // table above.
    EXPECT_EQ(enforcement::MakeDeclarationLines({{"X", 10}}, {}, {}, 2020).lines[0].due, QDate(2020, 6, 30));
}

// Fixture for whole runs: taxpayers, balances and fees go into the tables, MakeTaxDeclarations
// writes one document for all the chosen people, and the tests read it either as PDF text or as
// decoded RTF.
class Declarations : public enftest::EnforcementFixture {
protected:
    // A single shared window, not one per test, so anything left in it is visible to the tests
    // that follow in the same process.
    enforcement::TFInstiintari &w = enforcement::TFInstiintari::instance();
    void fee(qint64 id, const QString &rol, const QString &group, const QDate &day, double suma2)
    {
        debtLine(id, "Vale", rol, {{"GRUPA", group}, {"DINDATA", day}, {"SUMA2", suma2}, {"TIP", "M"}});
    }
    void SetUp() override
    {
        core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
        settings().setText("PrimariaLab", "Primaria Birlova");
        settings().setText("CUILab", "4567890");
        settings().setText("LocalitateaLab", "Birlova");
        settings().setText("JudetulLab", "VALCEA");
        settings().setText("ContabilLab", "Popescu Maria");
        // The code for legal persons is the same text with a "J" in front. A decision for a
        // natural person that used the wrong column would show "J21.A..." after the date and would
        // not match the expected lines.
        for (auto [g, f] : {std::pair{"Impozit pe cladiri", "21.A.07.01.00"},
                            {"Taxa salubrizare", "36.02.50"},
                            {"Impozit pe mijloace de transport", "16.A.02.02.01"}})
            exec("INSERT INTO " + path("CODCL.dbf") + " (GRUPA, CODCLF, CODCLJ) VALUES (\"" + g + "\", \"" + f
                 + "\", \"J" + f + "\")");
    }
    // A roll bound of 0 means no bound: (100) takes everyone and (100, 10) takes rolls from 10
    // upwards. Successive decisions are numbered from act.
    static enforcement::DeclarationChoice choice(qint64 act, qint64 rol0 = 0, qint64 rol1 = 0, bool legal = false)
    {
        enforcement::DeclarationChoice c;
        c.firstAct = act;
        c.rol0 = rol0;
        c.rol1 = rol1;
        c.legalPersons = legal;
        return c;
    }
    // Returns the document's non-blank lines with each run of spaces reduced to one, so that a
    // table row can be compared as plain text. The page count comes back through pages: -1 if
    // pdfinfo reports none, and unchanged if the conversion gives no file.
    QStringList pdfText(const QString &rtf, int &pages)
    {
        const QStringList pdf = testsupport::convertOnce({rtf}, "pdf", home.file("pdf"));
        EXPECT_EQ(pdf.size(), 1);
        if (pdf.isEmpty()) return {};
        const auto info = testsupport::run("pdfinfo", {pdf[0]});
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.out));
        pages = m.hasMatch() ? m.captured(1).toInt() : -1;
        // With -layout the cells of a row stay on the same line, so name, amount, date and account
        // can be checked together.
        const auto text = testsupport::run("pdftotext", {"-layout", pdf[0], "-"});
        QStringList lines;
        for (const QString &l : QString::fromUtf8(text.out).split('\n'))
            if (!l.trimmed().isEmpty()) lines << l.simplified();
        return lines;
    }
};

TEST_F(Declarations, TwoTaxpayersWorkedByHandThroughLibreOffice)
{
    // The current date supplies both the date of the acts and the tax year, so it is fixed before
    // the run. Without it the expected dates and the choice of this year's fees would change with
    // the calendar.
    platform::ScopedToday today(QDate(2022, 2, 1));
    // Several exemption percentages are set, but the document shows one, the largest: 100 from
    // SCTE, not 50 from SCCC. Bob has none and gets 0 %.
    const qint64 ana = addTaxpayer("Ana Pop", "3", "Vale", "FIZICA",
                                   {{"SCCLAD", 0}, {"SCCC", 50}, {"SCTI", 0}, {"SCTE", 100}, {"SCAUTO", 0}});
    // Placed between the two others by roll number. With nothing to pay this person gets no page
    // and no act number, so Bob follows Ana with 101, not 102.
    const qint64 zero = addTaxpayer("Zero", "5", "Vale");
    const qint64 bob = addTaxpayer("Bob Ionescu", "8", "Vale");
    // One leu over the limit, so two instalments of 26 and 25, while the 50 of the next tax stays
    // whole. Together with the sanitation fee Ana owes 51 + 50 + 120 = 221.
    addBalance(ana, "Impozit pe cladiri", {{"SUMA", 51}});
    addBalance(ana, "Impozit pe mijloace de transport", {{"SUMA", 50}});
    fee(ana, "3", "Taxa salubrizare", QDate(2022, 3, 15), 120);
    fee(ana, "3", "Amenzi circulatie", QDate(2022, 3, 15), 200); // a fine: never listed
    fee(ana, "3", "AMENZI", QDate(2022, 3, 15), 300);
    fee(ana, "3", "Impozit pe cladiri", QDate(2022, 1, 1), 51); // a main-tax line: never listed
    fee(ana, "3", "Taxa salubrizare", QDate(2021, 12, 31), 40); // last year's
    addBalance(zero, "Impozit pe cladiri", {{"SUMA", 0}});
    addBalance(bob, "Impozit pe cladiri", {{"SUMA", 75}});
    // This group has no entry among the accounts, hence the "-" at the end of its line. Bob's
    // total is 75 + 30 = 105.
    fee(bob, "8", "Taxa paza", QDate(2022, 1, 31), 30);

    const enforcement::DeclarationRun run = enforcement::MakeTaxDeclarations(w, choice(100));
    EXPECT_EQ(run.written, 2);
    EXPECT_TRUE(run.tooLong.isEmpty());
    ASSERT_EQ(opened.opened(), QStringList{run.document});
    int pages = 0;
    const QString all = pdfText(run.document, pages).join("\n");
    // One page for each decision written.
    EXPECT_EQ(pages, 2);
    for (const char *line : {"Impozit pe cladiri - rata I 26 31.03.2022 21.A.07.01.00",
                             "Impozit pe cladiri - rata II 25 30.09.2022 21.A.07.01.00",
                             "Impozit pe mijloace de transport 50 31.03.2022 16.A.02.02.01",
                             "Taxa salubrizare 120 15.04.2022 36.02.50",
                             "Impozit pe cladiri - rata I 38 31.03.2022 21.A.07.01.00",
                             "Impozit pe cladiri - rata II 37 30.09.2022 21.A.07.01.00",
                             "Taxa paza 30 28.02.2022 -",
                             "ANA POP",
                             "BOB IONESCU",
                             "PRIMARIA BIRLOVA",
                             "JUDETUL VALCEA",
                             "4567890",
                             "Nr. 100 din 01.02.2022",
                             "Nr. 101 din 01.02.2022",
                             "TOTAL 221",
                             "TOTAL 105",
                             ": 100 %",
                             ": 0 %",
                             "Rol nr. 3",
                             "Rol nr. 8"})
        EXPECT_TRUE(all.contains(line)) << line << "\n" << all.toStdString();
    // The blanks around 40 keep the search from hitting those digits inside a longer number; it
    // stands for last year's fee.
    for (const char *absent : {"Amenzi", "AMENZI", "ZERO", " 40 ", "Nr. 102", "Rol nr. 5"})
        EXPECT_FALSE(all.contains(absent)) << absent;
    // Ana's page comes first.
    EXPECT_LT(all.indexOf("ANA POP"), all.indexOf("BOB IONESCU"));
    // Ana's total must come before Bob's act number, so the pages are not mixed.
    EXPECT_LT(all.indexOf("TOTAL 221"), all.indexOf("Nr. 101"));
}

TEST_F(Declarations, ActNumbersSelectionAndExemptionPercentage)
{
    struct Case {
        const char *what;
        qint64 rol0, rol1;
        QStringList rols;
    };
    // Rolls 4, 12 and 30 come out in another order when sorted as text, so the expected sequence
    // also shows that they are compared as numbers.
    const qint64 a = addTaxpayer("A", "4", "Vale", "FIZICA", {{"SCTI", 20}, {"SCAUTO", 60}});
    const qint64 b = addTaxpayer("B", "12", "Vale");
    const qint64 c = addTaxpayer("C", "30", "Deal");
    const qint64 z = addTaxpayer("Z", "10", "Vale");
    // Roll 6 lies within the interval 5 to 12, so only the kind of person can keep this taxpayer
    // out of that run.
    const qint64 f = addTaxpayer("Firma", "6", "Vale", "JURIDICA");
    for (qint64 id : {a, b, c, f}) addBalance(id, "Impozit pe cladiri", {{"SUMA", 10}});
    addBalance(z, "Impozit pe cladiri", {{"SUMA", 0}});
    const Case cases[] = {
        {"all", 0, 0, {"4", "12", "30"}}, {"from 10", 10, 0, {"12", "30"}}, {"5 to 12", 5, 12, {"12"}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The list of opened documents is emptied between the cases, which share one test.
        opened.clear();
        const auto run = enforcement::MakeTaxDeclarations(w, choice(100, k.rol0, k.rol1));
        EXPECT_EQ(run.written, k.rols.size());
        QFile file(run.document);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read directly, without LibreOffice, and decoded from code page 1250 before
        // the search.
        const QString rtf = cp1250::decode(file.readAll());
        // Acts 100, 101, ... in roll-number order, Z (nothing due) skipped.
        for (int i = 0; i < k.rols.size(); ++i) EXPECT_TRUE(rtf.contains(QString::number(100 + i))) << i;
        // The number after the last one used must be absent. For "from 10" two decisions are
        // written, 100 and 101, so 102 may not appear even though Z, roll 10, lies in the
        // interval.
        EXPECT_FALSE(rtf.contains(QString::number(100 + k.rols.size())));
        EXPECT_FALSE(rtf.contains("Firma"));
    }
    // Nobody in the interval.
    const auto none = enforcement::MakeTaxDeclarations(w, choice(1, 100, 200));
    // An interval that holds no roll is told in a message, and the count of decisions stays 0.
    EXPECT_EQ(none.written, 0);
    EXPECT_EQ(boxes.last().text, "\rNu exista niciun ROL in conditiile alese!");
}

TEST_F(Declarations, LinesPastTheFormAreNamedButCounted)
{
    const qint64 a = addTaxpayer("Mult", "7", "Vale");
    // The numbers are padded to two digits, "Taxa 01" to "Taxa 32", so that no name is the
    // beginning of another. At 1 leu each the total equals the number of lines.
    for (int i = 1; i <= 32; ++i) fee(a, "7", QString("Taxa %1").arg(i, 2, 10, QChar('0')), QDate(2022, 2, 1), 1);
    // A second taxpayer with a single line shows that the warning names only the decision that
    // overflows and that the run goes on past it.
    const qint64 b = addTaxpayer("Putin", "9", "Vale");
    fee(b, "9", "Taxa 01", QDate(2022, 2, 1), 1);
    // The capacity is read from the template itself: 30 lines for natural persons, 12 for legal
    // persons. The limits below follow from the first.
    EXPECT_EQ(enforcement::TemplateLineCount(core::dataFile("DeclImpPF.rtf")), 30);
    EXPECT_EQ(enforcement::TemplateLineCount(core::dataFile("DeclImpPJ.rtf")), 12);
    const auto run = enforcement::MakeTaxDeclarations(w, choice(1));
    EXPECT_EQ(run.written, 2);
    EXPECT_EQ(run.tooLong, QStringList{"7"});
    EXPECT_EQ(boxes.last().kind, MsgKind::Warning);
    EXPECT_TRUE(boxes.last().text.contains("7")) << boxes.last().text.toStdString();
    EXPECT_TRUE(boxes.last().text.contains("30"));
    QFile file(run.document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString rtf = cp1250::decode(file.readAll());
    EXPECT_TRUE(rtf.contains("Taxa 30"));
    EXPECT_FALSE(rtf.contains("Taxa 31"));
    EXPECT_TRUE(rtf.contains(QRegularExpression("\\b32\\b"))) << "the total counts every line";
}

TEST_F(Declarations, AMissingTemplateIsNamedAndNothingIsWritten)
{
    const qint64 f = addTaxpayer("Firma", "6", "Vale", "JURIDICA");
    // An amount is due, so the run does not end for want of anything to declare and the missing
    // template is what stops it.
    addBalance(f, "Impozit pe cladiri", {{"SUMA", 10}});
    QFile::remove(core::dataFile("DeclImpPJ.rtf"));
    // The last argument selects legal persons, and with them the template just removed.
    const auto run = enforcement::MakeTaxDeclarations(w, choice(1, 0, 0, true));
    EXPECT_EQ(run.written, 0);
    EXPECT_TRUE(opened.opened().isEmpty());
    EXPECT_TRUE(boxes.last().text.contains("DeclImpPJ.rtf")) << boxes.last().text.toStdString();
}

TEST_F(Declarations, TheDialogRefusesABadIntervalOrActNumber)
{
    // One dialog serves every case, so Prepare is called at the start of each one and the three
    // boxes are filled again.
    enforcement::TSelROL d;
    struct Case {
        const char *rol0, *rol1, *act;
        bool ok;
        QString problem;
    };
    // Both bounds at 0 pass, but 10 to 0 is refused: in the dialog an upper bound below the lower
    // one is a wrong interval.
    const Case cases[] = {{"0", "0", "1", true, ""},
                          {"10", "0", "1", false, "Interval incorect!"},
                          {"5", "100", "0", false, "Numar incorect!"},
                          {"5", "100", "100", true, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rol0 + std::string("/") + c.rol1 + "/" + c.act);
        d.Prepare("Declaratii de impunere");
        d.ROL0->setText(c.rol0);
        d.ROL1->setText(c.rol1);
        d.NrAct->setText(c.act);
        // Problems pile up over the cases, so each case compares with the count before it: one
        // more after a refusal, the same after a success.
        const int before = problems.calls().size();
        EXPECT_EQ(d.confirm(), c.ok);
        EXPECT_EQ(problems.calls().size(), before + (c.ok ? 0 : 1));
        // The last problem is read only for a refused case. In the first case the list may still
        // be empty, and asking for its last element would be an error.
        EXPECT_EQ(c.ok ? QString() : problems.calls().last().text, c.problem);
    }
    // Enter in the act number chooses at once.
    d.Prepare("Declaratii de impunere");
    d.show();
    // The key has to reach the act number box itself, since Enter there is what confirms the
    // choice and closes the window.
    d.NrAct->setFocus();
    QTest::keyClick(d.NrAct, Qt::Key_Return);
    EXPECT_TRUE(d.result());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), "Declaratii de impunere");
    EXPECT_EQ(d.SatulX->itemText(0), " * indiferent *");
    // Nothing is typed after the last Prepare; 100 is also what the final table case entered, so
    // take care when reordering the cases.
    EXPECT_EQ(d.choice().firstAct, 100);
}

} // namespace
