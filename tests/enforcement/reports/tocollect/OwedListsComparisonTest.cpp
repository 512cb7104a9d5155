// Every list, note and notice that computes what each taxpayer owes, run on
// a small town of 36 taxpayers drawn from a fixed seed (balances with
// arrears, credits, bonuses and increases, fee and fine lines, in-year
// debits of every category, receipts, exemptions), its workbook read back
// by xlrd cell by cell and compared with the output recorded in
// tests/enforcement/data/owedlists/. The recorded files were made by the
// per-taxpayer table walk; the lists must keep giving the same cells and
// rows. OWEDLISTS_RECORD=1 writes the files anew instead of comparing.
#include "../../EnforcementFixture.h"
#include "../../ReportReadback.h"
#include "core/AppState.h"
#include "core/EditableTemplates.h"
#include "enforcement/TFInstiintari.h"
#include "enforcement/documents/notes/PaymentNotes.h"
#include "enforcement/documents/notes/PaymentNotice.h"
#include "enforcement/reports/tocollect/CreditsPerAccount.h"
#include "enforcement/reports/tocollect/DetailedToCollect.h"
#include "enforcement/reports/tocollect/PartiziRegister.h"
#include "enforcement/reports/tocollect/Remainders.h"
#include "enforcement/reports/tocollect/ToCollectSummary.h"
#include "platform/db/dataset/TQuery.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <random>

namespace {

using enforcement::TFInstiintari;
namespace reports = enforcement::reports;

// The order counts: the index picks the account codes in SetUp and the tax of a drawn row. The
// loops and pick(4) below take exactly four names, so a name added or moved changes the town and
// calls for new recorded files.
const QStringList MainGroups = {"Impozit pe cladiri", "Impozit pe teren intravilan", "Impozit pe teren extravilan",
                                "Impozit pe mijloace de transport"};
// SetUp gives account codes to the first two groups only, so fee lines of the other two reach the
// lists with no CODCL row added for them here.
const QStringList FeeGroups = {"Taxa salubrizare", "Amenzi", "Taxa firma", "Taxa apa"};

// The town is built anew for each case, since the test framework makes a new fixture object per
// test. The generator then starts again from its seed, and no case sees what another wrote or
// drew.
class OwedLists : public enftest::EnforcementFixture {
protected:
    // A member, so the day is already set when SetUp runs and holds until the case has ended.
    // Lists asked without a date of their own stay comparable with the recorded files.
    platform::ScopedToday later{QDate(2022, 6, 15)};
    // The standard fixes the number sequence of mt19937 for a given seed, while its distributions
    // may differ between libraries. Drawing by remainder in pick keeps the town the same on every
    // platform.
    std::mt19937 rnd{36};

    // Gives 0 to n - 1, and n must be above zero. Each call uses up one number of the shared
    // sequence, so a call added, removed or moved changes every value drawn after it, for later
    // taxpayers too.
    int pick(int n) { return int(rnd() % unsigned(n)); }
    // A value repeated in the list is drawn more often: {0, 1, 1, 1, 2} gives 1 three times in
    // five. The list must not be empty. T is named at the call where plain literals would
    // otherwise make it int or const char *.
    template <class T>
    T pickOf(std::initializer_list<T> values)
    {
        return values.begin()[pick(int(values.size()))];
    }

