// The yearly assessment of a whole town: 20,000 taxpayers in 20 localities
// with land, yards, buildings, cars, fees and arrears. The first run writes
// every debt line and balance; the second finds them all unchanged. Peaks
// are counted from the start of each run.
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/exec/Executor.h"
#include "register/assessment/BulkAssessment.h"
#include "register/assessment/PaymentAddition.h"
#include "support/BenchSupport.h"
#include "support/records/MoneyFixturePass.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

constexpr int kTaxpayers = 20000;
// buildTown puts taxpayer i in locality i % kLocalities, so each locality gets exactly 20000 / 20
// = 1000 taxpayers. BM_AssessTownBesideACashier relies on this split twice, for its batch size and
// for picking an id of the next locality, so the two constants must keep dividing evenly.
constexpr int kLocalities = 20;

using Row = QHash<QString, db::Value>;

// Appends rows to a table in one write batch, in blocks of one write each.
class Appender {
public:
    // Opens the write batch at once and leaves it open until the destructor commits it, so the
    // eight appenders of buildTown hold eight batches open side by side.
    explicit Appender(const QString &file) : m_table(db::Engine::global().writableTable(core::dataFile(file)))
    {
        m_table->beginWrite();
    }
    ~Appender()
    {
        // The rows left below a full block must go in before the commit, or they would be lost.
        // The list may be empty: a table given exactly 20,000 rows was already flushed by the last
        // add().
        m_table->appendAll(m_rows);
        m_table->commitWrite();
    }
    void add(const Row &row)
    {
        // Builds the record in the table's own field order. Keys are looked up in upper case, so a
        // key in lower case is never found. A field the row doesn't name gets a default db::Value,
        // and a key that matches no field is dropped without notice.
        QVector<db::Value> v(m_table->fields().size());
        for (int i = 0; i < v.size(); ++i) v[i] = row.value(m_table->fields()[i].name.toUpper());
        m_rows.append(v);
        // Keeps at most one block of rows in memory. The buildings come to about 22,000 rows, so
        // they take one full block here and the rest in the destructor.
        if (m_rows.size() >= 20000) {
            m_table->appendAll(m_rows);
            m_rows.clear();
        }
    }
private:
    std::shared_ptr<db::DbfTable> m_table;
    QVector<QVector<db::Value>> m_rows;
};

db::Value n(double v) { return db::Value::fromNumber(v); }
db::Value t(const QString &s) { return db::Value::fromText(s); }
db::Value d(int y, int m, int dd) { return db::Value::fromDate(QDate(y, m, dd)); }

