// Fees put on a whole locality: the dialog's checks, the selection of the
// taxpayers (checked against the same query run by SQLite on the same rows),
// each filter with codes born on the ends of the interval, the lines
// written, all or none on a failure, and the fixed quantity of an other fee.
#include "../RegisterFixture.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/Settings.h"
#include "core/ui/Balloon.h"
#include "core/ui/Errori.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag2.h"
#include "data/records/RowIO.h"
#include "register/fees/LocalityFees.h"
#include "register/RegisterActions.h"
#include "register/fees/TFAddTaxaFixa.h"
#include "register/taxpayers/TGospodarii.h"
#include "widgets/NumericF.h"
#include <QCheckBox>
#include <QComboBox>
#include "widgets/DateEdit.h"
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <sqlite3.h>

using namespace reg;

namespace {

// A valid personal code of someone born on the date, of the sex given.
QString cnp(const QDate &born, bool female, int serial = 1)
{
    // The first digit carries both century and sex: 1 or 2 for a man or woman born before 2000, 5
    // or 6 from 2000 on.
    const int century = born.year() >= 2000 ? (female ? 6 : 5) : (female ? 2 : 1);
    // Twelve digits come before the check digit: one for century and sex, six for the date, the
    // fixed 35 and a three-digit serial. The weights below rely on that length.
    QString s =
        QString::number(century) + born.toString("yyMMdd") + "35" + QString("%1").arg(serial, 3, 10, QChar('0'));
    const int w[] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += s[i].digitValue() * w[i];
    // The check digit is the weighted sum modulo 11, with 10 written as 1 so that it stays one
    // digit. For a man born 10.03.2004 with serial 1, the digits 504031035001 give 128, and 128 %
    // 11 = 7, so the code is 5040310350017.
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    return s + QString::number(check);
}

// Gives each test the same small village, in which each taxpayer differs in the one trait that
// some filter must notice: birth date, sex, number of members, or buildings owned and sold. The
// ids kept in the fields let the tests name taxpayers without knowing their numbers.
class LocalityFeesTest : public regtest::RegisterFixture {
protected:
    void SetUp() override
    {
        // Today is 10.03.2022: the default interval is 10.03.1912 - 10.03.2004.
        const auto person = [&](const char *name, const QString &code, int members, const char *tip = "FIZICA") {
            // The taxpayer is added first because the UPDATE needs its id to set the personal code
            // and the number of members.
            const qint64 id = addTaxpayer(name, QString::number(m_nextId), "SAT MIC", tip);
            exec(QString("UPDATE %1 SET CNP=\"%2\", NRPERS=%3 WHERE IDGOS=%4")
                     .arg(path("Gospodar.dbf"), code)
                     .arg(members)
                     .arg(id));
            return id;
        };
        young = person("TANAR PE CAPAT", cnp(QDate(2004, 3, 10), false), 3);   // on the later end
        tooYoung = person("PREA TANAR", cnp(QDate(2004, 3, 11), true), 1);     // a day after it
        old = person("BATRANA PE CAPAT", cnp(QDate(1912, 3, 10), true, 2), 2); // on the earlier end
        tooOld = person("PREA BATRAN", cnp(QDate(1912, 3, 9), false, 3), 0);   // a day before it
        // The digits after the first would give month 45, so no birth date can be read from this
        // code, yet its first digit is still that of a man.
        badCode = person("COD GRESIT", "1234567890123", 4);
        company = person("FIRMA SRL", "", 0, "JURIDICA");
        soldOnly = person("A VANDUT TOT", cnp(QDate(1970, 1, 1), false, 4), 2);
        // A taxpayer of another village, whom nothing done for SAT MIC may reach.
        addTaxpayer("DIN ALT SAT", "99", "BIRLOVA");
        // Buildings: two still owned, one sold this year (still counted),
        // and soldOnly's only one sold last year.
        addBuilding(young, {{"SUPRAFD", db::Value::fromNumber(80.25)}});
        // A second building for the same taxpayer, so that the count and the sum are both tested:
        // 80.25 + 40 = 120.25.
        addBuilding(young, {{"SUPRAFD", db::Value::fromNumber(40)}});
        addBuilding(old, {{"SUPRAFD", db::Value::fromNumber(55.5)},
                          {"DATAVANZ", db::Value::fromDate(QDate(2022, 2, 1))},
                          {"DATAOUT", db::Value::fromDate(QDate(2022, 2, 3))}});
        // Owned but with no area: it passes the filter on buildings and fails the one per square
        // metre.
        addBuilding(company, {{"SUPRAFD", db::Value::fromNumber(0)}});
        addBuilding(soldOnly, {{"SUPRAFD", db::Value::fromNumber(100)},
                               {"DATAVANZ", db::Value::fromDate(QDate(2021, 6, 1))},
                               {"DATAOUT", db::Value::fromDate(QDate(2021, 6, 2))}});
    }
    // Turns the rows into sorted field names, so that expected lists do not depend on row order.
    // An unexpected id shows as "?", and a taxpayer listed twice appears twice.
    QStringList names(const QVector<FeeCandidate> &rows)
    {
        QMap<qint64, QString> byId = {{young, "young"},      {tooYoung, "tooYoung"}, {old, "old"},
                                      {tooOld, "tooOld"},    {badCode, "badCode"},   {company, "company"},
                                      {soldOnly, "soldOnly"}};
        QStringList out;
        for (const FeeCandidate &c : rows) out << byId.value(c.idgos, "?");
        out.sort();
        return out;
    }
    // The interval matches the dialog's own for the test date. It has no effect until byAge is
    // set, so a test can start from here and switch on just what it needs.
    FeeFilters defaults() const
    {
        FeeFilters f;
        f.bornFrom = QDate(1912, 3, 10);
        f.bornTo = QDate(2004, 3, 10);
        return f;
    }
    qint64 young = 0, tooYoung = 0, old = 0, tooOld = 0, badCode = 0, company = 0, soldOnly = 0;
};

// The same selection in SQLite over the same rows.
QVector<FeeCandidate> selectInSqlite(const QString &locality)
{
    // Copies the two tables into a database in memory and runs the query there, as an independent
    // answer to compare with. This function returns a value, so the fatal ASSERT macros cannot be
    // used in it; failures are recorded with EXPECT and the code goes on.
    sqlite3 *lite = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &lite), SQLITE_OK);
    const auto run = [&](const QString &sql) {
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(lite, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // SQLite allocates the message and the caller must free it; freeing null after a success
        // does nothing.
        sqlite3_free(err);
    };
    run("CREATE TABLE G (IDGOS INTEGER, SATUL TEXT, ROL TEXT, CNP TEXT, NRPERS INTEGER, TIP TEXT)");
    run("CREATE TABLE P (IDGOS INTEGER, IDCLAD INTEGER, SUPRAFD REAL, DATAVANZ TEXT)");
    // Quotes a text for SQL, doubling any apostrophe inside. It works on a copy because replace
    // changes the string in place.
    const auto lit = [](const QString &t) { return "'" + QString(t).replace("'", "''") + "'"; };
    // Rows of all villages are copied, so the condition on the locality has something to leave
    // out.
    for (const records::TaxpayerRecord &g : records::select<records::TaxpayerRecord>(core::dataFile("Gospodar.dbf")))
        run(QString("INSERT INTO G VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(g.idgos)
                .arg(lit(g.satul), lit(g.rol), lit(g.cnp))
                .arg(g.nrpers)
                .arg(lit(g.tip)));
    // Sale dates go in as yyyy-MM-dd text, which sorts in date order and so can be compared as
    // plain strings. A missing date becomes an unquoted NULL, which the IS NULL test needs.
    for (const records::BuildingRow &p : records::select<records::BuildingRow>(core::dataFile("Pag2.dbf")))
        run(QString("INSERT INTO P VALUES (%1, %2, %3, %4)")
                .arg(p.idgos)
                .arg(p.idclad)
                .arg(double(p.suprafd))
                .arg(p.datavanz.isValid() ? lit(p.datavanz.toString("yyyy-MM-dd")) : "NULL"));
    // A taxpayer without buildings still gets a row, with P's columns null, and passes the date
    // condition with a count of 0. One whose buildings were all sold too early is joined to them
    // and then loses each row in WHERE, so no group remains. The comparison is strict: a sale on 1
    // January 2022 itself is left out. The condition on SATUL also drops buildings that match no
    // taxpayer.
    const QString sql = "SELECT G.IDGOS, G.ROL, G.CNP, G.NRPERS, G.TIP, COUNT(P.IDCLAD), SUM(P.SUPRAFD) "
                        "FROM G FULL JOIN P ON G.IDGOS=P.IDGOS WHERE G.SATUL=" + lit(locality) +
                        " AND (P.DATAVANZ IS NULL OR P.DATAVANZ<'1901-01-01' OR P.DATAVANZ>'2022-01-01') "
                        "GROUP BY G.IDGOS, G.ROL, G.CNP, G.NRPERS, G.TIP ORDER BY G.IDGOS";
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(lite, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(lite);
    QVector<FeeCandidate> out;
    // The check on st skips the loop if the statement could not be prepared.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        FeeCandidate c;
        c.idgos = sqlite3_column_int64(st, 0);
        c.rol = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        c.cnp = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        c.nrpers = sqlite3_column_int64(st, 3);
        c.tip = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 4)));
        c.nrc = sqlite3_column_int64(st, 5);
        // The sum is NULL for a taxpayer without buildings, and SQLite reads that as 0.0.
        c.suprafd = Currency::fromStored(sqlite3_column_double(st, 6));
        out.append(c);
    }
    // The statement must go before the connection, since sqlite3_close refuses to close while one
    // is still open.
    sqlite3_finalize(st);
    sqlite3_close(lite);
    return out;
}

} // namespace