    void SetUp() override
    {
        core::EditableTemplates::ExtractMissingTemplates(core::folders().data);
        core::setUserName("Ioana");
        settings().setText("PrimariaLab", "Primaria Vale");
        settings().setText("PrimarLab", "Ion Popescu");
        settings().setText("CUILab", "4321");
        settings().setText("LocalitateaLab", "Vale");
        settings().setText("JudetulLab", "DOLJ");
        // Gives 07.01.01 for persons and 07.01.02 for companies on the first tax, up to 07.04.01
        // and 07.04.02 on the fourth.
        for (int k = 0; k < 4; ++k)
            account(MainGroups[k], "07.0" + QString::number(k + 1) + ".01", "07.0" + QString::number(k + 1) + ".02");
        account("Taxa salubrizare", "36.02.06", "36.02.07");
        account("Amenzi", "35.01.02", "35.01.03");

        const QStringList villages = {"Vale", "Deal", "Lunca"};
        const QStringList streets = {"Morii", "Garii", "", "Lunga"};
        // The traits come from the index, not from the generator, and their different cycles mix
        // them: 7 companies, 12 taxpayers in each village, 5 with NOTAX and 9 with an empty
        // street. The roll is i + 1, so Lunca holds rolls 3, 6, 9 up to 36.
        for (int i = 0; i < 36; ++i) {
            const bool company = i % 5 == 4;
            const qint64 id =
                addTaxpayer(QString("Contribuabil %1").arg(i + 1), QString::number(i + 1), villages[i % 3],
                            company ? "JURIDICA" : "FIZICA", {{"NOTAX", i % 7 == 3 ? 1 : 0}});
            // 10 + i runs from 10 to 45, always two digits, so a person's CNP always has 13 digits
            // and is unique. Companies get RO904 to RO934.
            exec(QString("UPDATE %1 SET CNP=\"%2\", STRADA=\"%3\", ADRESA=\"nr. %4\" WHERE IDGOS=%5")
                     .arg(path("Gospodar.dbf"),
                          company ? QString("RO%1").arg(900 + i) : QString("19001011234%1").arg(10 + i), streets[i % 4],
                          QString::number(i % 5), QString::number(id)));
            // These calls draw from the one generator, so their order is part of the recorded
            // town.
            addBalances(id, company);
            addFees(id);
            addDebits(id);
            if (i % 4 == 1) addReceipts(id, company);
            // Rows with blank columns, as older tables hold them.
            if (i == 7 || i == 8) {
                // The two taxpayers are persons: roll 8 in Deal and roll 9 in Lunca, the latter
                // among the rolls the notices case asks for. Nothing is drawn here, so these
                // amounts can change without moving the rest of the town, though the ids taken
                // from m_nextId do shift later ones.
                addDebt(id, "", {{"IDDAT", m_nextId++}, {"SUMA", 5}}, Write::NamedOnly);
                addDebt(id, "Taxa apa", {{"IDDAT", m_nextId++}, {"DENUM", "Taxa apa"}, {"SUMA", 7}}, Write::NamedOnly);
                // Only RESTINI carries an amount, with no SUMA or REST beside it. The next row has
                // both remainders but no date.
                addDebt(id, "Amenzi",
                        {{"IDDAT", m_nextId++}, {"DENUM", "Amenzi"}, {"RESTINI", 9}, {"DINDATA", QDate(2022, 1, 1)}},
                        Write::NamedOnly);
                addDebt(id, "Taxa firma",
                        {{"IDDAT", m_nextId++}, {"DENUM", "Taxa firma"}, {"RESTINI", 11}, {"REST", 11}},
                        Write::NamedOnly);
                addBalance(id, "Impozit pe cladiri", {{"IDRES", m_nextId++}, {"SUMA", 90}, {"DATORI", 15}},
                           Write::NamedOnly);
                addDebit(id, "Impozit pe cladiri", {{"IDDEB", m_nextId++}, {"CATEG", "Cumparare"}, {"SUMAC", 60}},
                         Write::NamedOnly);
            }
            // Indexes 2, 8, 14, 20, 26 and 32 are rolls 3, 9, 15, 21, 27 and 33, exactly those of
            // the notices case, so each notice is made for a taxpayer with a row in ScVeterani.
            if (i % 6 == 2)
                exec("INSERT INTO " + path("ScVeterani.dbf") + " (IDGOS, SCCLAD, SCCC, SCTI, SCAUTO, SCTE) VALUES ("
                     + QString::number(id) + ", 20, 3, 2, 0, 1)");
        }
    }

    // The values are set between double quotes as they come, so none may hold a double quote
    // itself. Each call takes an id from m_nextId, which shifts the ids given after it.
    void account(const QString &group, const QString &persons, const QString &companies)
    {
        exec("INSERT INTO " + path("CODCL.dbf") + " (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES ("
             + QString::number(m_nextId++) + ", \"" + group + "\", \"" + persons + "\", \"" + companies + "\", \"T\")");
    }

