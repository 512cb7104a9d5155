// The sample town, entered through the stores the windows use.
#include "SampleTown.h"
#include "collections/cashregister/CashRegister.h"
#include "collections/payment/CollectionOperation.h"
#include "collections/payment/PaymentSession.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/ClassificationCodes.h"
#include "core/Localities.h"
#include "core/Session.h"
#include "core/SettingsTable.h"
#include "core/StartupService.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "register/assessment/BulkAssessment.h"
#include "register/buildings/BuildingStore.h"
#include "register/pages/DeclarationStore.h"
#include "register/taxpayers/TaxpayerStore.h"
#include "register/vehicles/VehicleFileStore.h"
#include <random>
#include <stdexcept>

namespace sampletown {
namespace {

// Builds the town in one pass, with a seeded generator choosing names, sizes and dates. Town::make
// runs the steps in the order they depend on each other: clock and start-up, settings and
// villages, taxpayers with their property, the assessment, the payments and the deposit.
// addTaxpayer leaves the ids that collectTheDay goes through, and m_made gathers the counts and
// the collected sum that depositTheDay compares with the cash register. A refusal by a declaration
// or building check, a failed assessment or a failed receipt is thrown as a runtime_error and ends
// the run.
struct Village {
    const char *name;
    const char *zone;
    const char *rank;
    QStringList streets;
};

// Streets as the clerk types them in the register window: the name alone,
// since receipts and documents print "str." before it.
const Village Villages[] = {
    {"BIRLOVA", "A", "IV", {"Principala", "Morii", "Şcolii", "Bisericii", "Ţarinei"}},
    {"VALEA MARE", "B", "V", {"Izvorului", "Livezii", "Pădurii"}},
};

// The budget accounts of the twelve receivable groups, for natural and for
// legal persons, as the clerk types them in "Coduri clasificare": without
// them the confirmation of a payment refuses every line.
struct Accounts {
    const char *group, *persons, *companies;
};
// The group is the key: setUpTheTownHall compares it letter for letter with the receivable's
// grupa, and a name that matches nothing is passed over in silence. The accounts cannot serve as a
// key, since several groups share the same pair.
const Accounts BudgetAccounts[] = {
    {"Impozit pe cladiri", "21.07.01.01", "21.07.01.02"},
    {"Impozit pe teren intravilan", "21.07.02.01", "21.07.02.02"},
    {"Impozit pe teren extravilan", "21.07.02.03", "21.07.02.03"},
    {"Impozit pe mijloace de transport", "21.16.02.02.01", "21.16.02.02.02"},
    {"Salubritate", "21.36.02.06", "21.36.02.06"},
    {"Concesionari", "21.30.02.05.30", "21.30.02.05.30"},
    {"Iluminat", "21.36.02.06", "21.36.02.06"},
    {"PSI", "21.36.02.06", "21.36.02.06"},
    {"Paza", "21.36.02.06", "21.36.02.06"},
    {"Taxa pe pasune", "21.36.02.06", "21.36.02.06"},
    {"Vehicule lente", "21.16.02.50", "21.16.02.50"},
    {"Vehicule neinmatriculate", "21.16.02.50", "21.16.02.50"},
};

// addTaxpayer draws from these lists with their lengths written as numbers (18 surnames, 8 first
// names for either sex, 5 companies), so a list that grows or shrinks needs its number changed
// there too.
const char *const Surnames[] = {"POPESCU",  "IONESCU", "ŞTEFĂNESCU", "ŢÂRLEA", "BUCUR", "NEAGU",
                                "PĂUN",     "MUREŞAN", "STOICA",     "DRAGOŞ", "RADU",  "CONSTANTIN",
                                "MOLDOVAN", "ŢURCANU", "VLAD",       "OPREA",  "LUPU",  "ENACHE"};
const char *const Men[] = {"ION", "VASILE", "GHEORGHE", "NICOLAE", "ŞTEFAN", "MIHAI", "CONSTANTIN", "DUMITRU"};
const char *const Women[] = {"MARIA", "ELENA", "IOANA", "ANA", "FLORICA", "GEORGETA", "ŢICA", "DOINA"};
const char *const Companies[] = {"SC AGROTRANS SRL", "SC MORARIT BIRLOVA SRL", "SC CONSTRUCT VALEA SRL",
                                 "SC LEGUME ŞI FRUCTE SRL", "SC TRANSPORT ŢIBLEŞ SRL"};
// Read through QLatin1String, unlike the name lists above, so the entries must stay free of
// multi-byte letters. addVehicle picks among 6.
const char *const Makes[] = {"DACIA", "VOLKSWAGEN", "OPEL", "RENAULT", "FORD", "SKODA"};

// A personal code that passes the program's check: sex and century, birth
// date, county 08, a serial and the control digit.
QString personalCode(bool man, const QDate &born, int serial)
{
    // The first digits 1 and 2 belong to births from 1900 to 1999, which is the range addTaxpayer
    // draws from. A man born on 10.02.1960 with serial 12 gives 160021008012; the weighted sum is
    // 147, 147 % 11 is 4, and the code is 1600210080124.
    QString c = QStringLiteral("%1%2%3").arg(man ? 1 : 2).arg(born.toString("yyMMdd")).arg(QStringLiteral("08"));
    // Three digits at all times: serial 7 becomes 007, and serial 1007 gives 007 again.
    c += QStringLiteral("%1").arg(serial % 1000, 3, 10, QLatin1Char('0'));
    static const int w[] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (c[i].unicode() - '0') * w[i];
    // A remainder of 10 does not fit one digit and is written as 1.
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    return c + QString::number(check);
}

// A fiscal code of the company register with its control digit.
QString fiscalCode(int number)
{
    // The padding only lines the digits up with the nine weights; the code returned has no leading
    // zeros. For 4384117 the padded form is 004384117, the sum is 76, 760 % 11 is 1, and the
    // result is 43841171.
    const QString d = QString::number(number).rightJustified(9, QLatin1Char('0'));
    static const int w[] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += (d[i].unicode() - '0') * w[i];
    // The last % 10 turns a remainder of 10 into the control digit 0.
    return QString::number(number) + QString::number(sum * 10 % 11 % 10);
}

// An empty optional means that the store accepted the input. Otherwise the text in what is put
// before the store's message, so that the error tells which kind of entry was refused.
void require(const std::optional<reg::InputProblem> &problem, const char *what)
{
    if (problem) throw std::runtime_error(std::string(what) + ": " + problem->message.toStdString());
}

// Meant for one call of make: m_ids and m_made only grow. The steps share m_rng, so one more or
// one fewer draw anywhere changes everything drawn after it for the same seed.
class Town {
public:
    explicit Town(const Size &size) : m_size(size), m_rng(size.seed) {}