TEST_F(LocalityFeesTest, SelectionAgreesWithSqlite)
{
    QVector<FeeCandidate> ours = LocalityFees::candidates("SAT MIC");
    // Comparing vectors depends on order, and the SQLite rows come sorted by id.
    std::sort(ours.begin(), ours.end(), [](auto &a, auto &b) { return a.idgos < b.idgos; });
    const QVector<FeeCandidate> lite = selectInSqlite("SAT MIC");
    // Eight taxpayers exist; the one in the other village and soldOnly drop out.
    ASSERT_EQ(ours.size(), 6);
    EXPECT_EQ(ours, lite);
    // Sold before 1 January and nothing else: not listed at all.
    EXPECT_FALSE(names(ours).contains("soldOnly"));
    const auto it = std::find_if(ours.begin(), ours.end(), [&](auto &c) { return c.idgos == young; });
    EXPECT_EQ(it->nrc, 2);
    EXPECT_EQ(it->suprafd.toPlainString(), "120.25");
}

TEST_F(LocalityFeesTest, EachFilter)
{
    const QVector<FeeCandidate> all = LocalityFees::candidates("SAT MIC");
    // Each case changes the default filters and lists who must remain, in alphabetical order as
    // names() returns them. Filtering per area has no effect unless buildings are ticked too. Age
    // takes in both ends of the interval and leaves out those with no readable birth date. Male
    // means everyone not female, so the company, which has no code, is among them.
    struct Case {
        const char *name;
        std::function<void(FeeFilters &)> set;
        QStringList expected;
    };
    // clang-format off
    const Case cases[] = {
        {"none", [](FeeFilters &) {}, {"badCode", "company", "old", "tooOld", "tooYoung", "young"}},
        {"with buildings", [](FeeFilters &f) { f.withBuildings = true; }, {"company", "old", "young"}},
        {"per m2", [](FeeFilters &f) { f.withBuildings = f.perArea = true; }, {"old", "young"}},
        {"per m2 without buildings ticked", [](FeeFilters &f) { f.perArea = true; },
         {"badCode", "company", "old", "tooOld", "tooYoung", "young"}},
        {"per member", [](FeeFilters &f) { f.perMember = true; }, {"badCode", "old", "tooYoung", "young"}},
        {"no members", [](FeeFilters &f) { f.noMembers = true; }, {"company", "tooOld"}},
        {"age", [](FeeFilters &f) { f.byAge = true; }, {"old", "young"}},
        {"female", [](FeeFilters &f) { f.bySex = true; f.female = true; }, {"old", "tooYoung"}},
        {"male", [](FeeFilters &f) { f.bySex = true; }, {"badCode", "company", "tooOld", "young"}},
        {"age and female", [](FeeFilters &f) { f.byAge = f.bySex = f.female = true; }, {"old"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        // Fresh filters for each case, so that no setting carries over from the one before.
        FeeFilters f = defaults();
        c.set(f);
        EXPECT_EQ(names(LocalityFees::filtered(all, f)), c.expected) << c.name;
    }
}

TEST_F(LocalityFeesTest, DialogChecks)
{
    // The dialog is a single shared instance, so its state outlives a test; BeforeShow is called
    // again ahead of each use below.
    TFAddTaxaFixa &d = TFAddTaxaFixa::instance();
    d.BeforeShow(true, "SAT MIC");
    EXPECT_EQ(d.windowTitle(), "Adauga taxa la toti");
    EXPECT_EQ(d.Varsta0->date(), QDate(1912, 3, 10));
    EXPECT_EQ(d.Varsta1->date(), QDate(2004, 3, 10));
    // The charge per area can be chosen only after buildings are ticked, in line with the filter
    // ignoring it otherwise.
    EXPECT_FALSE(d.PeMp->isEnabled());
    d.CuCase->setChecked(true);
    EXPECT_TRUE(d.PeMp->isEnabled());
    struct Case {
        bool age;
        QDate from, to;
        bool members, none;
        const char *problem;
    };
    // The interval must run forward and end before today, 10.03.2022: the 10th is refused and the
    // 9th accepted. It is not checked when age is unticked, as the fourth case shows with reversed
    // dates. An empty problem means the dialog must accept.
    const Case cases[] = {
        {true, QDate(2000, 1, 1), QDate(1999, 1, 1), false, false, "Varsta1: Interval ales incorect!"},
        {true, QDate(2000, 1, 1), QDate(2022, 3, 10), false, false, "Varsta1: Interval ales incorect!"}, // ends today
        {true, QDate(2000, 1, 1), QDate(2022, 3, 9), false, false, ""},
        {false, QDate(2000, 1, 1), QDate(1999, 1, 1), false, false, ""},
        {false, QDate(2000, 1, 1), QDate(2001, 1, 1), true, true, "FaraMembri: Ori cu membri ori fara membri!!"},
    };
    for (const Case &c : cases) {
        d.BeforeShow(true, "SAT MIC");
        d.CuVarsta->setChecked(c.age);
        d.Varsta0->setDate(c.from);
        d.Varsta1->setDate(c.to);
        d.CuMembri->setChecked(c.members);
        d.FaraMembri->setChecked(c.none);
        // Created inside the loop, so each case starts with an empty list of problems.
        ProblemRecorder problems;
        d.MemoButClick();
        EXPECT_EQ(problems.calls().isEmpty()
                      ? QString()
                      : problems.calls()[0].control->objectName() + ": " + problems.calls()[0].text,
                  c.problem);
        // A refusal must also leave the dialog not accepted, even when the case before it was
        // accepted.
        EXPECT_EQ(d.accepted(), QString(c.problem).isEmpty());
    }
    // With false the same dialog asks for a quantity instead of an amount, and offers a list of
    // six fees.
    d.BeforeShow(false, "SAT MIC");
    EXPECT_EQ(d.Taxa->count(), 6);
    EXPECT_EQ(d.Taxa->currentText(), "Concesionari");
    EXPECT_EQ(d.Label1->text(), "cantitatea");
}

TEST_F(LocalityFeesTest, FeeLinesPerMemberFromTheRegisterWindow)
{
    exec("INSERT INTO " + path("CODCL.dbf") + " (IDCOD, GRUPA, TIP) VALUES (1, \"Taxa apa\", \"T\")");
    // A known starting value for the id counter, so the ids used can be counted at the end.
    core::Settings::SetCounterValue("SERVER", "IDDAT", "500");
    reg::installRegisterActions(core::MainActions::instance());
    TGospodarii window;
    window.setLocalities({"SAT MIC", "BIRLOVA"});
    window.Prepare();
    // Queued before the click because the click does not return until the dialog is done. The
    // timer fires once the event loop runs, and fills in and confirms the dialog from inside that
    // click.
    QTimer::singleShot(0, [] {
        TFAddTaxaFixa &d = TFAddTaxaFixa::instance();
        // Each tick is set explicitly, since the dialog is shared and its defaults are not what
        // this test is about. Members and no members may not both be ticked, or the dialog would
        // refuse.
        d.CuCase->setChecked(false);
        d.CuVarsta->setChecked(false);
        d.CuSex->setChecked(false);
        d.FaraMembri->setChecked(false);
        d.CuMembri->setChecked(true);
        d.Cant->setText("12.7");
        d.DinData->setDate(QDate(2022, 3, 1));
        d.MemoBut->click();
    });
    MessageBoxRecorder boxes(mrDa);
    window.Button2->click();
    // Stops the test here if a box is missing, because the next lines index into the list.
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].text, "\rAdaugam la toata localitatea SAT MIC taxa Taxa apa\r in valoare de 12.7 lei ?");
    EXPECT_EQ(boxes.calls()[1].text,
              "Taxa Taxa apa, in valoare de 12.7 lei\ra fost adaugata la toata localitatea SAT MIC,\r"
              "respectiv la 4 roluri.");
    const QStringList lines =
        dump("Datorii.dbf", "IDGOS, DINDATA, SATUL, GRUPA, DENUM, NR, SUMA, REST, UM, CANT, TIP, SUMA2", "", "IDGOS");
    ASSERT_EQ(lines.size(), 4);
    // 12.7 x 3 + 0.5 = 38.6 -> 38; x 2 -> 25.9 -> 25; x 1 -> 13.2 -> 13; x 4 -> 51.3 -> 51.
    const QMap<qint64, QString> amounts = {{young, "SUMA=38|REST=0|UM=pers|CANT=3"},
                                           {tooYoung, "SUMA=13|REST=0|UM=pers|CANT=1"},
                                           {old, "SUMA=25|REST=0|UM=pers|CANT=2"},
                                           {badCode, "SUMA=51|REST=0|UM=pers|CANT=4"}};
    for (const QString &l : lines) {
        // Each line starts with "IDGOS=", six characters, so what follows them in the first field
        // is the id.
        const qint64 id = l.section('|', 0, 0).mid(6).toLongLong();
        // SUMA2 must repeat SUMA: for "SUMA=38|REST=0..." the first field without its
        // five-character prefix gives 38. A line for an unexpected taxpayer finds no entry in the
        // map and so fails the comparison.
        EXPECT_EQ(
            l, QString("IDGOS=%1|DINDATA=01.03.2022|SATUL=SAT MIC|GRUPA=Taxa apa|DENUM=Taxa apa|NR=0|%2|TIP=M|SUMA2=%3")
                   .arg(id)
                   .arg(amounts.value(id))
                   .arg(amounts.value(id).section('|', 0, 0).mid(5)));
    }
    // Four lines took four ids, 500 to 504.
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDDAT"), "504");
    window.Finish();
}