// Fills the tables and settings of the town and returns its locality names. It must run after
// town() has set the environment, and once only, since it appends rows without looking for earlier
// ones.
QStringList buildTown()
{
    core::initFolders();
    // The tables have to exist before the appenders below ask the engine for them.
    for (const data::TableLayout &l : data::dataFolderTables()) data::createIfMissing(core::folders().data, l.fileName);
    QStringList localities;
    // Pads the number to two digits, giving SAT01 to SAT20.
    for (int i = 0; i < kLocalities; ++i) localities << QStringLiteral("SAT%1").arg(i + 1, 2, 10, QChar('0'));
    // The fixed seed gives the same town on each run, which keeps results comparable. Braced lists
    // are evaluated from left to right, so the order of the draws is fixed too; adding, removing
    // or moving a draw changes the values drawn after it.
    std::mt19937 rnd(2022);
    // Uses up one draw per call: chance(10) is true for the remainders 0 to 9.
    auto chance = [&](int percent) { return int(rnd() % 100) < percent; };
    // The batches are committed only when these objects are destroyed on return from buildTown, in
    // reverse order: p2 first, gos last. Nothing inside the function can count on the rows being
    // committed.
    Appender gos("Gospodar.dbf"), p1("Pag1.dbf"), p4("Pag4.dbf"), p5("Pag5.dbf"), p6("Pag6.dbf"), p7("Pag7.dbf"),
        p8("Pag8.dbf"), p2("Pag2.dbf");
    // Runs on through the whole town and is not reset per taxpayer, so IDCLAD is unique across
    // owners.
    int clad = 1;
    for (int i = 1; i <= kTaxpayers; ++i) {
        const bool company = chance(10);
        // Taxpayer 1 falls in SAT02 and taxpayer 20 in SAT01, because the remainder is used
        // directly as the index.
        const QString loc = localities[i % kLocalities];
        gos.add({{"IDGOS", n(i)},
                 {"SATUL", t(loc)},
                 {"ROL", t(chance(2) ? QString() : QString::number(i))},
                 {"NUMEP", t(QStringLiteral("CONTRIBUABIL %1").arg(i))},
                 {"CNP", t("1800101123456")},
                 {"TIP", t(company ? "JURIDICA" : "FIZICA")},
                 {"SCCLAD", n(chance(3) ? 50 : 0)},
                 {"SCCC", n(0)},
                 {"SCTI", n(0)},
                 {"SCAUTO", n(chance(3) ? 100 : 0)},
                 {"SCTE", n(0)},
                 {"NOTAX", t("NU")}});
        // The division gives steps of 0.0001: L1A lies between 0 and 1.9999, L2B between 0 and
        // 0.4999.
        p1.add({{"IDGOS", n(i)}, {"L1A", n((rnd() % 20000) / 10000.0)}, {"L2B", n((rnd() % 5000) / 10000.0)}});
        p4.add({{"IDGOS", n(i)}, {"CCA", n(200 + rnd() % 800)}, {"AL1A", n((rnd() % 3000) / 10000.0)}});
        // Only the fields drawn are put in the row; Appender::add gives the others the default
        // value. The draw for G1A is taken for companies alone, as && stops before chance(30) for
        // the rest.
        Row cars{{"IDGOS", n(i)}};
        if (chance(40)) cars.insert("AUTO2", n(1));
        if (chance(10)) cars.insert("AUTO4", n(1));
        if (company && chance(30)) cars.insert("G1A", n(1 + rnd() % 3));
        p5.add(cars);
        p6.add({{"IDGOS", n(i)}});
        p7.add({{"IDGOS", n(i)}, {"LIN2", n(1)}, {"LIN3", n(1 + rnd() % 5)}});
        Row opening{{"IDGOS", n(i)}};
        if (chance(10)) opening.insert("LIN9", n(rnd() % 100));
        if (chance(10)) opening.insert("LIN2", n(rnd() % 300));
        p8.add(opening);
        const int buildings = company ? 2 : 1;
        // A company gets a non-residential building first and a residential one second; an
        // individual gets a single building, non-residential in about 10 % of cases. clad advances
        // together with b.
        for (int b = 0; b < buildings; ++b, ++clad) {
            const bool nonres = company ? b == 0 : chance(10);
            // TIPC becomes M in about 1 % of cases whatever nonres says, so an M building may
            // still carry a VALOAREN. A company's first building has VALOAREN from 50000 to
            // 149999, its second has VALOAREJR 80000 instead. An individual's building has SUPRAFD
            // from 40 to 199 and ANUL from 1920 to 2019.
            p2.add({{"IDGOS", n(i)},
                    {"IDCLAD", n(clad)},
                    {"IDMANUAL", n(clad)},
                    {"TIPC", t(chance(1) ? "M"
                               : nonres  ? "N"
                                         : "R")},
                    {"ACTAGR", t("NU")},
                    {"DATAEVAL", company ? d(2020, 5, 1) : d(2000, 1, 1)},
                    {"VALOAREN", n(nonres ? 50000 + rnd() % 100000 : 0)},
                    {"DESTINATIE", n(1)},
                    {"APT8", t("NU")},
                    {"ZONA", t(QString(QChar(char16_t('A' + rnd() % 4))))},
                    {"RANG", n(rnd() % 6)},
                    {"SUPRAFD", n(company ? 0 : 40 + rnd() % 160)},
                    {"ANUL", n(company ? 1500 : 1920 + rnd() % 100)},
                    {"CODMAT", n(rnd() % 2)},
                    {"CUUTIL", t(chance(50) ? "DA" : "NU")},
                    {"VALOAREJR", n(company && !nonres ? 80000 : 0)},
                    {"DATADOB", d(2010, 1, 1)},
                    {"DATAIN", d(2010, 1, 1)},
                    {"DATAVANZ", d(1900, 1, 1)},
                    {"DATAOUT", d(1900, 1, 1)}});
        }
    }
    // AUTO2, AUTO4 and G1A are also the names of Pag5 fields drawn above, so setting and field
    // have to be renamed together.
    core::AdminSettings &s = core::AdminSettings::instance();
    s.setText("ICCA", "0.35");
    s.setText("IA11", "850");
    s.setText("AUTO2", "75");
    s.setText("AUTO4", "120");
    s.setText("G1A", "150");
    s.setText("Alte2", "12.5");
    s.setText("Alte3", "8");
    return localities;
}

struct Town {
    QString folder;
    QStringList localities;
};

// Makes the town on the first call and hands out the same one afterwards. The cases therefore
// share one folder, and each finds what the earlier ones wrote.
Town &town()
{
    static Town tw = [] {
        Town x;
        x.folder = bench::scratchFolder("assessment");
        // Both variables must be set before buildTown, whose first step is to initialise the
        // folders. XDG_CONFIG_HOME moves the per-user configuration into the scratch folder, away
        // from the real one.
        qputenv("BIRLOVA_HOME", x.folder.toUtf8());
        qputenv("XDG_CONFIG_HOME", (x.folder + "/config").toUtf8());
        x.localities = buildTown();
        return x;
    }();
    return tw;
}

