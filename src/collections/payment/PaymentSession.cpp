// The payment window's taxpayer and its lists of amounts due.
#include "collections/payment/PaymentSession.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/TextServices.h"
#include "core/money/GrantedBonusTables.h"
#include "core/money/TaxpayerMoney.h"
#include "data/TableMaintenance.h"
#include "data/records/Chitante.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "data/records/TableScan.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include <QFile>
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/Balances.h"
#include "taxes/SummonsDetail.h"
#include "taxes/TariffsFromSettings.h"
#include <algorithm>

namespace collections {

using db::Value;

namespace {

// Holds one taxpayer's amounts due in memory. Open and SetDate cap the date and run CalcOm, which
// reads the source rows and the granted bonuses at one held moment and computes the three lists
// from them. Typed amounts live only in those lists, so every CalcOm, the one ending AddFee
// included, drops them. BonusesAsRead and TaxpayerAsRead read again and compare with what the last
// CalcOm kept. Row numbers are positions in the lists and must be valid, since they are not
// checked against the size.
Value num(qint64 v) { return Value::fromNumber(double(v)); }

bool noIncreaseOf(const records::TaxpayerRecord &t) { return t.notax.trimmed() == QLatin1String("DA"); }

bool personOf(const records::TaxpayerRecord &t) { return t.tip == QLatin1String("FIZICA"); }

// An empty result means that no row has this IDGOS; were there several, the first one read would
// count.
std::optional<records::TaxpayerRecord> readTaxpayer(qint64 idgos)
{
    const QVector<records::TaxpayerRecord> found = records::select<records::TaxpayerRecord>(
        core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"), {num(idgos)});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

} // namespace

PaymentSession::PaymentSession() = default;

PaymentSession::~PaymentSession() = default;

QDate PaymentSession::MaxDate() { return QDate(core::FiscalYear.toInt(), 12, 31); }

bool PaymentSession::Open(qint64 idgos, const QDate &date, const QString &locality)
{
    m_idgos = idgos;
    // CalcOm keeps the record it already has when the new read finds none. Without this reset,
    // opening an IDGOS not in the register would go on with the taxpayer opened before and return
    // true.
    m_taxpayer.reset();
    // With fiscal year 2024, a date of 15.01.2025 becomes 31.12.2024, while 10.03.2024 stays as it
    // is.
    m_date = std::min(date, MaxDate());
    CalcOm();
    if (!m_taxpayer) {
        // With the IDGOS cleared too, a later SetDate or CalcOm only empties the lists instead of
        // searching again for the missing taxpayer.
        m_idgos.reset();
        return false;
    }
    // The caller's locality wins over the record's village. It is set only here, so a village
    // changed later in the register does not alter the label until the next Open.
    m_locality = locality.isEmpty() ? m_taxpayer->satul : locality;
    return true;
}

void PaymentSession::SetDate(const QDate &date)
{
    m_date = std::min(date, MaxDate());
    CalcOm();
}

bool PaymentSession::NoIncrease() const { return m_taxpayer && noIncreaseOf(*m_taxpayer); }

bool PaymentSession::Person() const { return m_taxpayer && personOf(*m_taxpayer); }

// The bonus settings are read at each call, so a changed setting takes effect at the next
// computation. The two flags come from m_taxpayer and are both false when there is none.
taxes::DueContext PaymentSession::Context() const
{
    const taxes::BonusSettings bonus = taxes::BonusSettingsFromSettings();
    taxes::DueContext c;
    c.at = m_date;
    c.fiscalYear = core::FiscalYear.toInt();
    c.noIncrease = NoIncrease();
    c.person = Person();
    c.bonusForCompanies = bonus.companies;
    c.bonusUnder50 = bonus.under50;
    return c;
}

// Works in two stages: the rows are copied out of the tables while these are held, then the
// amounts are computed from the copies. Everything is emptied first, so that either early return
// leaves empty lists and not those of an earlier date or taxpayer.
void PaymentSession::CalcOm()
{
    m_ti.clear();
    m_tt.clear();
    m_td.clear();
    m_balances.clear();
    m_debts.clear();
    m_debitRows.clear();
    m_granted = {};
    if (!m_idgos) return;
    const QVector<Value> id{num(*m_idgos)};
    // The bonus tables depend on the date and must be known before the hold below, which has to
    // name every table read inside it.
    const records::GrantedBonusTables bonusTables = core::GrantedBonusTablesAt(m_date);
    {
        // One moment of the folder: another workstation's document, or its
        // cancellation, is seen whole or not at all, on the rows and on the
        // bonuses it granted alike; and the record with them, which says
        // what the rows owe (a person's bonus, the increases).
        const QString taxpayers = core::dataFile<records::TaxpayerRecord>(),
                      debits = core::dataFile<records::DebitRow>(), debts = core::dataFile<records::DebtRow>(),
                      balances = core::dataFile<records::BalanceRow>();
        // Lives to the end of this block, so each read, that of the bonuses included, must stay
        // inside it; a read moved below could see another workstation's later change.
        const records::ReadMoment held(
            {taxpayers, debits, debts, balances, bonusTables.receipts, bonusTables.balanceUndo});
        if (std::optional<records::TaxpayerRecord> now = readTaxpayer(*m_idgos)) m_taxpayer = std::move(now);
        if (!m_taxpayer) return;
        m_debitRows = records::select<records::DebitRow>(debits, QStringLiteral("IDGOS=? AND SUMAC<>0"), id);
        // Debt lines of the main tax groups are left out of the fees below. The filter also skips
        // lines that come to nothing: 100 + 50 - 150 is 0 and is not listed, 100 + 0 - 30 is 70
        // and is.
        const QStringList &main = taxes::MainTaxGroups();
        for (const records::DebtRow &d :
             records::select<records::DebtRow>(debts, QStringLiteral("IDGOS=? AND SUMA+REST-REDUC<>0"), id))
            if (!main.contains(d.grupa)) m_debts.append(d);
        // No condition on the amounts here, unlike the two reads above: a balance row that comes
        // to zero is still listed.
        m_balances = records::select<records::BalanceRow>(balances, QStringLiteral("IDGOS=?"), id);
        if (betweenRowsAndBonuses()) betweenRowsAndBonuses()();
        // Read at every computation: a document written or cancelled since,
        // in this window or at another workstation, grants or gives back a
        // bonus. Only in the bonus's season: after it no bonus is offered.
        if (!m_balances.isEmpty()) m_granted = records::readGrantedBonuses(bonusTables, m_taxpayer->idgos);
    }
    // Taken only after the record was read again, because the person and no-increase flags come
    // from it; built earlier, it would compute the new rows with the old flags.
    const taxes::DueContext ctx = Context();

    for (const records::DebitRow &d : m_debitRows) {
        taxes::DebitDue r;
        r.rec = d;
        taxes::ComputeDebitRow(r, ctx);
        m_td.append(r);
    }
    for (const records::DebtRow &d : m_debts) {
        taxes::FeeDue r;
        r.rec = d;
        taxes::ComputeFeeRow(r);
        m_tt.append(r);
    }
    for (const records::BalanceRow &b : m_balances) {
        taxes::MainTaxDue r;
        r.rec = b;
        // A bonus is granted once a year: by a document's line (REDUCERE)
        // or by a set-off of the credit, which writes no line and leaves its
        // mark in the document's snapshot.
        taxes::ComputeMainTaxRow(r, ctx, m_granted.covers(b));
        m_ti.append(r);
    }
}

// Compares the answer for each balance row and not the two sets of bonuses, so a bonus granted
// meanwhile that covers none of these rows changes nothing. With no taxpayer or no balances there
// is nothing to compare and the result is true.
bool PaymentSession::BonusesAsRead() const
{
    if (!m_taxpayer || m_balances.isEmpty()) return true;
    const records::GrantedBonuses now =
        records::readGrantedBonuses(core::GrantedBonusTablesAt(m_date), m_taxpayer->idgos);
    return std::all_of(m_balances.cbegin(), m_balances.cend(),
                       [&](const records::BalanceRow &b) { return now.covers(b) == m_granted.covers(b); });
}

bool PaymentSession::TaxpayerAsRead() const
{
    if (!m_taxpayer) return true;
    const std::optional<records::TaxpayerRecord> now = readTaxpayer(m_taxpayer->idgos);
    if (!now) return false;
    const records::TaxpayerRecord &was = *m_taxpayer;
    // Flags are compared by their meaning, so a NOTAX changed from "DA" to "DA " is no change; the
    // other fields must match exactly. A further field that the lists or documents come to use has
    // to be added here, or its change goes unnoticed.
    return personOf(*now) == personOf(was) && noIncreaseOf(*now) == noIncreaseOf(was) && now->satul == was.satul
           && now->rol == was.rol && now->numep == was.numep && now->cnp == was.cnp && now->strada == was.strada
           && now->adresa == was.adresa;
}

std::function<void()> &PaymentSession::betweenRowsAndBonuses()
{
    static std::function<void()> hook;
    return hook;
}

void PaymentSession::SetBetweenRowsAndBonuses(std::function<void()> hook) { betweenRowsAndBonuses() = std::move(hook); }

int PaymentSession::rowCount(Grid grid) const
{
    switch (grid) {
    case Grid::MainTaxes: return int(m_ti.size());
    case Grid::Fees: return int(m_tt.size());
    case Grid::Debits: return int(m_td.size());
    }
    return 0;
}

qint64 PaymentSession::total(Grid grid, int row) const
{
    switch (grid) {
    case Grid::MainTaxes: return m_ti[row].deplata;
    case Grid::Fees: return m_tt[row].deplata;
    case Grid::Debits: return m_td[row].deplata;
    }
    return 0;
}

qint64 PaymentSession::paid(Grid grid, int row) const
{
    switch (grid) {
    case Grid::MainTaxes: return m_ti[row].achitat;
    case Grid::Fees: return m_tt[row].achitat;
    case Grid::Debits: return m_td[row].achitat;
    }
    return 0;
}

// The column check comes before any assignment, so a refused amount leaves the row as it was. Fees
// take the amount as typed, whereas main taxes pass it through PostedAmount together with the
// row's total.
bool PaymentSession::SetPaid(Grid grid, int row, qint64 amount)
{
    if (!taxes::FitsColumn(amount)) return false;
    switch (grid) {
    case Grid::MainTaxes: m_ti[row].achitat = taxes::PostedAmount(amount, m_ti[row].deplata); break;
    case Grid::Fees: m_tt[row].achitat = amount; break;
    case Grid::Debits:
        // A debit whose group was blanked is taken as typed.
        m_td[row].achitat =
            m_td[row].rec.grupa.trimmed().isEmpty() ? amount : taxes::PostedAmount(amount, m_td[row].deplata);
        break;
    }
    return true;
}

// Goes through SetPaid, so the toggled amount meets the same column check and grid rules as a
// typed one; a refusal is silent here.
void PaymentSession::TogglePaid(Grid grid, int row)
{
    SetPaid(grid, row, taxes::ToggledAmount(paid(grid, row), total(grid, row)));
}

void PaymentSession::SetDebitGroup(int row, const QString &group)
{
    // Spaces are normalized before the cut to 60 characters, so surplus ones do not use up the
    // length. Only the computed row changes; m_debitRows keeps the group as read. A group blanked
    // here also makes SetPaid take later amounts as typed.
    m_td[row].rec.grupa = core::NormalizeSpaces(group).left(60);
}

void PaymentSession::SetNumber(Grid grid, int row, std::optional<qint64> nr)
{
    // Main-tax rows carry no typed number, so a call for that grid does nothing. An empty `nr`
    // clears the number.
    if (grid == Grid::Fees) m_tt[row].rec.nr = nr;
    else if (grid == Grid::Debits) m_td[row].rec.nr = nr;
}

qint64 PaymentSession::TotalDue() const
{
    qint64 t = 0;
    for (const auto &r : m_ti) t += r.deplata;
    for (const auto &r : m_tt) t += r.deplata;
    for (const auto &r : m_td) t += r.deplata;
    return t;
}

qint64 PaymentSession::SumPaidAmounts() const
{
    qint64 t = 0;
    for (const auto &r : m_ti) t += r.achitat;
    for (const auto &r : m_tt) t += r.achitat;
    for (const auto &r : m_td) t += r.achitat;
    return t;
}

qint64 PaymentSession::Arrears() const
{
    qint64 t = 0;
    // Each row is floored at zero before adding, so a credit on one tax does not hide arrears on
    // another: 100 and -40 give 100, not 60. In-year debits are not counted.
    for (const auto &r : m_ti) t += std::max<qint64>(r.ram1, 0);
    for (const auto &r : m_tt) t += std::max<qint64>(r.rest1, 0);
    return t;
}

qint64 PaymentSession::ReductionPercent(qint64 suma, qint64 rest, qint64 reduc)
{
    // A reduction alone has no base to be a percentage of.
    if (suma + rest == 0) return 0;
    // Multiplied before dividing, as whole numbers would otherwise lose the result: 50 off 200 +
    // 100 gives 5000 / 300 = 16, while 50 / 300 would already be 0.
    return reduc * 100 / (suma + rest);
}

// Needs an open taxpayer, whose IDGOS, village and roll are copied to the new line.
qint64 PaymentSession::AddFee(const QVariantMap &f)
{
    records::DebtRow d;
    core::CounterReservation taken;
    d.iddat = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDDAT"));
    d.idgos = m_taxpayer->idgos;
    d.dindata = f.value(QStringLiteral("DINDATA")).toDate();
    d.satul = m_taxpayer->satul;
    d.rol = m_taxpayer->rol;
    d.grupa = f.value(QStringLiteral("GRUPA")).toString();
    d.denum = d.grupa;
    d.docjus = f.value(QStringLiteral("DOCJUS")).toString();
    const QString nr = f.value(QStringLiteral("NR")).toString().trimmed();
    // A blank number leaves NR empty instead of storing 0.
    if (!nr.isEmpty()) d.nr = nr.toLongLong();
    d.suma = f.value(QStringLiteral("SUMA")).toLongLong();
    d.rest = f.value(QStringLiteral("REST")).toLongLong();
    d.reduc = f.value(QStringLiteral("REDUC")).toLongLong();
    d.um = QStringLiteral("buc");
    d.cant = Currency::fromLei(1);
    d.reducp = ReductionPercent(d.suma, d.rest, d.reduc);
    d.scutit = 0;
    d.tip = QStringLiteral("M");
    d.suma2 = d.suma;
    d.restini = d.rest;
    core::TaxpayerMoney(d.idgos).addDebtLine(d);
    // Kept only once the line is added; if adding throws, the reserved IDDAT is never confirmed.
    taken.commit();
    CalcOm();
    return d.iddat;
}

PaymentWindowLabels PaymentSession::Labels() const
{
    if (!m_taxpayer) return {};
    // The order must follow the fields of PaymentWindowLabels, since all are strings and a swap
    // would still compile.
    return {m_taxpayer->numep,
            m_taxpayer->cnp,
            m_taxpayer->rol,
            m_locality,
            core::FormatAddress(m_taxpayer->strada, m_taxpayer->adresa),
            m_taxpayer->tip};
}

qint64 PaymentSession::FillSummonsDetail(const QString &tablePath)
{
    if (QFile::exists(tablePath)) {
        // The engine lets go of the old table before its file is deleted, so the new one starts
        // empty at the same path.
        db::Engine::global().closeTable(tablePath);
        QFile::remove(tablePath);
    }
    data::CreateSummonsDetailTable(tablePath);
    taxes::DueContext today = Context();
    // Only the context moves to today; the rows passed with it keep the amounts computed at
    // m_date. The two dates agree when the window was moved to today beforehand.
    today.at = platform::Clock::today();
    qint64 total = 0;
    db::TQuery q;
    q.SQL.SetText("INSERT INTO " + db::quote(tablePath)
                  + " (IDGOS, GRUPA, TERMEN, RAMASITA, CURENT, ACCESORII, DOCJUS) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const taxes::SummonsDetailRow &r : taxes::SummonsDetailRows(m_ti, m_tt, today)) {
        // One query serves all the rows, so the values of the row before are dropped first; the
        // seven added next must follow the column order of the INSERT.
        q.Params.Clear();
        q.Params.Add(db::Value::fromNumber(double(m_taxpayer ? m_taxpayer->idgos : 0)));
        q.Params.Add(db::Value::fromText(r.grupa));
        // A row without a valid due date stores null in TERMEN.
        q.Params.Add(r.termen.isValid() ? db::Value::fromNumber(dates::dayNumber(r.termen)) : db::Value::null());
        for (qint64 v : {r.ramasita, r.curent, r.accesorii}) q.Params.Add(db::Value::fromNumber(double(v)));
        q.Params.Add(db::Value::fromText(r.docjus));
        q.ExecSQL();
        total += r.total();
    }
    return total;
}

} // namespace collections