TEST_F(LocalityFeesTest, AFailureLeavesNoLine)
{
    // One taxpayer's line does not fit its column: none is written, and the
    // ids go back.
    exec("UPDATE " + path("Gospodar.dbf") + " SET NRPERS=9 WHERE IDGOS=" + QString::number(badCode));
    core::Settings::SetCounterValue("SERVER", "IDDAT", "500");
    FeeFilters f = defaults();
    f.perMember = true;
    // With nine members the charge is 10,800,000, eight digits, while the next largest, for three
    // members, is 3,600,000. So just one line fails, and the others must be undone with it.
    EXPECT_ANY_THROW(LocalityFees::addFee("SAT MIC", "Taxa apa", Currency::fromLei(1200000), QDate(2022, 3, 1), f));
    EXPECT_EQ(count("Datorii.dbf"), 0);
    EXPECT_EQ(core::Settings::PeekCounterValue("SERVER", "IDDAT"), "500");
    // Repeated with a value that fits: each taxpayer charged once.
    EXPECT_EQ(LocalityFees::addFee("SAT MIC", "Taxa apa", Currency::fromLei(10), QDate(2022, 3, 1), f), 4);
    // Four in all, not more, shows that the failed attempt left nothing behind.
    EXPECT_EQ(count("Datorii.dbf"), 4);
}

