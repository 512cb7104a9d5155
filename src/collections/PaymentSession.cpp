// The payment window's taxpayer, its lists of amounts due and their work
// tables.
#include "collections/PaymentSession.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "data/TableMaintenance.h"
#include "data/records/Chitante.h"
#include "data/records/Gospodar.h"
#include "data/records/RowIO.h"
#include "platform/Clock.h"
#include "platform/Dates.h"
#include <QFile>
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/Balances.h"
#include "taxes/SummonsDetail.h"

namespace collections {

using data::ColumnDef;
using db::Value;

namespace {

// Holds one taxpayer's amounts due as three lists in memory and mirrors them in three temporary
// tables. Open loads the taxpayer and calls CalcOm, which reads the source tables, has the taxes
// functions compute each row and rewrites the work tables. SetDate and AddFee go through CalcOm as
// well, and since it builds new rows, amounts entered with SetPaid are not carried over. SetPaid,
// SetDebitGroup and SetNumber change the row in memory first and then the same row in its work
// table. Close drops the tables.
ColumnDef C(const char *n, int len) { return {QLatin1String(n), ColumnDef::Char, len, 0}; }
// Amounts take the default of 6; ids and document numbers ask for 10.
ColumnDef N(const char *n, int p = 6) { return {QLatin1String(n), ColumnDef::Decimal, p, 0}; }
ColumnDef D(const char *n) { return {QLatin1String(n), ColumnDef::Date, 0, 0}; }

const data::TableLayout &tiLayout()
{
    // The column order of this and the next two layouts must match the order of the values in
    // writeWorkTables, which pairs names() with each row by position.
    static const data::TableLayout l{"Ti", {N("IDRES", 10), C("GRUPA", 60), N("SUMA"), N("REST"), N("REDUC"),
                                           N("SCUTIRE"), N("DATOR"), N("DEPOZ"), N("MAJOR"), C("TIP", 1), N("CUR1"),
                                           N("RAM1"), N("MAJOR1"), N("RED1"), N("SCUT1"), N("DEPLATA"), N("ACHITAT")}};
    return l;
}
const data::TableLayout &ttLayout()
{
    static const data::TableLayout l{"Tt", {N("IDDAT", 10), C("GRUPA", 60), C("DENUM", 50), C("DOCJUS", 50),
                                           N("NR", 10), C("TIP", 1), N("SUMA"), D("DINDATA"), N("SUMA2"), N("RESTINI"),
                                           N("REST"), N("REDUC"), N("CUR1"), N("REST1"), N("DEPLATA"), N("ACHITAT")}};
    return l;
}
const data::TableLayout &tdLayout()
{
    static const data::TableLayout l{"Td", {N("IDDEB", 10), C("GRUPA", 60), C("DOCJUS", 50), N("NR", 10),
                                           C("CATEG", 9), C("DENUM", 50), D("DINDATA"), D("PENDATA"), N("SUMAINI"),
                                           N("SUMAC"), N("MAJOR"), N("DEPLATA"), N("ACHITAT")}};
    return l;
}

QStringList names(const data::TableLayout &l)
{
    QStringList out;
    for (const ColumnDef &c : l.columns) out << c.name;
    return out;
}

// A double holds whole numbers exactly up to 2^53, far above amounts that fit these columns.
Value num(qint64 v) { return Value::fromNumber(double(v)); }
// A missing number is stored as null, so it stays distinct from 0.
Value optNum(const std::optional<qint64> &v) { return v ? num(*v) : Value::null(); }

// Leaves an empty table with the given layout, whatever the path held before.
void recreate(const data::TableLayout &l, const QString &path)
{
    db::Engine &e = db::Engine::global();
    if (e.tableExists(path)) e.dropTable(path);
    data::createTable(l, path);
}

// Close runs this from the destructor, where an exception must not escape, so a failed drop is
// ignored and the table stays behind. An empty path means that Open never made a name.
void dropQuietly(const QString &path)
{
    if (path.isEmpty()) return;
    try {
        db::Engine &e = db::Engine::global();
        if (e.tableExists(path)) e.dropTable(path);
    } catch (...) {
    }
}

// The parameters are bound by position, so they must follow the order of the question marks in the
// statement.
void exec(const QString &sql, const QVector<Value> &params = {})
{
    db::TQuery q;
    q.SQL.SetText(sql);
    for (const Value &v : params) q.Params.Add(v);
    q.ExecSQL();
}

} // namespace

PaymentSession::PaymentSession() = default;

PaymentSession::~PaymentSession() { Close(); }

QDate PaymentSession::MaxDate() { return QDate(core::FiscalYear.toInt(), 12, 31); }

bool PaymentSession::Open(qint64 idgos, const QDate &date, const QString &locality)
{
    const QVector<records::TaxpayerRecord> found = records::select<records::TaxpayerRecord>(
        core::dataFile<records::TaxpayerRecord>(), QStringLiteral("IDGOS=?"), {num(idgos)});
    // An unknown id returns before any member is changed, so the session keeps the taxpayer it
    // had.
    if (found.isEmpty()) return false;
    m_taxpayer = found.first();
    m_locality = locality.isEmpty() ? m_taxpayer->satul : locality;
    // The date is held inside the fiscal year: with 2005 as the year, 15.01.2006 becomes
    // 31.12.2005. There is no lower limit.
    m_date = std::min(date, MaxDate());
    // Cx: the groups on which a document of this year granted a bonus.
    m_bonusGranted.clear();
    db::TQuery cx;
    cx.SQL.Add("SELECT GRUPA FROM " + db::quote(core::dataFile<records::ReceiptLine>()));
    cx.SQL.Add("WHERE DATAI>=" + db::quote("01.01." + core::FiscalYear) + " AND REDUCERE>0 AND IDGOS="
               + QString::number(idgos));
    cx.Open();
    for (cx.First(); !cx.Eof(); cx.Next()) m_bonusGranted.insert(cx.Fields(0).AsString());
    // The names are made once and kept, so opening another taxpayer reuses the same three tables.
    // After Close they are empty and the next Open makes new ones.
    if (m_tables.ti.isEmpty()) {
        m_tables.ti = core::TempFileName(QStringLiteral("IncTi"), QStringLiteral(".dbf"));
        m_tables.tt = core::TempFileName(QStringLiteral("IncTt"), QStringLiteral(".dbf"));
        m_tables.td = core::TempFileName(QStringLiteral("IncTd"), QStringLiteral(".dbf"));
    }
    // Must come last: it uses the taxpayer, the date and the bonus groups set above.
    CalcOm();
    return true;
}

void PaymentSession::SetDate(const QDate &date)
{
    m_date = std::min(date, MaxDate());
    CalcOm();
}

// Clearing the names turns writeWorkTables and updatePaidColumn into no-ops and lets the
// destructor call Close a second time. The taxpayer and the lists in memory stay.
void PaymentSession::Close()
{
    dropQuietly(m_tables.ti);
    dropQuietly(m_tables.tt);
    dropQuietly(m_tables.td);
    m_tables = {};
}

bool PaymentSession::NoIncrease() const
{
    return m_taxpayer && m_taxpayer->notax.trimmed() == QLatin1String("DA");
}

bool PaymentSession::Person() const { return m_taxpayer && m_taxpayer->tip == QLatin1String("FIZICA"); }

// Built anew on each call, so a changed setting or date counts from the next calculation on.
taxes::DueContext PaymentSession::Context() const
{
    const core::AdminSettings &s = core::AdminSettings::instance();
    taxes::DueContext c;
    c.at = m_date;
    c.fiscalYear = core::FiscalYear.toInt();
    c.noIncrease = NoIncrease();
    c.person = Person();
    c.bonusForCompanies = s.checked(QStringLiteral("BonifPJ"));
    c.bonusUnder50 = s.checked(QStringLiteral("Bonificatie50"));
    return c;
}

// Everything is cleared first, so without a taxpayer the lists end up empty and the work tables
// are left as they were.
void PaymentSession::CalcOm()
{
    m_ti.clear();
    m_tt.clear();
    m_td.clear();
    m_balances.clear();
    m_debts.clear();
    m_debitRows.clear();
    if (!m_taxpayer) return;
    const QVector<Value> id{num(m_taxpayer->idgos)};
    const taxes::DueContext ctx = Context();

    // Each row read here gives one row in m_td, so m_debitRows and m_td share their indexes.
    // Debits with nothing left to pay are not read.
    m_debitRows = records::select<records::DebitRow>(core::dataFile<records::DebitRow>(),
                                                     QStringLiteral("IDGOS=? AND SUMAC<>0"), id);
    for (const records::DebitRow &d : m_debitRows) {
        taxes::DebitDue r;
        r.iddeb = d.iddeb;
        r.grupa = d.grupa;
        r.docjus = d.docjus;
        r.nr = d.nr;
        r.categ = d.categ;
        r.denum = d.denum;
        r.dindata = d.dindata;
        r.pendata = d.pendata;
        r.sumaini = d.sumaini;
        r.sumac = d.sumac;
        taxes::ComputeDebitRow(r, ctx);
        m_td.append(r);
    }

    const QStringList &main = taxes::MainTaxGroups();
    // A debt whose reduction cancels it is left out: 100 + 20 - 120 gives 0.
    for (const records::DebtRow &d : records::select<records::DebtRow>(
             core::dataFile<records::DebtRow>(), QStringLiteral("IDGOS=? AND SUMA+REST-REDUC<>0"), id)) {
        // The main tax groups come in through the balances below; taken here as well, they would
        // count twice in TotalDue. Skipping before the append keeps m_debts and m_tt in step.
        if (main.contains(d.grupa)) continue;
        m_debts.append(d);
        taxes::FeeDue r;
        r.iddat = d.iddat;
        r.grupa = d.grupa;
        r.denum = d.denum;
        r.docjus = d.docjus;
        r.nr = d.nr;
        r.tip = d.tip;
        r.suma = d.suma;
        r.dindata = d.dindata;
        r.suma2 = d.suma2;
        r.restini = d.restini;
        r.rest = d.rest;
        r.reduc = d.reduc;
        taxes::ComputeFeeRow(r);
        m_tt.append(r);
    }

    // Unlike the other two lists, balances are read without a filter on the amount, so a row of
    // zeros appears too.
    m_balances = records::select<records::BalanceRow>(core::dataFile<records::BalanceRow>(),
                                                      QStringLiteral("IDGOS=?"), id);
    for (const records::BalanceRow &b : m_balances) {
        taxes::MainTaxDue r;
        r.idres = b.idres;
        r.grupa = b.grupa;
        r.suma = b.suma;
        r.rest = b.rest;
        r.reduc = b.reduc;
        r.scutire = b.scutire;
        r.dator = b.dator;
        r.depoz = b.depoz;
        r.major = b.major;
        r.tip = b.tip;
        // The last argument tells whether a receipt of this fiscal year already granted a
        // reduction on the group.
        taxes::ComputeMainTaxRow(r, ctx, m_bonusGranted.contains(b.grupa));
        m_ti.append(r);
    }
    writeWorkTables();
}

void PaymentSession::writeWorkTables()
{
    // Without names, before Open or after Close, the lists live in memory only.
    if (m_tables.ti.isEmpty()) return;
    db::Engine &e = db::Engine::global();
    recreate(tiLayout(), m_tables.ti);
    recreate(ttLayout(), m_tables.tt);
    recreate(tdLayout(), m_tables.td);
    QVector<QVector<Value>> rows;
    for (const taxes::MainTaxDue &r : m_ti)
        rows.append({num(r.idres), Value::fromText(r.grupa), num(r.suma), num(r.rest), num(r.reduc), num(r.scutire),
                     num(r.dator), num(r.depoz), num(r.major), Value::fromText(r.tip), num(r.cur1), num(r.ram1),
                     num(r.major1), num(r.red1), num(r.scut1), num(r.deplata), num(r.achitat)});
    // An empty list skips the append but its table already exists, so readers find it empty rather
    // than absent.
    if (!rows.isEmpty()) e.appendRows(m_tables.ti, names(tiLayout()), rows);
    // The buffer is shared by the three tables; without this the tax rows would be appended to the
    // fees table as well.
    rows.clear();
    for (const taxes::FeeDue &r : m_tt)
        rows.append({num(r.iddat), Value::fromText(r.grupa), Value::fromText(r.denum), Value::fromText(r.docjus),
                     optNum(r.nr), Value::fromText(r.tip), num(r.suma), Value::fromDate(r.dindata), num(r.suma2),
                     num(r.restini), num(r.rest), num(r.reduc), num(r.cur1), num(r.rest1), num(r.deplata),
                     num(r.achitat)});
    if (!rows.isEmpty()) e.appendRows(m_tables.tt, names(ttLayout()), rows);
    rows.clear();
    for (const taxes::DebitDue &r : m_td)
        rows.append({num(r.iddeb), Value::fromText(r.grupa), Value::fromText(r.docjus), optNum(r.nr),
                     Value::fromText(r.categ), Value::fromText(r.denum), Value::fromDate(r.dindata),
                     Value::fromDate(r.pendata), num(r.sumaini), num(r.sumac), num(r.major), num(r.deplata),
                     num(r.achitat)});
    if (!rows.isEmpty()) e.appendRows(m_tables.td, names(tdLayout()), rows);
}

int PaymentSession::rowCount(Grid grid) const
{
    switch (grid) {
    case Grid::MainTaxes: return int(m_ti.size());
    case Grid::Fees: return int(m_tt.size());
    case Grid::Debits: return int(m_td.size());
    }
    return 0;
}

// The row must lie between 0 and rowCount(grid) - 1, here and in the other methods that take one,
// because the lists are indexed directly.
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

bool PaymentSession::SetPaid(Grid grid, int row, qint64 amount)
{
    // A refused amount leaves both the list and the work table as they were.
    if (!taxes::FitsColumn(amount)) return false;
    switch (grid) {
    // Taxes and debits pass the typed amount through PostedAmount together with the row's total
    // due, while a fee takes it unchanged.
    case Grid::MainTaxes: m_ti[row].achitat = taxes::PostedAmount(amount, m_ti[row].deplata); break;
    case Grid::Fees: m_tt[row].achitat = amount; break;
    case Grid::Debits:
        // A debit whose group was blanked is taken as typed.
        m_td[row].achitat =
            m_td[row].grupa.trimmed().isEmpty() ? amount : taxes::PostedAmount(amount, m_td[row].deplata);
        break;
    }
    updatePaidColumn(grid, row);
    return true;
}

// Going through SetPaid applies the same column limit and posting rule as a typed amount, and
// updates the work table.
void PaymentSession::TogglePaid(Grid grid, int row) { SetPaid(grid, row, taxes::ToggledAmount(paid(grid, row), total(grid, row))); }

void PaymentSession::SetDebitGroup(int row, const QString &group)
{
    // 60 is the length of GRUPA in tdLayout, so the list and the table hold the same text.
    // Blanking the group also changes how SetPaid treats the row.
    m_td[row].grupa = core::NormalizeSpaces(group).left(60);
    exec("UPDATE " + db::quote(m_tables.td) + " SET GRUPA=? WHERE IDDEB=?",
         {Value::fromText(m_td[row].grupa), num(m_td[row].iddeb)});
}

void PaymentSession::SetNumber(Grid grid, int row, std::optional<qint64> nr)
{
    // Main taxes have no number column, so a call for that grid changes nothing.
    if (grid == Grid::Fees) {
        m_tt[row].nr = nr;
        exec("UPDATE " + db::quote(m_tables.tt) + " SET NR=? WHERE IDDAT=?", {optNum(nr), num(m_tt[row].iddat)});
    } else if (grid == Grid::Debits) {
        m_td[row].nr = nr;
        exec("UPDATE " + db::quote(m_tables.td) + " SET NR=? WHERE IDDEB=?", {optNum(nr), num(m_td[row].iddeb)});
    }
}

// The table row is found by its id and not by its position, so the order of rows in the table does
// not matter.
void PaymentSession::updatePaidColumn(Grid grid, int row)
{
    if (m_tables.ti.isEmpty()) return;
    switch (grid) {
    case Grid::MainTaxes:
        exec("UPDATE " + db::quote(m_tables.ti) + " SET ACHITAT=? WHERE IDRES=?",
             {num(m_ti[row].achitat), num(m_ti[row].idres)});
        break;
    case Grid::Fees:
        exec("UPDATE " + db::quote(m_tables.tt) + " SET ACHITAT=? WHERE IDDAT=?",
             {num(m_tt[row].achitat), num(m_tt[row].iddat)});
        break;
    case Grid::Debits:
        exec("UPDATE " + db::quote(m_tables.td) + " SET ACHITAT=? WHERE IDDEB=?",
             {num(m_td[row].achitat), num(m_td[row].iddeb)});
        break;
    }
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
    // Negative values are cut to 0 row by row, so a surplus on one tax does not lower the arrears
    // of another: 200 and -50 give 200, not 150. Debits are not counted.
    for (const auto &r : m_ti) t += std::max<qint64>(r.ram1, 0);
    for (const auto &r : m_tt) t += std::max<qint64>(r.rest1, 0);
    return t;
}

qint64 PaymentSession::ReductionPercent(qint64 suma, qint64 rest, qint64 reduc)
{
    // A reduction alone has no base to be a percentage of.
    if (suma + rest == 0) return 0;
    // Multiplying first keeps the integer division useful: a reduction of 25 on 200 + 100 is 2500
    // / 300 = 8, while 25 / 300 would already be 0. The fraction is dropped.
    return reduc * 100 / (suma + rest);
}

// Needs a taxpayer loaded by Open, since m_taxpayer is read without a test. Fields missing from
// the map become empty text, 0 or an invalid date.
qint64 PaymentSession::AddFee(const QVariantMap &f)
{
    records::DebtRow d;
    d.iddat = core::Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT")).trimmed().toLongLong();
    d.idgos = m_taxpayer->idgos;
    d.dindata = f.value(QStringLiteral("DINDATA")).toDate();
    d.satul = m_taxpayer->satul;
    d.rol = m_taxpayer->rol;
    d.grupa = f.value(QStringLiteral("GRUPA")).toString();
    d.denum = d.grupa;
    d.docjus = f.value(QStringLiteral("DOCJUS")).toString();
    const QString nr = f.value(QStringLiteral("NR")).toString().trimmed();
    // An empty number stays unset and reaches the work table as null.
    if (!nr.isEmpty()) d.nr = nr.toLongLong();
    d.suma = f.value(QStringLiteral("SUMA")).toLongLong();
    d.rest = f.value(QStringLiteral("REST")).toLongLong();
    d.reduc = f.value(QStringLiteral("REDUC")).toLongLong();
    d.um = QStringLiteral("buc");
    d.cant = Currency::fromLei(1);
    d.reducp = ReductionPercent(d.suma, d.rest, d.reduc);
    d.scutit = 0;
    d.tip = QStringLiteral("M");
    // SUMA2 and RESTINI start as copies of the amounts just entered.
    d.suma2 = d.suma;
    d.restini = d.rest;
    records::insert(core::dataFile<records::DebtRow>(), d);
    // Reads the debts again so that the new fee gets its computed row in m_tt, provided its group
    // is not a main tax and its amounts do not cancel out.
    CalcOm();
    return d.iddat;
}

PaymentWindowLabels PaymentSession::Labels() const
{
    if (!m_taxpayer) return {};
    // The locality is the one given to Open, which can differ from the taxpayer's own.
    return {m_taxpayer->numep, m_taxpayer->cnp, m_taxpayer->rol, m_locality,
            core::FormatAddress(m_taxpayer->strada, m_taxpayer->adresa), m_taxpayer->tip};
}

qint64 PaymentSession::FillSummonsDetail(const QString &tablePath)
{
    if (QFile::exists(tablePath)) {
        // The engine has to let go of the table before its file is removed; on Windows a file
        // still open usually cannot be deleted.
        db::Engine::global().closeTable(tablePath);
        QFile::remove(tablePath);
    }
    data::CreateSummonsDetailTable(tablePath);
    // Only this copy moves to today's date; the session's payment date stays as it is.
    taxes::DueContext today = Context();
    today.at = platform::Clock::today();
    qint64 total = 0;
    db::TQuery q;
    q.SQL.SetText("INSERT INTO " + db::quote(tablePath)
                  + " (IDGOS, GRUPA, TERMEN, RAMASITA, CURENT, ACCESORII, DOCJUS) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const taxes::SummonsDetailRow &r : taxes::SummonsDetailRows(m_ti, m_tt, today)) {
        // The statement is set once and run for each row, so the previous row's values must go
        // before seven new ones are added in the order of the column list.
        q.Params.Clear();
        q.Params.Add(db::Value::fromNumber(double(m_taxpayer ? m_taxpayer->idgos : 0)));
        q.Params.Add(db::Value::fromText(r.grupa));
        // The term is stored as a day number, and a row without a valid date gets null.
        q.Params.Add(r.termen.isValid() ? db::Value::fromNumber(dates::dayNumber(r.termen)) : db::Value::null());
        for (qint64 v : {r.ramasita, r.curent, r.accesorii}) q.Params.Add(db::Value::fromNumber(double(v)));
        q.Params.Add(db::Value::fromText(r.docjus));
        q.ExecSQL();
        total += r.total();
    }
    // The sum of the rows written; with no rows it is 0 and the table is left empty.
    return total;
}

} // namespace collections