// Body of both the first and the second run. Nothing here tells them apart: the difference comes
// from the order of registration and the single iteration of each. If a filter selects the second
// case alone, it is the one that writes the lines.
void runTown(benchmark::State &state)
{
    Town &tw = town();
    reg::BulkReport report;
    // Comes after town(), so that making the town doesn't count in the peak even when this is the
    // first call.
    bench::resetPeakMemory();
    for (auto _ : state) report = reg::BulkAssessment().run(tw.localities);
    state.counters["taxpayers"] = report.assessed + report.refused;
    // The library divides the count by the wall-clock time, as the cases are registered with
    // UseRealTime. The count is that of one run, which fits the single iteration.
    state.counters["taxpayers_per_s"] =
        benchmark::Counter(double(report.assessed + report.refused), benchmark::Counter::kIsRate);
    state.counters["refused"] = report.refused;
    state.counters["buildings_taxed_0"] = double(report.buildings.size());
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

// The first run creates every line; the second finds them unchanged.
void BM_AssessTownFirstRun(benchmark::State &state) { runTown(state); }
void BM_AssessTownSecondRun(benchmark::State &state) { runTown(state); }
// The same run as the register window starts it: the progress window is
// shown over an active window and follows every taxpayer. Run under a
// display (xvfb-run -a, QT_QPA_PLATFORM=xcb) to count its painting.
void BM_AssessTownFromTheWindow(benchmark::State &state)
{
    Town &tw = town();
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QApplication::setActiveWindow(&owner);
    // Lets the pending show and activation events through before the timing starts.
    QApplication::processEvents();
    std::optional<reg::BulkReport> report;
    for (auto _ : state) report = reg::PaymentAddition::AddAllPlata(tw.localities, false, true);
    // An empty result is reported as 0 taxpayers.
    state.counters["taxpayers"] = report ? report->assessed + report->refused : 0;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

// The second run again beside a cashier who collects from a taxpayer of
// the next locality at the start of each (a locality is a batch here): every
// batch finds the tables changed elsewhere and compares the rows of the
// taxpayers not yet written with the town read.
void BM_AssessTownBesideACashier(benchmark::State &state)
{
    Town &tw = town();
    const QString cars = QStringLiteral("Impozit pe mijloace de transport");
    reg::BulkReport report;
    int paid = 0;
    bench::resetPeakMemory();
    for (auto _ : state) {
        reg::BulkAssessment bulk;
        // Gives 1000 taxpayers to a batch, the size of one locality.
        bulk.setBatchSize(kTaxpayers / kLocalities);
        report = bulk.run(tw.localities, [&](const QString &text, int position, int) {
            // The locality's name is taken from the tenth character of the progress text on; if it
            // isn't in the list, indexOf gives -1, next becomes 0 and no payment is made. The last
            // locality has no successor and is left out too. For SAT03 the index is 2 and next is
            // 3, so the id is 200 + 3 = 203, and 203 % 20 = 3 is SAT04.
            const int next = int(tw.localities.indexOf(text.mid(9))) + 1;
            if (position != 0 || next <= 0 || next >= kLocalities) return;
            // Another workstation's payment, written as a test's fixture is.
            const testsupport::MoneyFixtureScope fixture;
            // An engine of its own, apart from db::Engine::global(), stands for the other
            // workstation.
            db::Engine other;
            other.begin();
            // Both tables are locked before the first statement, so the receipt and the balance
            // change under one hold of the locks and are committed together.
            other.lockTablesForWrite({core::dataFile("Chitante.dbf"), core::dataFile("SoldCalc.dbf")});
            // Locality k (from 0) holds the ids equal to k modulo 20.
            const QString id = QString::number(kLocalities * 10 + next);
            db::execute(other, "INSERT INTO \"" + core::dataFile("Chitante.dbf") + "\" (IDGOS, GRUPA, CURENT) VALUES ("
                                   + id + ", '" + cars + "', 1)");
            // Takes off the same amount, 1, that the receipt above records, so that balance and
            // receipts stay in step.
            db::execute(other, "UPDATE \"" + core::dataFile("SoldCalc.dbf") + "\" SET REST=REST-1 WHERE IDGOS=" + id
                                   + " AND GRUPA='" + cars + "'");
            other.commit();
            ++paid;
        });
    }
    state.counters["taxpayers"] = report.assessed + report.refused;
    state.counters["taxpayers_per_s"] =
        benchmark::Counter(double(report.assessed + report.refused), benchmark::Counter::kIsRate);
    state.counters["payments"] = paid;
    state.counters["peak_KiB"] = double(bench::peakMemoryKiB());
}

// The order of these lines matters, and so does the single iteration: a second pass of the first
// case would already find its lines written.
BENCHMARK(BM_AssessTownFirstRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AssessTownSecondRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AssessTownFromTheWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_AssessTownBesideACashier)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Kept in a variable because constData() points into it, and the text must outlive the call
    // below.
    const QByteArray what = QByteArray::number(kTaxpayers) + " taxpayers' town written";
    return bench::runWithApplication(argc, argv, what.constData(), [] { town(); });
}