    Made make()
    {
        startAsTheProgramDoes();
        setUpTheTownHall();
        for (int i = 0; i < m_size.taxpayers; ++i) addTaxpayer(i);
        assessTheYear();
        collectTheDay();
        depositTheDay();
        // The tables are closed before the start-up service finishes. An exception in an earlier
        // step skips both calls and goes to the caller of makeTown.
        db::Engine::global().closeAll();
        m_startup.finish();
        return m_made;
    }

private:
    // Gives 0 to n - 1; n must be above 0. The plain remainder is used with the engine, whose
    // sequence for a seed is fixed by the C++ standard, while the standard library's distributions
    // may differ between implementations.
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    // chance(0) is never true and chance(100) always is; either way one number is drawn.
    bool chance(int percent) { return pick(100) < percent; }

    void startAsTheProgramDoes()
    {
        // Set before the start-up runs, so that it already works on the town's day.
        platform::Clock::setToday(Day);
        m_startup.run(); // folders, tables, settings table, templates
        // A reference to the session's own record, so the values are set in the session itself.
        // depositTheDay reads Name back as the cashier.
        core::TUserRecord &u = core::Session::CurrentUser();
        u.Name = QStringLiteral("ADMIN");
        u.IdCard = QStringLiteral("BV 123456");
        u.Rank = core::RankAdmin;
    }

    void setUpTheTownHall()
    {
        core::AdminSettings &s = core::AdminSettings::instance();
        s.setText("PrimariaLab", "COMUNA BIRLOVA");
        s.setText("LocalitateaLab", "BIRLOVA");
        s.setText("CUILab", fiscalCode(4384117));
        s.setText("JudetulLab", "BRASOV");
        s.setText("PrimarLab", "ION POPESCU");
        s.setText("ContabilLab", "MARIA STOICA");
        // The same zone and rank as the first entry of Villages, where the town hall stands.
        s.setText("ComboBox2", "A");
        s.setText("ComboBox3", "IV");
        // The columns of land inside the villages, one per village, with
        // their tariffs (yards lei/mp, arable lei/ha), and the tax of a car
        // of 1401 to 1600 cmc: the design values leave them at 0. A car's
        // class holds the tax of one car: 8 lei per 200 cmc or fraction,
        // and every car of the class has 8 fractions, so 64 lei.
        s.setText("TIZ1", "A");
        s.setText("TIR1", "IV");
        s.setText("TIZ2", "B");
        s.setText("TIR2", "V");
        // The endings follow the zone letter just as addLand builds its column names: zone A uses
        // ICCA and IA11, zone B uses ICCB and IA12. A village in a further zone needs its own
        // tariffs here.
        s.setText("ICCA", "0.0947");
        s.setText("ICCB", "0.0758");
        s.setText("IA11", "28");
        s.setText("IA12", "21");
        s.setText("AUTO2", "64");
        // The receipt shown as PDF rather than sent to a printer, which a
        // machine to try the program on seldom has.
        s.setChecked("FormatPDF", true);
        core::SettingsTable::SaveSettings(s);
        for (const Village &v : Villages)
            core::Localities::add({0, QString::fromUtf8(v.name), QLatin1String(v.zone), QLatin1String(v.rank)});
        // The accounts, changed on the default groups the start made.
        for (const records::Receivable &r : records::select<records::Receivable>(core::dataFile<records::Receivable>()))
            for (const Accounts &a : BudgetAccounts)
                if (r.grupa == QLatin1String(a.group))
                    core::ClassificationCodes::Change(r.idcod, QLatin1String(a.persons), QLatin1String(a.companies));
    }

