// The steps of the yearly assessment of one taxpayer.
#include "register/assessment/AssessmentRun.h"
#include "core/AppState.h"
#include "core/Computation.h"
#include "taxes/AssessmentMoney.h"
#include "taxes/AssessmentTexts.h"
#include <vector>

namespace reg {

using records::DebtRow;

namespace {

// The four main tax groups by their kind.
const QString &Buildings = core::TaxKindNames[0];
const QString &Inside = core::TaxKindNames[1];
const QString &Outside = core::TaxKindNames[2];
const QString &Vehicles = core::TaxKindNames[3];

Currency lei(qint64 n) { return Currency::fromLei(n); }

// A copy of one of the steps' texts (each kept for the whole program) that
// shares no reference count with it: taxpayers worked out on several
// threads at once put the same texts in their lines, and a shared count
// would be fought over by every core.
QString lasting(const QString &text) { return QString::fromRawData(text.constData(), text.size()); }

// The column names and line texts the steps use for every taxpayer, made
// once: pattern.arg(k) for k in [from, to], at index k - from.
QStringList numbered(const QString &pattern, int from, int to)
{
    QStringList out;
    for (int k = from; k <= to; ++k) out << pattern.arg(k);
    return out;
}

// pattern.arg(k).arg(letter) for k in [1, rows] and `letters` letters from
// 'A'; rows are numbered from 1.
std::vector<QStringList> lettered(const QString &pattern, int rows, int letters)
{
    // One entry more than rows, so that out[k] is row k and out[0] stays empty: for "L%1%2",
    // out[3][1] is "L3B".
    std::vector<QStringList> out(size_t(rows + 1));
    for (int k = 1; k <= rows; ++k)
        for (int z = 0; z < letters; ++z) out[size_t(k)] << pattern.arg(k).arg(QChar('A' + z));
    return out;
}

} // namespace

// The declaration and the tariffs are kept by reference and must outlive the run; the debt lines
// and balance rows are taken over and changed in memory.
AssessmentRun::AssessmentRun(const TaxpayerDeclaration &declaration, const taxes::AssessmentTariffs &tariffs,
                             QVector<DebtRow> debtLines, QVector<records::BalanceRow> balances, int fiscalYear)
    : m_d(declaration), m_t(tariffs), m_lines(declaration.who, fiscalYear, std::move(debtLines)),
      m_balances(declaration.who, std::move(balances)), m_year(fiscalYear)
{
}

// The steps share m_lines: fees come before fee arrears, so that an arrear meets the year's line
// already written, and ComputeBalances comes last, as it reads the finished lines and the opening
// balances. The exempted totals of land classes and vehicles only grow, so each run needs a fresh
// object.
void AssessmentRun::run()
{
    AssessLandExtravilan();
    AssessBuildings();
    AssessLandIntravilan();
    AssessVehicles();
    AssessUnregisteredVehicles();
    AssessOtherTaxes();
    AssessOpeningArrears();
    SetOpeningBalances();
    ComputeBalances();
}

// Fills the bonus of the line now open, so it is called between open and post. A company gets no
// bonus, in percent or in lei, unless the tariffs grant it to companies.
void AssessmentRun::lineBonus(Currency percent, qint64 bonus)
{
    DebtRow &r = m_lines.current();
    if (m_d.company() && !m_t.bonusCompanies) {
        r.reducp = 0;
        r.reduc = 0;
        return;
    }
    r.reducp = taxes::StoredWholeLei(percent);
    r.reduc = bonus;
}

// Opens, fills and posts one line. The exemption comes off first and the bonus is worked out on
// what is left: if 50 of 200 lei are exempted, the line gets 150 and its bonus is reckoned on 150.
void AssessmentRun::wholeLeiLine(const QString &group, const QString &text, qint64 amount, qint64 percent,
                                 Currency bonusPercent, const QString &um, Currency quantity, qint64 &exemptedTotal,
                                 bool addToTotal)
{
    m_lines.open(false, lasting(group), lasting(text));
    const qint64 exempted = taxes::ExemptedLei(lei(amount), percent);
    amount -= exempted;
    // Land classes add up into one total over several lines; buildings and yards have a single
    // line, whose exemption replaces the total.
    if (addToTotal) exemptedTotal += exempted;
    else exemptedTotal = exempted;
    m_lines.setCurrentAmount(lei(amount));
    DebtRow &r = m_lines.current();
    r.um = um;
    r.cant = quantity;
    // The exemption is already out of the amount and is kept in the caller's total, so the line
    // itself carries none.
    r.scutit = 0;
    lineBonus(bonusPercent, taxes::WholeLeiBonus(bonusPercent, amount));
    m_lines.post();
}

// Unlike wholeLeiLine it keeps the decimals of the amount: only the exempted part is whole lei.
// Each call adds to m_exVehicles, so registered and unregistered vehicles end in the same total.
void AssessmentRun::vehicleLine(const QString &text, Currency amount, const QString &um, Currency quantity)
{
    m_lines.open(false, Vehicles, lasting(text));
    const qint64 exempted = taxes::ExemptedLei(amount, m_d.who.scauto);
    m_exVehicles += exempted;
    amount -= lei(exempted);
    m_lines.setCurrentAmount(amount);
    DebtRow &r = m_lines.current();
    r.um = um;
    r.cant = quantity;
    r.scutit = 0;
    // The four-decimal bonus lands in a whole-lei column truncated, as the
    // table stores it: never above a tenth of the amount.
    lineBonus(m_t.bonusVehicles, taxes::StoredWholeLei(taxes::FourDecimalBonus(m_t.bonusVehicles, amount)));
    m_lines.post();
}

// One line for each of the 11 classes, summed over the letters A to E. Columns and tariffs count
// the classes from 1, the texts from 0.
void AssessmentRun::AssessLandExtravilan()
{
    static const std::vector<QStringList> columns = lettered(QStringLiteral("L%1%2"), 11, 5);
    for (int c = 1; c <= 11; ++c) {
        Currency area, tax;
        for (int z = 0; z < 5; ++z) {
            const Currency a = m_d.pag1.money(columns[size_t(c)][z]);
            area += a;
            tax += m_t.ec[c][z] * a;
        }
        // Rounded once, after the five products are added: five parts of 0.4 lei make 2, where
        // rounding each would give 0.
        wholeLeiLine(Outside, taxes::texts::LandOutside()[c - 1], core::RoundHalfAway(tax), m_d.who.scte,
                     m_t.bonusExtravilan, QStringLiteral("ha"), area, m_exOutside, true);
    }
}

// Each building's tax is rounded before it is added, so 10.4 and 10.4 make 20, not 21. A building
// with an issue is noted for the caller and still counts in the line's quantity.
void AssessmentRun::AssessBuildings()
{
    qint64 total = 0;
    m_buildingIssues.clear();
    for (const records::BuildingRow &b : m_d.buildings) {
        const taxes::BuildingTaxResult r = taxes::ComputeBuildingTax(m_d.who.tip, b, m_t.building);
        total += r.roundedTax();
        if (r.issue != taxes::BuildingTaxIssue::None)
            m_buildingIssues.append({b.idclad, b.idmanual, b.adresa, r.issue});
    }
    wholeLeiLine(Buildings, taxes::texts::Buildings, total, m_d.who.scclad, m_t.bonusBuildings, QStringLiteral("buc"),
                 lei(m_d.buildings.size()), m_exBuildings, false);
}

// The yards make one line from CCA to CCF, then eight land classes make a line each from AL1A to
// AL8F. All go to the same group, but yards and land have their own exemption percent and total.
void AssessmentRun::AssessLandIntravilan()
{
    static const QStringList yards{QStringLiteral("CCA"), QStringLiteral("CCB"), QStringLiteral("CCC"),
                                   QStringLiteral("CCD"), QStringLiteral("CCE"), QStringLiteral("CCF")};
    static const std::vector<QStringList> columns = lettered(QStringLiteral("AL%1%2"), 8, 6);
    Currency area, tax;
    for (int z = 0; z < 6; ++z) {
        const Currency a = m_d.pag4.money(yards[z]);
        area += a;
        // The raw amount is turned to long double before the division by Scale, so no decimals are
        // cut off; the product becomes Currency letter by letter, before the sum.
        tax += taxes::toCurrency(m_t.icc[z] * (long double)a.raw() / Currency::Scale);
    }
    wholeLeiLine(Inside, taxes::texts::Yards, core::RoundHalfAway(tax), m_d.who.sccc, m_t.bonusIntravilan,
                 QStringLiteral("mp"), area, m_exYards, false);

    for (int k = 1; k <= 8; ++k) {
        // These hide the yards' sums of the same name, so each class starts from 0.
        Currency area, tax;
        for (int n = 1; n <= 6; ++n) {
            const Currency a = m_d.pag4.money(columns[size_t(k)][n - 1]);
            area += a;
            tax += taxes::toCurrency(m_t.ia[k][n - 1] * (long double)a.raw() / Currency::Scale);
        }
        wholeLeiLine(Inside, taxes::texts::LandInside()[k - 1], core::RoundHalfAway(tax), m_d.who.scti,
                     m_t.bonusIntravilan, QStringLiteral("ha"), area, m_exInside, true);
    }
}

void AssessmentRun::AssessVehicles()
{
    // Static not only to be built once: the lines hold views of the texts passed to vehicleLine,
    // and a text made in place would leave them pointing at freed memory.
    static const QStringList p3000 = numbered(QStringLiteral("P3000%1"), 1, 4),
                             p3000Texts = numbered(QStringLiteral("Autoturisme cap.cil.peste 3000cmc (%1)"), 1, 4),
                             alte = numbered(QStringLiteral("ALTE%1"), 1, 12),
                             alteTexts = numbered(QStringLiteral("Alte autovehicule pana in 12t (%1)"), 1, 12),
                             trac = numbered(QStringLiteral("TRAC%1"), 1, 4),
                             tbuc = numbered(QStringLiteral("TBUC%1"), 1, 4),
                             tracTexts = numbered(QStringLiteral("Tractoare inmatriculate %1"), 1, 4),
                             atb = numbered(QStringLiteral("ATB%1"), 1, 4),
                             atbnr = numbered(QStringLiteral("ATBNR%1"), 1, 4),
                             atbTexts = numbered(QStringLiteral("Autobuze,autocare,microbuze %1"), 1, 4),
                             apa = numbered(QStringLiteral("APA%1"), 1, 13);
    // G1A.. and GC1A..: by number, then A or B (pneumatic suspension or not).
    static const std::vector<QStringList> g = lettered(QStringLiteral("G%1%2"), 15, 2),
                                          gc = lettered(QStringLiteral("GC%1%2"), 24, 2);
    // Index 0 is pneumatic and 1 is not, in the order of the column letters A and B, so one s
    // picks column, tariff and text together.
    auto suspensionTexts = [](const QStringList &classes) {
        std::vector<QStringList> out(size_t(classes.size() + 1));
        for (int n = 1; n <= classes.size(); ++n)
            out[size_t(n)] << classes[n - 1] + taxes::texts::Pneumatic << classes[n - 1] + taxes::texts::NotPneumatic;
        return out;
    };
    static const std::vector<QStringList> gTexts = suspensionTexts(taxes::texts::TruckClasses()),
                                          gcTexts = suspensionTexts(taxes::texts::RoadTrainClasses());
    const PageValues &p = m_d.pag5;
    for (const taxes::texts::CarClass &c : taxes::texts::CarClasses()) {
        const qint64 count = p.whole(c.column);
        // The tariff's index is the number after the first four characters of the control name: a
        // 7 there picks autoTariff[7], and a name without a number gives 0.
        const int n = c.control.mid(4).toInt();
        vehicleLine(c.text, m_t.autoTariff[n] * count, QStringLiteral("buc"), lei(count));
    }
    for (int k = 1; k <= 4; ++k) {
        const qint64 f = taxes::CapacityFractions(p.whole(p3000[k - 1]));
        vehicleLine(p3000Texts[k - 1], m_t.autoTariff[10] * f, QStringLiteral("200cmc"), lei(f));
    }
    for (int k = 1; k <= 12; ++k) {
        const qint64 f = taxes::CapacityFractions(p.whole(alte[k - 1]));
        vehicleLine(alteTexts[k - 1], m_t.autoTariff[11] * f, QStringLiteral("200cmc"), lei(f));
    }
    // Tractors and buses: a negative capacity counts as 0.
    auto byCapacity = [&](const QString &text, const QString &capCol, const QString &countCol, Currency tariff) {
        // The capacity is that of one vehicle: 3 vehicles of 2000 pay the tariff for the fractions
        // of 2000 three times and get the quantity 6000. A capacity of -5 gives the quantity 0.
        const qint64 cap = p.whole(capCol), count = p.whole(countCol);
        const qint64 f = taxes::CapacityFractions(cap, true);
        vehicleLine(text, tariff * f * count, QStringLiteral("cmc"), lei((cap < 0 ? 0 : cap) * count));
    };
    for (int k = 1; k <= 4; ++k) byCapacity(tracTexts[k - 1], trac[k - 1], tbuc[k - 1], m_t.autoTariff[13]);
    for (int k = 1; k <= 4; ++k) byCapacity(atbTexts[k - 1], atb[k - 1], atbnr[k - 1], m_t.autoTariff[12]);
    for (int s = 0; s < 2; ++s)
        for (int n = 1; n <= 15; ++n) {
            const qint64 count = p.whole(g[size_t(n)][s]);
            vehicleLine(gTexts[size_t(n)][s], m_t.g[n][s] * count, QStringLiteral("buc"), lei(count));
        }
    for (int s = 0; s < 2; ++s)
        for (int n = 1; n <= 24; ++n) {
            const qint64 count = p.whole(gc[size_t(n)][s]);
            vehicleLine(gcTexts[size_t(n)][s], m_t.gc[n][s] * count, QStringLiteral("buc"), lei(count));
        }
    for (int n = 1; n <= 13; ++n) {
        const qint64 q = p.whole(apa[n - 1]);
        if (n == 10) {
            // Charged by started thousands: 2500 gives (2500 + 999) / 1000 = 3, 1000 gives 1, and
            // 0 or less gives 0. The line's quantity stays the full q.
            const qint64 thousands = q > 0 ? (q + 999) / 1000 : 0;
            vehicleLine(taxes::texts::WaterVehicles()[n - 1], m_t.apa[n] * thousands, QStringLiteral("tdw"), lei(q));
        } else {
            vehicleLine(taxes::texts::WaterVehicles()[n - 1], m_t.apa[n] * q, QStringLiteral("buc"), lei(q));
        }
    }
}

// VN1 to VN5 and VN6 to VN10 hold a capacity each and make one line per group; VN11 holds a number
// of vehicles and makes the third line.
void AssessmentRun::AssessUnregisteredVehicles()
{
    static const QStringList vn = numbered(QStringLiteral("VN%1"), 1, 11);
    const PageValues &p = m_d.pag6;
    auto group = [&](int first, long double tariff, const QString &text) {
        Currency amount;
        qint64 count = 0;
        for (int i = first; i < first + 5; ++i) {
            const qint64 cap = p.whole(vn[i - 1]);
            if (cap > 0) ++count;
            amount += taxes::toCurrency(tariff * taxes::CapacityFractions(cap));
        }
        vehicleLine(text, amount, QStringLiteral("buc"), lei(count));
    };
    group(1, m_t.vn[1], taxes::texts::UnregisteredSmall);
    group(6, m_t.vn[2], taxes::texts::UnregisteredLarge);
    const qint64 count = p.whole(vn[10]);
    vehicleLine(taxes::texts::UnregisteredUnknown, taxes::toCurrency(m_t.vn[3] * count), QStringLiteral("buc"),
                lei(count));
}

// A fee is both the group and the text of its line, and has no exemption or bonus.
void AssessmentRun::AssessOtherTaxes()
{
    static const QStringList lines = numbered(QStringLiteral("LIN%1"), 1, 6);
    for (int n = 1; n <= 6; ++n) {
        const QString &fee = taxes::texts::Fees()[n - 1];
        const Currency quantity = m_d.pag7.money(lines[n - 1]);
        const Currency amount = m_t.alte[n] * quantity;
        m_lines.open(false, lasting(fee), lasting(fee));
        // The fee and the arrear of the same fee share the line (fee, fee,
        // "A"). Without a fee this year, a line that carries no fee (SUMA2
        // 0) is the arrear's: it stays as it is, so that a second run does
        // not re-date it to 1 January nor give it the fee's unit. A line
        // holding both a fee and an arrear keeps 1 January.
        if (m_lines.lineExisted() && core::RoundHalfAway(amount) == 0 && m_lines.current().suma2 == 0) {
            m_lines.cancel();
            continue;
        }
        m_lines.setCurrentAmount(amount);
        DebtRow &r = m_lines.current();
        r.um = QStringLiteral("buc");
        r.cant = quantity;
        r.reducp = 0;
        r.reduc = 0;
        r.scutit = 0;
        m_lines.post();
    }
}

// LIN5 to LIN11 of pag8 are the fee arrears; LIN1 to LIN4 of the same page belong to the main
// groups and are read in SetOpeningBalances.
void AssessmentRun::AssessOpeningArrears()
{
    static const QStringList lines = numbered(QStringLiteral("LIN%1"), 5, 11);
    for (int i = 0; i < 7; ++i) {
        const QString &fee = taxes::texts::FeeArrears()[i];
        const qint64 v = core::RoundHalfAway(m_d.pag8.money(lines[i]));
        m_lines.open(true, lasting(fee), lasting(fee));
        DebtRow &r = m_lines.current();
        // The rest moves by the change of the arrear, so what was paid stays paid: a rest of 80
        // from an arrear of 100, now declared as 120, becomes 80 + 120 - 100 = 100. The same
        // arrear again changes nothing. The old restini is needed here, so it is overwritten only
        // afterwards.
        r.rest = r.rest + v - r.restini;
        r.restini = v;
        // The year's line of the same fee keeps its unit and quantity.
        const bool yearLine = m_lines.lineExisted() && (r.suma2 != 0 || r.suma != 0);
        if (!yearLine) {
            r.um = QStringLiteral(" - ");
            r.cant = lei(v > 0 ? 1 : 0);
        }
        m_lines.post();
    }
}

void AssessmentRun::SetOpeningBalances()
{
    // Both are needed, the tariffs' setting and the taxpayer's own mark; then PEN is ignored and
    // the increases open at 0.
    const bool noIncreases = m_t.noLateIncreases && m_d.who.notax == QLatin1String("DA");
    // The order follows LIN1 to LIN4, SOLD1 to SOLD4 and PEN1 to PEN4, and differs from that of
    // TaxKindNames; in another order the arrears would land on the wrong group.
    const QString groups[4] = {Outside, Buildings, Inside, Vehicles};
    static const QStringList lines = numbered(QStringLiteral("LIN%1"), 1, 4),
                             sold = numbered(QStringLiteral("SOLD%1"), 1, 4),
                             pen = numbered(QStringLiteral("PEN%1"), 1, 4);
    for (int i = 0; i < 4; ++i) {
        taxes::OpeningBalance o;
        o.group = groups[i];
        o.arrears = core::RoundHalfAway(m_d.pag8.money(lines[i]));
        o.credit = core::RoundHalfAway(m_d.pag8.money(sold[i]));
        o.increases = noIncreases ? 0 : core::RoundHalfAway(m_d.pag8.money(pen[i]));
        m_balances.setOpening(o);
    }
}

void AssessmentRun::ComputeBalances()
{
    // Keyed by the group names used in the lines; the fee groups have no entry here.
    const QHash<QString, Currency> percent = {{Buildings, m_t.bonusBuildings},
                                              {Inside, m_t.bonusIntravilan},
                                              {Outside, m_t.bonusExtravilan},
                                              {Vehicles, m_t.bonusVehicles}};
    // Works from the lines posted so far, so a line written after this call would be absent from
    // the balances.
    m_balances.recompute(m_lines.rows(), percent);
}

// Filled from the totals the steps left behind, so it is meaningful after run(). IDSCUT is not set
// here: AssessmentStore::write takes it when the row is to be inserted.
records::ExemptionRow AssessmentRun::exemption() const
{
    records::ExemptionRow e;
    e.idgos = m_d.who.idgos;
    e.scclad = m_exBuildings;
    e.sccc = m_exYards;
    e.scti = m_exInside;
    e.scauto = m_exVehicles;
    e.scte = m_exOutside;
    return e;
}

} // namespace reg
