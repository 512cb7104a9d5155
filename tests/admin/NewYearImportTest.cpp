// The new-year initialisation over two data folders: a previous year with
// balances, fees, fines, debits and sold buildings carried into an empty
// new folder, the purchase and sale statements, and a failing step that
// puts the new folder back.
#include "admin/NewYearAction.h"
#include "admin/NewYearImport.h"
#include "admin/TImportExec.h"
#include "admin/TImportSelect.h"
#include "core/AppState.h"
#include "core/MainActions.h"
#include "core/ui/Errori.h"
#include "data/TableMaintenance.h"
#include "data/records/Datorii.h"
#include "data/records/Gospodar.h"
#include "data/records/Pag8.h"
#include "data/records/RowIO.h"
#include "data/records/SoldCalc.h"
#include "platform/ProfileFile.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/storage/indexes/IndexCache.h"
#include "support/DbfFiles.h"
#include "support/Files.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "support/datafolder/MoneyRows.h"
#include "support/records/MoneyFixturePass.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <thread>
#include <gtest/gtest.h>

using admin::NewYearImport;
using testsupport::countRows;
using testsupport::exec;

namespace {

const QString Cladiri = "Impozit pe cladiri";
const QString Extravilan = "Impozit pe teren extravilan";

records::DebitRow debit(qint64 idgos, const QString &categ, const QString &fisier,
                        QList<std::pair<QString, QString>> pairs, const QString &grupa = {}, qint64 sumac = 0,
                        QDate pendata = {})
{
    records::DebitRow d;
    d.idgos = idgos;
    d.categ = categ;
    d.fisier = fisier;
    d.grupa = grupa;
    d.sumac = d.sumaini = sumac;
    d.pendata = pendata;
    for (int i = 0; i < pairs.size(); ++i) {
        d.camp[size_t(i)] = pairs[i].first;
        d.val[size_t(i)] = pairs[i].second;
    }
    return d;
}

struct Years : ::testing::Test {
    testsupport::ScratchHome home;
    QString oldData = home.file("Old/Data"), newData = home.file("Data");
    admin::NewYearFolders folders{oldData, newData, home.path()};

    void SetUp() override
    {
        QDir().mkpath(oldData);
        QDir().mkpath(newData);
        for (const data::TableLayout &l : data::dataFolderTables()) {
            data::createTable(l, oldData + "/" + l.fileName);
            data::createTable(l, newData + "/" + l.fileName);
        }
        testsupport::writeFile(oldData + "/Birlova.set", "[SERVER]\r\nIDDAT=500\r\n");
        testsupport::writeFile(oldData + "/Somatie.rtf", "{\\rtf1 somatie}");
    }
    QString oldFile(const QString &t) const { return oldData + "/" + t; }
    QString newFile(const QString &t) const { return newData + "/" + t; }

    void taxpayer(qint64 id, const QString &rol, const QString &notax, bool pages = true)
    {
        records::TaxpayerRecord t;
        t.idgos = id;
        t.satul = "Deleni";
        t.rol = rol;
        t.numep = "Contribuabil " + rol;
        t.notax = notax;
        records::insert(oldFile("Gospodar.dbf"), t);
        if (!pages) return;
        exec(QString("INSERT INTO %1 (IDGOS, L1A) VALUES (%2, 10)").arg(db::quote(oldFile("Pag1.dbf"))).arg(id));
        exec(QString("INSERT INTO %1 (IDGOS, LIN1, PEN1, SOLD2) VALUES (%2, 99, 9, 9)")
                 .arg(db::quote(oldFile("Pag8.dbf")))
                 .arg(id));
    }
    void balance(qint64 id, const QString &grupa, qint64 suma, qint64 rest, qint64 dator = 0)
    {
        testsupport::appendRow<records::BalanceRow>(
            oldFile("SoldCalc.dbf"), id, grupa,
            {{"IDRES", id * 10 + grupa.size()}, {"SUMA", suma}, {"REST", rest}, {"DATOR", dator}});
    }
    void line(qint64 id, const QString &grupa, qint64 suma, qint64 rest)
    {
        testsupport::appendRow<records::DebtRow>(oldFile("Datorii.dbf"), id, grupa,
                                                 {{"IDDAT", id * 100 + grupa.size()},
                                                  {"DENUM", grupa},
                                                  {"DOCJUS", "PV 12"},
                                                  {"DINDATA", QDate(2021, 5, 4)},
                                                  {"SUMA", suma},
                                                  {"SUMA2", suma},
                                                  {"REST", rest},
                                                  {"RESTINI", rest},
                                                  {"TIP", "M"}});
    }
    records::CarriedBalanceRow pag8(qint64 id) const
    {
        const auto rows = records::select<records::CarriedBalanceRow>(newFile("Pag8.dbf"), QString("IDGOS=%1").arg(id));
        EXPECT_EQ(rows.size(), 1) << id;
        return rows.value(0);
    }
    double pag1(qint64 id) const
    {
        db::TQuery q;
        q.SQL.Add("SELECT L1A FROM " + db::quote(newFile("Pag1.dbf")) + QString(" WHERE IDGOS=%1").arg(id));
        q.Open();
        return q.FieldByName("L1A").AsFloat();
    }