    void addTaxpayer(int i)
    {
        // Every third taxpayer (i = 2, 5, 8) lives in the second village, and i = 7, 47, 87 and so
        // on are companies. Both follow from i and not from a draw, so the shares are the same for
        // any seed: 300 taxpayers hold 8 companies.
        const Village &v = Villages[i % 3 == 2 ? 1 : 0];
        const bool company = i % 40 == 7;
        const bool man = chance(55);
        records::TaxpayerRecord t;
        t.satul = QString::fromUtf8(v.name);
        t.rol = reg::TaxpayerStore::ProposedRol();
        t.strada = v.streets[pick(int(v.streets.size()))];
        t.adresa = QStringLiteral("nr. %1").arg(1 + pick(180));
        if (company) {
            t.tip = QStringLiteral("JURIDICA");
            // The five names come round again at i = 207, where i / 40 is 5. From there a number
            // keeps them apart: 207 / 200 + 1 gives "SC AGROTRANS SRL 2", and i = 407 gives 3.
            t.numep = QString::fromUtf8(Companies[(i / 40) % 5]);
            if (i / 40 >= 5) t.numep += QStringLiteral(" %1").arg(i / 200 + 1);
            t.cnp = fiscalCode(14000000 + i * 37);
            t.nrpers = 0;
        } else {
            t.numep = QString::fromUtf8(Surnames[pick(18)]) + QLatin1Char(' ')
                      + QString::fromUtf8(man ? Men[pick(8)] : Women[pick(8)]);
            // Days stop at 28 so that the date exists in any month.
            t.cnp = personalCode(man, QDate(1940 + pick(60), 1 + pick(12), 1 + pick(28)), i);
            t.nrpers = 1 + pick(5);
        }
        // The id the store returns ties the building, land, vehicle and payment to this taxpayer,
        // so Add comes before them.
        const qint64 id = reg::TaxpayerStore::Add(t);
        m_ids << id;
        ++m_made.taxpayers;
        addBuilding(id, v, company);
        addLand(id, v, company);
        if (!company && chance(35)) addVehicle(id, i);
    }

    void addBuilding(qint64 id, const Village &v, bool company)
    {
        // A company always gets a building and draws nothing here, because the && stops at its
        // first half. About 15 in 100 persons get none.
        if (!company && !chance(85)) return;
        const QString zone = QLatin1String(v.zone);
        const int rank = reg::RankIndex(QLatin1String(v.rank));
        reg::BuildingForm f;
        f.prepare(!company, zone, rank, Day, Day.year());
        const int built = 1955 + pick(60);
        if (company) {
            f.tipC1 = 1; // non-residential, valued
            // From 150000 to 895000 in steps of 5000.
            f.valoareN4 = 150000 + 5000 * pick(150);
            f.dataEval4 = QDate(2019 + pick(3), 1 + pick(12), 1);
        } else {
            f.pf[0].zona = zone;
            f.pf[0].rang = rank;
            f.pf[0].suprafd = 45 + pick(140);
            f.pf[0].anul = built;
            f.pf[0].codmat = pick(2);
        }
        // A person's building is dated in the year it was built, 1955 to 2014, and a company's
        // from 2005 to 2019, so neither date falls after Day.
        f.dataDob = f.dataIn = QDate(company ? 2005 + pick(15) : built, 1 + pick(12), 1);
        require(f.check(Day, Day.year(), zone, rank), "building");
        reg::BuildingStore::add(f, id, zone, rank);
        ++m_made.buildings;
    }