TEST_F(LocalityFeesTest, FixedQuantityOfAnOtherFee)
{
    reg::installRegisterActions(core::MainActions::instance());
    TGospodarii window;
    window.setLocalities({"SAT MIC", "BIRLOVA"});
    window.Prepare();
    QTimer::singleShot(0, [] {
        TFAddTaxaFixa &d = TFAddTaxaFixa::instance();
        d.Taxa->setCurrentText("PSI");
        // The quantity is cut to its whole part, not rounded: 2.9 is stored and shown as 2.
        d.Cant->setText("2.9");
        d.MemoBut->click();
    });
    MessageBoxRecorder boxes(mrDa);
    window.Button1->click();
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].text, "Punem la toata localitatea SAT MIC la taxa PSI\r cantitatea 2 ?");
    EXPECT_EQ(boxes.calls()[1].text, "Taxa a fost stabilita la toata localitatea.");
    EXPECT_EQ(dump("Pag7.dbf", "LIN4", "IDGOS=" + QString::number(young), ""), QStringList{"LIN4=2"});
    // All seven taxpayers of the village get the quantity, including soldOnly, whom the selection
    // for a fee leaves out.
    EXPECT_EQ(count("Pag7.dbf", "LIN4=2"), 7); // not the other village's
    // This path sets a quantity and charges nothing, so no fee line may appear.
    EXPECT_EQ(count("Datorii.dbf"), 0);
    window.Finish();
}