    // Three taxpayers of 2021: 1 owes building tax, a fee, a fine and a
    // purchase; 2 is without increases and sold land; 3 has arrears and
    // no balances row.
    void previousYear()
    {
        taxpayer(1, "1", "NU");
        taxpayer(2, "2", "DA");
        taxpayer(3, "3", "NU", false);
        balance(1, Cladiri, 120, 20);
        balance(2, Cladiri, 40, 40);
        balance(3, Extravilan, 0, 0, 100);
        line(1, "Iluminat", 30, 20);
        line(1, "Amenzi", 0, 100);
        line(1, Cladiri, 120, 20); // the assessed tax, carried through SoldCalc
        records::insert(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"),
                        debit(1, "Cumparare", "PAG1", {{"L1A", "2,5"}}, Extravilan, 50, QDate(2021, 10, 31)));
        records::insert(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"),
                        debit(2, "Vanzare", "PAG1", {{"L1A", "2,5"}}, Extravilan, -10, QDate(2021, 6, 1)));
        records::insert(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"), debit(1, "Cumparare", "PAG2", {}));
        records::insert(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"),
                        debit(2, "Cumparare", "PAG1", {{"L9Z", "3"}}));
        records::insert(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"),
                        debit(3, "Vanzare", "PAG9", {{"L1A", "1"}}));
        exec("INSERT INTO " + db::quote(oldFile("Pag2.dbf"))
             + " (IDGOS, IDCLAD, DATAOUT) VALUES (1, 1, \"15.06.2021\")");
        exec("INSERT INTO " + db::quote(oldFile("Pag2.dbf")) + " (IDGOS, IDCLAD) VALUES (1, 2)");
    }
};

TEST(NewYearStatements, PurchaseAndSale)
{
    const QString page = db::quote(QDir("/n").filePath("PAG1.dbf"));
    struct {
        const char *why;
        records::DebitRow row;
        QString sql;
    } cases[] = {
        {"a purchase with a decimal comma", debit(4, "Cumparare", "PAG1", {{"L1A", "2,5"}}),
         "UPDATE " + page + "\nSET \nL1A=L1A+2.5\nWHERE IDGOS=4"},
        {"the same as a sale", debit(4, "Vanzare", "PAG1", {{"L1A", "2,5"}}),
         "UPDATE " + page + "\nSET \nL1A=L1A-2.5\nWHERE IDGOS=4"},
        {"a first pair of 0: one assignment without a comma",
         debit(4, "CUMPARARE", "PAG1", {{"L1A", "0"}, {"L2B", "3"}}),
         "UPDATE " + page + "\nSET \nL2B=L2B+3\nWHERE IDGOS=4"},
        {"two quantities and an inventory number left out",
         debit(4, "Cumparare", "PAG1", {{"INV1", "77"}, {"L1A", "1"}, {"L2B", " 3.25 "}}),
         "UPDATE " + page + "\nSET \nL1A=L1A+1\n, L2B=L2B+3.25\nWHERE IDGOS=4"},
        {"a text is set, quoted once", debit(4, "Cumparare", "PAG1", {{"OBS", "lot \"A\""}}),
         "UPDATE " + page + "\nSET \nOBS=\"lot \"\"A\"\"\"\nWHERE IDGOS=4"},
        {"a buildings row has no pairs", debit(4, "Cumparare", "PAG2", {}), ""},
        {"every pair empty", debit(4, "Vanzare", "PAG1", {{"L1A", " "}, {"", ""}}), ""},
    };
    for (const auto &c : cases) EXPECT_EQ(NewYearImport::purchaseSaleStatement(c.row, "/n"), c.sql) << c.why;
}

TEST_F(Years, WholePreviousYearCarriedOver)
{
    previousYear();
    // The engine already holds the new, empty register open, with a stored
    // index made from it.
    EXPECT_EQ(countRows(newFile("Gospodar.dbf")), 0);
    const QString index = db::IndexCache::pathFor(newFile("Gospodar.dbf"), "IDGOS");
    testsupport::writeFile(index, "an index of the empty register");
    NewYearImport run(folders, 2022);
    const admin::NewYearOutcome out = run.run({true, true});
    ASSERT_TRUE(out.completed) << out.error.toStdString();

    EXPECT_EQ(countRows(newFile("Gospodar.dbf")), 3);
    EXPECT_FALSE(QFile::exists(index));
    EXPECT_TRUE(QFile::exists(newFile("Somatie.rtf")));
    // The previous year is locked, in its own folder and in the copy.
    EXPECT_EQ(platform::ProfileFile(oldFile("Birlova.set")).value("SERVER", "ADMINBLOCAT2021"), "DA");
    EXPECT_EQ(platform::ProfileFile(newFile("Birlova.set")).value("SERVER", "ADMINBLOCAT2021"), "DA");
    // Purchases and sales on the copied page; the refused one is listed.
    EXPECT_DOUBLE_EQ(pag1(1), 12.5);
    EXPECT_DOUBLE_EQ(pag1(2), 7.5);
    // Both refused statements are listed, not only the last.
    EXPECT_EQ(out.failedStatements, 2);
    EXPECT_EQ(out.logPath, home.file("BirlovaLog.txt"));
    EXPECT_TRUE(testsupport::readFile(out.logPath).contains("L9Z=L9Z+3"));
    EXPECT_TRUE(testsupport::readFile(out.logPath).contains("L1A=L1A-1"));
    // The sold building is gone, the other stays.
    EXPECT_EQ(testsupport::column(newFile("Pag2.dbf"), "IDCLAD"), QStringList{"2"});

    // 1: LIN2 20 + 1 (20 x 3 %), LIN1 50 + 1 (50 x 2 %), Iluminat 50 in LIN8.
    records::CarriedBalanceRow r = pag8(1);
    EXPECT_EQ(r.lin[1], 20);
    EXPECT_EQ(r.pen[1], 1);
    EXPECT_EQ(r.lin[0], 50);
    EXPECT_EQ(r.pen[0], 1);
    EXPECT_EQ(r.lin[7], 50);
    EXPECT_EQ(r.sold[1], 0);
    // 2: no increase on 40; the sale of 10 lei becomes a credit.
    r = pag8(2);
    EXPECT_EQ(r.lin[1], 40);
    EXPECT_EQ(r.pen[1], 0);
    EXPECT_EQ(r.lin[0], 0);
    EXPECT_EQ(r.pen[0], 0);
    EXPECT_EQ(r.sold[0], 10);
    // 3 had no balances row: it gets one with 100 lei and 12 % of them.
    r = pag8(3);
    EXPECT_EQ(r.lin[0], 100);
    EXPECT_EQ(r.pen[0], 12);

    // The fine becomes a debt line of the new year, numbered from the copied counter.
    const auto debts = records::select<records::DebtRow>(newFile("Datorii.dbf"));
    ASSERT_EQ(debts.size(), 1);
    EXPECT_EQ(debts[0].iddat, 500);
    EXPECT_EQ(debts[0].grupa, "Amenzi");
    EXPECT_EQ(debts[0].rest, 100);
    EXPECT_EQ(debts[0].restini, 100);
    EXPECT_EQ(debts[0].suma, 0);
    EXPECT_EQ(debts[0].tip, "M");
    EXPECT_EQ(debts[0].um, "buc");
    EXPECT_EQ(debts[0].satul, "Deleni");
    EXPECT_EQ(debts[0].rol, "1");
    EXPECT_EQ(debts[0].dindata, QDate(2021, 5, 4));
    EXPECT_EQ(platform::ProfileFile(newFile("Birlova.set")).value("SERVER", "IDDAT"), "501");
}

TEST_F(Years, WithoutBalancesPag8StaysAsCopied)
{
    previousYear();
    const admin::NewYearOutcome out = NewYearImport(folders, 2022).run({false, false});
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(pag8(1).lin[0], 99);
    EXPECT_EQ(pag8(1).sold[1], 9);
    EXPECT_EQ(countRows(newFile("Datorii.dbf")), 0);
}

// A credit beside recorded increases, carried by the new-year
// initialisation: the credit left after the tax and the arrears pays the
// increases first, so the new year opens (LIN2 - SOLD2 + PEN2) with what the
// row owed at 31.12.2021, worked by hand: a credit of 50 beside 20 of
// increases opens as a credit of 30; 50 beside 70 as 20 of increases; a tax
// of 40 unpaid with a credit of 50 and 20 of increases as 10 of increases
// (the credit pays the tax first at the year's end, so nothing bears a new
// increase).
TEST_F(Years, ACreditBesideIncreasesIsCarriedNet)
{
    const struct {
        qint64 suma, rest, depoz, major;
        qint64 lin, pen, sold;
    } cases[] = {{0, 0, 50, 20, 0, 0, 30}, {0, 0, 50, 70, 0, 20, 0}, {40, 40, 50, 20, 0, 10, 0}};
    qint64 id = 0;
    for (const auto &c : cases) {
        ++id;
        taxpayer(id, QString::number(id), "NU", false);
        testsupport::appendRow<records::BalanceRow>(
            oldFile("SoldCalc.dbf"), id, Cladiri,
            {{"IDRES", id}, {"SUMA", c.suma}, {"REST", c.rest}, {"DEPOZ", c.depoz}, {"MAJOR", c.major}});
    }
    ASSERT_TRUE(NewYearImport(folders, 2022).run({true, false}).completed);
    id = 0;
    for (const auto &c : cases) {
        const records::CarriedBalanceRow r = pag8(++id);
        EXPECT_EQ(r.lin[1], c.lin) << id;
        EXPECT_EQ(r.pen[1], c.pen) << id;
        EXPECT_EQ(r.sold[1], c.sold) << id;
    }
}

TEST_F(Years, WithoutFeesNoDebtLine)
{
    previousYear();
    ASSERT_TRUE(NewYearImport(folders, 2022).run({true, false}).completed);
    EXPECT_EQ(pag8(1).lin[7], 0);
    EXPECT_EQ(pag8(1).lin[1], 20);
    EXPECT_EQ(countRows(newFile("Datorii.dbf")), 0);
}

TEST_F(Years, FailingStepPutsTheNewFolderBack)
{
    previousYear();
    const QByteArray emptyRegister = testsupport::readFile(newFile("Gospodar.dbf"));
    testsupport::writeFile(oldFile("SoldCalc.dbf"), "not a table");
    const admin::NewYearOutcome out = NewYearImport(folders, 2022).run({true, true});
    EXPECT_FALSE(out.completed);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(testsupport::readFile(newFile("Gospodar.dbf")), emptyRegister);
    EXPECT_EQ(countRows(newFile("Gospodar.dbf")), 0);
    EXPECT_EQ(countRows(newFile("Pag1.dbf")), 0);
    EXPECT_FALSE(QFile::exists(newFile("Birlova.set")));
    EXPECT_FALSE(QFile::exists(newFile("Somatie.rtf")));
    // The scratch copy is gone.
    EXPECT_TRUE(QDir(home.file("Temp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace

// The windows: the choice dialog, then the action the login runs.

namespace {

// Presses a button of the next modal dialog once it shows.
void pressWhenShown(const char *button, std::function<void(QWidget *)> look = {})
{
    QTimer::singleShot(0, [=] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_TRUE(w);
        if (look) look(w);
        w->findChild<QPushButton *>(button)->click();
    });
}

TEST(TImportSelect, ChoiceAndCancel)
{
    admin::TImportSelect dialog(2022);
    pressWhenShown("MemoBut", [](QWidget *w) {
        EXPECT_EQ(w->findChild<QLabel *>("TitlulL")->text(), "Alegeti datele de preluat din 2021");
        auto *m = w->findChild<QCheckBox *>("MatricolaOk");
        EXPECT_TRUE(m->isChecked());
        EXPECT_FALSE(m->isEnabled());
        w->findChild<QCheckBox *>("TaxeOk")->setChecked(false);
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(dialog.choice().balances);
    EXPECT_FALSE(dialog.choice().fees);
    pressWhenShown("Button1");
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(Years, LoginActionConfirmsOnlyACompletedRun)
{
    previousYear();
    const core::Folders saved = core::folders();
    core::folders().data = newData;
    core::folders().program = home.path();
    MessageBoxRecorder boxes;
    core::MainActionContext c;
    c.argument = oldData;
    pressWhenShown("MemoBut");
    admin::ImportPreviousYear(c);
    EXPECT_TRUE(c.confirmed);
    EXPECT_EQ(countRows(newFile("Gospodar.dbf")), 3);
    // Two purchases and sales were refused: the user is told how many and where.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.last().heading, "Import date 2021");
    EXPECT_EQ(boxes.last().text, "\r2 operatii de cumparare sau vanzare nu au putut fi aplicate.\rSunt listate in "
                                     + home.file("BirlovaLog.txt"));

    // A failing run: its message, and the login is not told to end.
    for (const QString t : {"Gospodar.dbf", "Pag1.dbf", "Pag8.dbf"}) {
        db::Engine::global().closeTable(newFile(t));
        QFile::remove(newFile(t));
        data::createTable(*data::layout(t), newFile(t));
    }
    testsupport::writeFile(oldFile("Debit.dbf"), "damaged");
    core::MainActionContext again;
    again.argument = oldData;
    pressWhenShown("MemoBut");
    admin::ImportPreviousYear(again);
    EXPECT_FALSE(again.confirmed);
    EXPECT_TRUE(boxes.last().text.startsWith("\rInitializarea nu s-a putut face si a fost anulata:\r"));
    EXPECT_EQ(countRows(newFile("Gospodar.dbf")), 0);
    core::folders() = saved;
}

// As the login runs it: the progress window shows from the start, Escape
// does not hide it, and its events are handled while the carry-over's
// transaction is open. A tick of a zero timer takes a pump period, so that
// every point where the run hands back pumps.
TEST_F(Years, WindowAnswersDuringTheRun)
{
    previousYear();
    admin::TImportExec window(folders, 2022);
    int ticks = 0, hidden = 0, insideTransaction = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) QTest::keyClick(&window, Qt::Key_Escape);
        if (!window.isVisible()) ++hidden;
        // A journal stands beside a table until its transaction ends.
        if (!testsupport::journalsLeft(newData).isEmpty()) ++insideTransaction;
        std::this_thread::sleep_for(platform::WaitPump::Period);
    });
    timer.start(0);
    const admin::NewYearOutcome out = window.FacImport({true, true});
    timer.stop();
    ASSERT_TRUE(out.completed) << out.error.toStdString();
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_GT(insideTransaction, 0);
    EXPECT_EQ(pag8(1).lin[1], 20); // the run itself as before
}

} // namespace

// A random previous year carried over and compared with a python3
// recomputation of the carry-over written apart from this code.

namespace {

// The new Pag8.dbf rows and debt lines in the python script's format.
QStringList carriedRows(const QString &newData, const QString &oldData)
{
    QStringList out;
    QMap<qint64, records::CarriedBalanceRow> pag8;
    for (const records::CarriedBalanceRow &r : records::select<records::CarriedBalanceRow>(newData + "/Pag8.dbf"))
        if (!pag8.contains(r.idgos)) pag8.insert(r.idgos, r);
    QSet<qint64> ids;
    for (const records::TaxpayerRecord &t : records::select<records::TaxpayerRecord>(oldData + "/Gospodar.dbf"))
        ids.insert(t.idgos);
    QList<qint64> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    for (qint64 id : sorted) {
        const records::CarriedBalanceRow r = pag8.value(id);
        QStringList v{"P8", QString::number(id)};
        for (qint64 x : r.lin) v << QString::number(x);
        for (qint64 x : r.pen) v << QString::number(x);
        for (qint64 x : r.sold) v << QString::number(x);
        out << v.join('|');
    }
    QStringList debts;
    for (const records::DebtRow &d : records::select<records::DebtRow>(newData + "/Datorii.dbf"))
        debts << QString("DEBT|%1|%2|%3").arg(d.idgos).arg(d.grupa).arg(d.rest);
    debts.sort();
    return out + debts;
}

TEST_F(Years, CarryOverAgainstPython)
{
    QRandomGenerator rnd(2021);
    const QStringList main = {"Impozit pe teren extravilan", "Impozit pe cladiri", "Impozit pe teren intravilan",
                              "Impozit pe mijloace de transport"};
    const QStringList other = {"Iluminat", "Salubritate", "Paza", "PSI", "Vehicule lente", "Amenzi", "Taxa zgomot"};
    auto pick = [&](int n) { return int(rnd.bounded(n)); };
    QVector<records::TaxpayerRecord> people;
    QVector<records::BalanceRow> balances;
    QVector<records::DebtRow> debts;
    QVector<records::DebitRow> debits;
    int idres = 1, iddat = 1, iddeb = 1;
    for (int i = 1; i <= 300; ++i) {
        records::TaxpayerRecord t;
        t.idgos = i;
        t.satul = i % 3 ? "Deleni" : "Valea";
        t.rol = QString::number(i);
        t.notax = pick(10) ? "NU" : "DA";
        people << t;
        if (pick(10))
            exec(QString("INSERT INTO %1 (IDGOS, LIN3) VALUES (%2, 7)").arg(db::quote(oldFile("Pag8.dbf"))).arg(i));
        for (int k = 0; k < 4; ++k) {
            if (!pick(4)) continue;
            records::BalanceRow b;
            b.idres = idres++;
            b.idgos = i;
            b.grupa = main[k];
            b.suma = pick(3) ? pick(400) : 0;
            b.rest = b.suma ? pick(int(b.suma) + 1) : 0;
            b.dator = pick(3) ? 0 : pick(600);
            b.depoz = pick(5) ? 0 : pick(200);
            b.major = pick(4) ? 0 : pick(80);
            b.scutire = pick(15) ? 0 : pick(100);
            balances << b;
            if (!pick(20)) balances << b; // a group written twice
        }
        for (int k = 0; k < pick(3); ++k) {
            records::DebtRow d;
            d.iddat = iddat++;
            d.idgos = i;
            d.grupa = d.denum = pick(5) ? other[pick(other.size())] : main[pick(4)];
            d.dindata = QDate(2021, 1 + pick(12), 1);
            d.suma = pick(3) ? pick(300) : 0;
            d.rest = pick(300);
            d.reduc = pick(4) ? 0 : pick(30);
            d.tip = "M";
            debts << d;
        }
        if (!pick(4)) {
            records::DebitRow d;
            d.iddeb = iddeb++;
            d.idgos = i;
            d.grupa = pick(6) ? main[pick(4)] : "Alte taxe";
            d.categ = pick(3) ? "Cumparare" : "Vanzare";
            d.sumac = d.categ == "Vanzare" ? -pick(200) : pick(500);
            d.pendata = pick(8) ? QDate(2019 + pick(3), 1 + pick(12), 1 + pick(28)) : QDate();
            d.fisier = "PAG2";
            debits << d;
        }
    }
    records::append(oldFile("Gospodar.dbf"), people);
    records::append(testsupport::MoneyFixturePass::pass(), oldFile("SoldCalc.dbf"), balances);
    records::append(testsupport::MoneyFixturePass::pass(), oldFile("Datorii.dbf"), debts);
    records::append(testsupport::MoneyFixturePass::pass(), oldFile("Debit.dbf"), debits);

    ASSERT_TRUE(NewYearImport(folders, 2022).run({true, true}).completed);
    const auto py = testsupport::run(testsupport::python3(),
                                     {testsupport::sourcePath("tests/admin/data/carry_over.py"), oldData, "2021"});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    const QStringList theirs = QString::fromUtf8(py.out).split('\n', Qt::SkipEmptyParts);
    const QStringList ours = carriedRows(newData, oldData);
    EXPECT_EQ(ours.size(), theirs.size());
    int shown = 0;
    for (int i = 0; i < std::min(ours.size(), theirs.size()) && shown < 5; ++i)
        if (ours[i] != theirs[i]) {
            ADD_FAILURE() << "ours   " << ours[i].toStdString() << "\ntheirs " << theirs[i].toStdString();
            ++shown;
        }
}

} // namespace