    void addBalances(qint64 id, bool company)
    {
        for (int k = 0; k < 4; ++k) {
            // One tax in five has no row on average and one in five has two, so the lists must
            // also add up several rows of the same tax.
            const int rows = pickOf({0, 1, 1, 1, 2});
            for (int j = 0; j < rows; ++j) {
                const qint64 suma = pickOf<qint64>({0, 100, 250, 480, 1000, 1337});
                // Untouched half of the time, otherwise half paid or fully paid. The division
                // drops the fraction: 1337 leaves 668.
                const qint64 rest = pickOf({suma, suma, suma / 2, qint64(0)});
                // A person with nothing paid gets a tenth, rounded down: 1337 gives 133. Only the
                // other branch draws a number, so a change to who is a company or to the rest also
                // moves all later draws.
                const qint64 reduc = rest == suma && !company ? suma / 10 : pickOf<qint64>({0, 0, 7});
                const qint64 scutire = pickOf<qint64>({0, 0, 0, 5});
                const qint64 dator = pickOf<qint64>({0, 0, 75, 300});
                const qint64 depoz = pickOf<qint64>({0, 0, 0, 40, 500});
                const qint64 major = pickOf<qint64>({0, 0, 12});
                // DATORI is never below DATOR (75 gives 75 or 95), while DEPOZI is either zero or
                // the whole of DEPOZ. MAJORI is drawn apart from MAJOR and may be smaller.
                const qint64 datori = dator + pickOf<qint64>({0, 20});
                const qint64 depozi = pickOf({qint64(0), depoz});
                const qint64 majori = pickOf<qint64>({0, 5, 49, 150});
                addBalance(id, MainGroups[k],
                           {{"TIP", "A"},
                            {"SUMA", suma},
                            {"REST", rest},
                            {"REDUC", reduc},
                            {"SCUTIRE", scutire},
                            {"DATOR", dator},
                            {"DEPOZ", depoz},
                            {"MAJOR", major},
                            {"DATORI", datori},
                            {"DEPOZI", depozi},
                            {"MAJORI", majori}});
            }
        }
    }

    void addFees(qint64 id)
    {
        const int lines = pickOf({0, 1, 2, 3});
        for (int j = 0; j < lines; ++j) {
            const QString group = FeeGroups[pick(4)];
            const QString denum = pick(3) == 0 ? group + " anual" : group;
            const QString docjus = QString("HCL %1").arg(pick(20));
            // The dates stand on both sides of the turn of the year, two of them a single day
            // apart, so a slip in the year's limit shows in the cells.
            const QDate dindata =
                pickOf({QDate(2022, 1, 1), QDate(2021, 12, 31), QDate(2021, 6, 1), QDate(2022, 4, 1)});
            const qint64 suma = pickOf<qint64>({0, 60, 120});
            // REST and RESTINI are drawn apart from SUMA and may be negative. A line can thus be
            // in credit, or have a remainder of 30 with a SUMA of 0.
            const qint64 rest = pickOf<qint64>({0, 10, 30, -15});
            const qint64 reduc = pickOf<qint64>({0, 0, 5, 10});
            const qint64 suma2 = suma + pickOf<qint64>({0, 0, 20});
            const qint64 restini = pickOf<qint64>({0, 10, -8, 25});
            addDebt(id, group,
                    {{"DENUM", denum},
                     {"DOCJUS", docjus},
                     {"DINDATA", dindata},
                     {"SUMA", suma},
                     {"REST", rest},
                     {"REDUC", reduc},
                     {"SUMA2", suma2},
                     {"RESTINI", restini},
                     {"TIP", "M"}});
        }
        // An assessed line of a main tax: only the balances count it.
        if (pick(3) == 0) {
            const QString group = MainGroups[pick(4)];
            addDebt(id, group,
                    {{"DENUM", group},
                     {"DINDATA", QDate(2022, 1, 1)},
                     {"SUMA", 300},
                     {"SUMA2", 300},
                     {"REST", 40},
                     {"RESTINI", 40},
                     {"TIP", "A"}});
        }
    }