    void addLand(qint64 id, const Village &v, bool company)
    {
        const QChar column = QLatin1Char(v.zone[0]);
        // Currency is used here as a fixed-point number and not as money: the yard is 250 to 1700
        // square metres, to be multiplied by the tariff per mp.
        reg::PageAmounts inside{{QStringLiteral("ICC") + column, Currency::fromLei(250 + 50 * pick(30))}};
        if (!company && chance(40))
            inside[QStringLiteral("IA1") + QString::number(column.unicode() - 'A' + 1)] =
                Currency::fromRaw(Currency::Scale / 100 * (5 + pick(60))); // arable, 0.05 to 0.64 ha
        require(reg::DeclarationStore::check(3, inside), "land inside");
        reg::DeclarationStore::store(3, id, inside);
        // The land inside the village is already stored at this point. Companies, and about 40 in
        // 100 persons, have nothing outside it.
        if (company || !chance(60)) return;
        const reg::PageAmounts outside{
            {QStringLiteral("EC1Z") + column, Currency::fromRaw(Currency::Scale / 10 * (3 + pick(40)))}}; // arable ha
        require(reg::DeclarationStore::check(1, outside), "land outside");
        reg::DeclarationStore::store(1, id, outside);
    }

    void addVehicle(qint64 id, int i)
    {
        // A car of 1401 to 1600 cmc on the vehicles page, with its file.
        const reg::PageAmounts cars{{QStringLiteral("AUTO2"), Currency::fromLei(1)}};
        require(reg::DeclarationStore::check(4, cars), "vehicles");
        reg::DeclarationStore::store(4, id, cars);
        records::VehicleFileRow f;
        f.idgos = id;
        f.nrdos = QString::number(i + 1);
        f.tipauto = records::vehicles::Types().first();
        f.marca = QLatin1String(Makes[pick(6)]);
        f.combus = records::vehicles::Fuels().value(chance(50) ? 1 : 4);
        f.anulf = 2000 + pick(21);
        // 1401 to 1599 cmc, inside the class of the AUTO2 column declared above, so the file and
        // the page describe the same car.
        f.capacit = 1401 + pick(199);
        f.serie = QStringLiteral("BV%1ABC").arg(10 + pick(90));
        // The first of a month in the year after manufacture, thus 2001 to 2021 and before Day.
        f.dataIn = f.dataDob = dates::dayNumber(QDate(int(f.anulf) + 1, 1 + pick(12), 1));
        reg::VehicleFileStore::add(f);
        ++m_made.vehicles;
    }

    void assessTheYear()
    {
        QStringList villages;
        for (const Village &v : Villages) villages << QString::fromUtf8(v.name);
        // Runs after every taxpayer is entered and before the payments, which need the tax rows it
        // makes.
        const reg::BulkReport r = reg::BulkAssessment().run(villages);
        if (!r.error.isEmpty()) throw std::runtime_error("assessment: " + r.error.toStdString());
        m_made.assessed = r.assessed;
    }

    // About one taxpayer in four pays part of its first tax: a receipt per payer.
    void collectTheDay()
    {
        for (qint64 id : m_ids) {
            if (!chance(30)) continue;
            collections::PaymentSession s;
            if (!s.Open(id, Day) || s.rowCount(collections::Grid::MainTaxes) == 0) continue;
            const qint64 total = s.total(collections::Grid::MainTaxes, 0);
            // Below 4 lei there is no payment, so the half paid is at least 2. The division drops
            // the odd leu: a total of 65 pays 32.
            if (total < 4) continue;
            const qint64 amount = total / 2;
            // An amount the session does not take just skips this taxpayer, while a refusal by
            // Prepare or Write from here on stops the run.
            if (!s.SetPaid(collections::Grid::MainTaxes, 0, amount)) continue;
            collections::CollectionOperation op(s);
            const QString refusal = op.Prepare();
            if (!refusal.isEmpty()) throw std::runtime_error("collection: " + refusal.toStdString());
            collections::WrittenDocument w;
            if (op.Write({QStringLiteral("CHITANTA"), 0, Day, s.AOm()->numep}, w)
                != collections::CollectionOperation::Outcome::Written)
                throw std::runtime_error("collection: the rows changed under it");
            // Complete needs the document that Write filled in. The receipt is counted after it,
            // so m_made.collected holds finished receipts alone.
            op.Complete(w, {});
            ++m_made.receipts;
            m_made.collected += amount;
        }
    }

    // The cashier takes the day's money to the treasury.
    void depositTheDay()
    {
        collections::CashRegister reg;
        reg.Open();
        const QString cashier = core::Session::CurrentUser().Name;
        // Cross-checks two separate paths: the sum added up here while collecting and the total
        // the cash register shows for the same day and cashier. With no receipts both are expected
        // to be 0, and a deposit of 0 is entered.
        if (reg.day(Day, cashier).totalIn != m_made.collected)
            throw std::runtime_error("cash register: the day's receipts differ from the collections");
        reg.add({Day, 1, QStringLiteral("DEPUNERE NUMERAR LA TREZORERIE"), true, m_made.collected}, cashier);
        reg.Close();
    }

    Size m_size;
    std::mt19937 m_rng;
    core::StartupService m_startup;
    QVector<qint64> m_ids;
    Made m_made;
};

} // namespace

Made makeTown(const Size &size) { return Town(size).make(); }

} // namespace sampletown