TEST_F(LocalityFeesTest, TheProgressWindowFollowsThePhases)
{
    QStringList seen;
    FeeProgress p;
    // The callbacks write to one list, so the test checks the order of the calls as well as their
    // content.
    p.start = [&](const QString &caption, int maximum) { seen << caption + "/" + QString::number(maximum); };
    p.step = [&] { seen << "step"; };
    p.hide = [&] { seen << "hide"; };
    FeeFilters f = defaults();
    f.byAge = true;
    EXPECT_EQ(LocalityFees::addFee("SAT MIC", "Taxa apa", Currency::fromLei(5), QDate(2022, 3, 1), f, p), 2);
    // Working out ages is a phase of its own, before the lines are added. Both phases start with a
    // maximum of 0 and report no steps, and the window is hidden once, at the end.
    EXPECT_EQ(seen, QStringList({"Calculez varsta.../0", "Adaug taxa.../0", "hide"}));
    seen.clear();
    // Without the age filter that phase is skipped. All six are charged, including the two charged
    // a moment ago with the same fee and date: addFee does not skip taxpayers who already have the
    // line.
    EXPECT_EQ(LocalityFees::addFee("SAT MIC", "Taxa apa", Currency::fromLei(5), QDate(2022, 3, 1), defaults(), p), 6);
    EXPECT_EQ(seen, QStringList({"Adaug taxa.../0", "hide"}));
}