    // Half of the taxpayers get no debit on average. The fifth group is a fee, so in-year debits
    // do not fall on main taxes alone.
    void addDebits(qint64 id)
    {
        const int lines = pickOf({0, 0, 1, 2});
        const QStringList groups = MainGroups + QStringList{"Taxa salubrizare"};
        for (int j = 0; j < lines; ++j) {
            const QString group = groups[pick(5)];
            const QString categ = pickOf<QString>({"Cumparare", "Vanzare", "Majorare", "Reducere", "Taxa"});
            const QString docjus = QString("Contract %1").arg(pick(50));
            const QDate dindata = pickOf({QDate(2021, 11, 15), QDate(2022, 2, 15), QDate(2022, 5, 1)});
            // Either the same day or 30 days on: 15.11.2021 gives 15.12.2021, 15.02.2022 gives
            // 17.03.2022 and 01.05.2022 gives 31.05.2022, all before the fixture's day.
            const QDate pendata = dindata.addDays(pickOf({0, 30}));
            const qint64 amount = pickOf<qint64>({300, 50, 120, 0});
            // Sales and reductions are written as negative amounts, with SUMAINI 10 further from
            // zero: 300 gives -310 and -300 for a sale, 310 and 300 for a purchase. A drawn 0
            // still leaves SUMAINI at 10 or -10.
            const bool lower = categ == "Vanzare" || categ == "Reducere";
            addDebit(id, group,
                     {{"CATEG", categ},
                      {"DOCJUS", docjus},
                      {"DENUM", categ + " " + group},
                      {"DINDATA", dindata},
                      {"PENDATA", pendata},
                      {"SUMAINI", lower ? -amount - 10 : amount + 10},
                      {"SUMAC", lower ? -amount : amount}});
        }
    }

    void addReceipts(qint64 id, bool company)
    {
        // The tax is drawn without regard to the balances, so a receipt may stand on a tax for
        // which the taxpayer has no balance row.
        const QString group = MainGroups[pick(4)];
        const QString tip = pickOf<QString>({"C", "V"});
        // The total agrees with its parts: 100 - 10 + 50 + 3 + 4 = 147. Keep it so when a part
        // changes.
        addReceipt(id, group,
                   {{"TIP", tip},
                    {"TIPF", company ? "J" : "F"},
                    {"ROL", QString::number(id)},
                    {"CURENT", 100},
                    {"DEPOZIT", 0},
                    {"REDUCERE", 10},
                    {"RESTANTA", 50},
                    {"MAJOR", 3},
                    {"MAJOREST", 4},
                    {"TOTAL", 147}},
                   Write::NamedOnly);
        // This one has an empty ROL and TIPF F whoever the taxpayer is, so the two companies with
        // receipts, rolls 10 and 30, hold one marked as a person's.
        addReceipt(id, "Taxa salubrizare",
                   {{"TIP", "C"},
                    {"TIPF", "F"},
                    {"ROL", ""},
                    {"CURENT", 30},
                    {"DEPOZIT", 0},
                    {"REDUCERE", 0},
                    {"RESTANTA", 0},
                    {"MAJOR", 0},
                    {"MAJOREST", 0},
                    {"TOTAL", 30}},
                   Write::NamedOnly);
    }

public:
    // The sheets asked of the last workbook opened since `from`, then the
    // messages shown since `fromBox`.
    QStringList sheets(int count, int from = 0, int fromBox = 0)
    {
        QStringList out;
        // Checks that exactly one workbook was opened after the mark. A caller expecting none
        // passes the count less one: with 2 opened before, from is 1 and the size must still be 2.
        EXPECT_EQ(opened.opened().size(), from + 1);
        // With a count of 0 the loop body never runs, so last() is not called on an empty list
        // even when from is -1. If no workbook was opened, the messages are still returned and
        // appear in the comparison.
        if (opened.opened().size() > from)
            for (int s = 0; s < count; ++s) {
                const enftest::SheetDump d = enftest::readWithXlrd(opened.opened().last(), s);
                out << "== sheet " + d.name;
                out += d.rows;
            }
        for (int i = fromBox; i < boxes.calls().size(); ++i)
            out << "== message " + boxes.calls()[i].heading + ": " + boxes.calls()[i].text;
        return out;
    }
    int openedCount() const { return int(opened.opened().size()); }
    int boxCount() const { return int(boxes.calls().size()); }

    // The rows are sorted by the given column, so the comparison does not depend on the order in
    // which the table happens to return them.
    static QStringList rows(const QString &file, const QString &columns, const QString &order)
    {
        QStringList out = {"== " + file};
        out += dump(file, columns, QString(), order);
        return out;
    }
};

// The name serves both as the recorded file's name and as the test's suffix, so it must be unique
// and hold only letters, digits and underscores.
struct Case {
    const char *name;
    std::function<QStringList(OwedLists &)> run;
};

// The path lies in the source tree, so a recording run changes the files kept with the sources.
QString recorded(const char *name)
{
    return testsupport::sourcePath(QString("tests/enforcement/data/owedlists/%1.txt").arg(name));
}

// The fixture already derives from the framework's Test class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class OwedListsTest : public OwedLists, public ::testing::WithParamInterface<Case> {};

TEST_P(OwedListsTest, SameCellsAsRecorded)
{
    const Case &c = GetParam();
    const QStringList got = c.run(*this);
    // Stops before the recording branch, so an empty result can never overwrite a recorded file.
    ASSERT_FALSE(got.isEmpty());
    const QString file = recorded(c.name);
    // Any value turns recording on, even 0. The run then ends without comparing, and a failed
    // EXPECT inside the case does not keep the file from being written, so read the changed files
    // before keeping them.
    if (qEnvironmentVariableIsSet("OWEDLISTS_RECORD")) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One entry per line, so an entry must not hold a line break itself: read back, it would
        // count as two and shift the rows after it.
        f.write((got.join('\n') + '\n').toUtf8());
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QStringList want = QString::fromUtf8(f.readAll()).split('\n');
    // The closing line break leaves one empty piece after the split: "a\nb\n" gives a, b and an
    // empty string. Only that one is dropped, so a recorded blank last row still counts.
    if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
    // Row by row, so a difference names its row.
    for (int i = 0; i < qMin(want.size(), got.size()); ++i)
        EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << c.name << " line " << i + 1;
    // The loop stops at the shorter list, so rows missing or added at the end are caught only
    // here.
    EXPECT_EQ(got.size(), want.size()) << c.name;
}

TFInstiintari &w() { return TFInstiintari::instance(); }

// byAddress turns on three options together, so the by-address cases also leave out what
// onlyWithAmounts filters, besides grouping the rows differently.
reports::RemaindersOptions remainders(bool arrears, bool byAddress, int personType = 0)
{
    reports::RemaindersOptions o;
    o.arrears = arrears;
    o.onlyWithAmounts = o.addressTotals = o.byVillage = byAddress;
    o.personType = personType;
    return o;
}

// The registration date is a day after dataAzi, so the two cannot be swapped in the output
// unnoticed. Limits on the sum stay at their defaults unless the case sets them.
enforcement::NotesChoice notes(const QString &village)
{
    enforcement::NotesChoice c;
    c.village = village;
    c.dataAzi = QDate(2022, 6, 15);
    c.nrInreg = 11;
    c.dataInreg = QDate(2022, 6, 16);
    return c;
}

const QString NoticeColumns = "IDGOS, NR, DINDATA, SUMA, ROL";

// A new case needs its file recorded before it can pass. The table must stay above the
// instantiation below, which reads it while the program's statics are being set up, in their order
// in the source.
const Case Cases[] = {
    {"arrears",
     [](OwedLists &f) {
         // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot stand in a
         // function that returns one. After a failure the sheets are still read.
         EXPECT_TRUE(reports::ReportRemainders(w(), {}, remainders(true, false)));
         return f.sheets(1);
     }},
    {"credits",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportRemainders(w(), {}, remainders(false, false)));
         return f.sheets(1);
     }},
    {"arrears_by_address",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportRemainders(w(), {}, remainders(true, true)));
         return f.sheets(1);
     }},
    {"credits_by_address_persons",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportRemainders(w(), {}, remainders(false, true, 1)));
         return f.sheets(1);
     }},
    {"summary",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportToCollectSummary(w(), {}));
         return f.sheets(1);
     }},
    {"summary_companies_of_deal",
     [](OwedLists &f) {
         // The index is set together with the village's name and counts from 1 here: Vale is 1 and
         // Deal is 2. The companies of Deal are rolls 5, 20 and 35.
         reports::CollectionListParams p;
         p.villageIndex = 2;
         p.village = "Deal";
         p.personIndex = 2;
         EXPECT_TRUE(reports::ReportToCollectSummary(w(), p));
         return f.sheets(1);
     }},
    {"detailed",
     [](OwedLists &f) {
         reports::CollectionListParams p;
         p.siZero = true;
         p.withCredits = true;
         EXPECT_TRUE(reports::ReportDetailedToCollect(w(), p));
         return f.sheets(2);
     }},
    {"detailed_vale_at_date",
     [](OwedLists &f) {
         // This date falls between drawn ones: a fee of 01.04.2022 is before it, a debit of
         // 01.05.2022 after it.
         reports::CollectionListParams p;
         p.date = QDate(2022, 4, 20);
         p.villageIndex = 1;
         p.village = "Vale";
         EXPECT_TRUE(reports::ReportDetailedToCollect(w(), p));
         return f.sheets(2);
     }},
    {"credits_per_account",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportCreditsPerAccount(w()));
         return f.sheets(1);
     }},
    {"partizi_both",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportPartiziRegister(w(), 3));
         return f.sheets(1);
     }},
    {"partizi_persons",
     [](OwedLists &f) {
         EXPECT_TRUE(reports::ReportPartiziRegister(w(), 1));
         return f.sheets(1);
     }},
    {"notes_vale",
     [](OwedLists &f) {
         // The run is checked by its workbook and also by the rows of Instiintari.dbf, so a change
         // in what is registered shows even if the printed notes stay the same.
         EXPECT_TRUE(enforcement::MakePaymentNotes(w(), notes("Vale")).ran);
         return f.sheets(1) + f.rows("Instiintari.dbf", NoticeColumns, "NR");
     }},
    {"notes_deal_limits",
     [](OwedLists &f) {
         // The range spans zero, so a taxpayer with a small credit, such as -50, lies within it as
         // well as one who owes.
         enforcement::NotesChoice n = notes("Deal");
         n.sumLim = true;
         n.sumMin = -100;
         n.sumMax = 900;
         EXPECT_TRUE(enforcement::MakePaymentNotes(w(), n).ran);
         return f.sheets(1) + f.rows("Instiintari.dbf", NoticeColumns, "NR");
     }},
    {"notices",
     [](OwedLists &f) {
         QStringList out;
         // Every other roll of Lunca: a notice, or the message that nothing is owed.
         for (int rol = 3; rol <= 36; rol += 6) {
             // Both marks must be taken before the notice is made, since the fixture's lists keep
             // growing over the six rolls. They let sheets() return only what this roll added.
             const int files = f.openedCount(), shown = f.boxCount();
             const enforcement::NoticeChoice n{"Lunca", QString::number(rol), QDate(2022, 6, 15), "5",
                                               QDate(2022, 6, 16)};
             // The result is not asserted, as either outcome is valid. The recorded file holds
             // which one each roll gave.
             const bool made = enforcement::MakePaymentNotice(w(), core::dataFile("Formular1.xls"), n);
             out << QString("== roll %1").arg(rol);
             // If made, one new workbook is expected and its first sheet read. If not, no new
             // workbook may appear and only the messages are taken.
             out += made ? f.sheets(1, files, shown) : f.sheets(0, files - 1, shown);
         }
         return out;
     }},
};

// The last argument names each test after its case, as in
// EveryList/OwedListsTest.SameCellsAsRecorded/arrears, so one list can be run or recorded alone
// with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryList, OwedListsTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

} // namespace
