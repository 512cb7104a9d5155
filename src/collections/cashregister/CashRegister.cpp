// The cash register's working table, its days and its manual rows.
#include "collections/cashregister/CashRegister.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/Session.h"
#include "data/TableMaintenance.h"
#include "data/records/Chitante.h"
#include "data/records/RowIO.h"
#include "platform/ProgramFolder.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QDir>
#include <cmath>

namespace collections {

namespace {

// Keeps the register in two tables: the data folder's manual rows and a working table that Open
// rebuilds from receipts and those rows. The day query reads the working table, so Open must come
// first. Changes to manual rows go to the data folder in any case, and to the working table while
// m_open is set. The free functions decide whether a selected row may be changed and give the text
// of a refusal.
void exec(const QString &sql, const QVector<db::Value> &params = {})
{
    db::TQuery q;
    q.SQL.SetText(sql);
    for (const db::Value &v : params) q.Params.Add(v);
    q.ExecSQL();
}

bool allCollectors(const QString &c) { return c.isEmpty() || c == AllCollectors; }

// Sums come back from the engine as floating point; rounding to nearest avoids losing a leu when
// 150 arrives as 149.9999.
qint64 lei(double v) { return qint64(std::llround(v)); }

} // namespace

// The tests run in order of precedence: rank first, then a missing row, then an automatic one. The
// null check must come before isManual, which reads the row.
Refusal changeRefusal(int rank, bool dayHasRows, const RegisterLine *selected)
{
    if (rank >= 2) return Refusal::Rank;
    if (!dayHasRows || !selected) return Refusal::NoRow;
    if (!isManual(*selected)) return Refusal::Automatic;
    return Refusal::None;
}

QString refusalText(Refusal r, bool deleting)
{
    switch (r) {
    case Refusal::Rank: return QStringLiteral("Nu aveti ce cauta aici!");
    case Refusal::NoRow:
        return deleting ? QStringLiteral("Nu aveti ce sterge!") : QStringLiteral("Nu aveti ce modifica!");
    case Refusal::Automatic:
        return deleting ? QStringLiteral("Nu puteti sterge linia selectata!")
                        : QStringLiteral("Nu puteti modifica decat operatiunile introduse manual!");
    case Refusal::None: break;
    }
    return {};
}

QString CashRegister::workTablePath()
{
    return QDir(platform::programFolder()).filePath(QStringLiteral("RegCasa.dbf"));
}

QStringList CashRegister::collectors()
{
    db::TQuery q;
    q.SQL.SetText("SELECT DISTINCT INCANUME FROM " + db::quote(core::dataFile<records::ReceiptLine>())
                  + " WHERE INCANUME <> \"\" ORDER BY INCANUME");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        // Trimmed and tested again, so a name made only of spaces does not enter the list.
        const QString c = q.FieldByName("INCANUME").AsString().trimmed();
        if (!c.isEmpty()) out << c;
    }
    return out;
}

void CashRegister::Open(const std::function<void(int)> &progress)
{
    const auto step = [&](int p) {
        if (progress) progress(p);
    };
    Close();
    const QString work = workTablePath();
    // Runs even when this object had nothing open, since a working table may be left on disk; if
    // it can't be dropped, nothing new is created.
    if (!data::DropWorkTable(work)) throw WorkTableLocked(QDir::toNativeSeparators(work));
    exec("CREATE TABLE " + db::quote(work)
         + " (IDRC DECIMAL(10,0), DATAI DATE, NR DECIMAL(10,0), DOCJUS CHAR(50), PLATIT DECIMAL(8,0),"
           " INCASAT DECIMAL(8,0), INCANUME CHAR(32))");
    // Set as soon as the table exists, so that Close still removes it if one of the later steps
    // throws.
    m_open = true;
    step(5);
    // IDRC -1 marks these rows as day totals, which isManual then rejects.
    exec("INSERT INTO " + db::quote(work)
         + " (IDRC, DATAI, NR, DOCJUS, PLATIT, INCASAT, INCANUME) SELECT -1, DATAI, 0, " + db::quote(DayTotalText)
         + ", 0, SUM(TOTAL), INCANUME FROM " + db::quote(core::dataFile<records::ReceiptLine>())
         + " WHERE TIP IN (\"C\",\"O\") GROUP BY DATAI, INCANUME");
    step(60);
    // A day whose documents net to money out (payment orders, payments
    // without a debt) shows it as paid out.
    exec("UPDATE " + db::quote(work) + " SET PLATIT = -INCASAT, INCASAT = 0 WHERE INCASAT < 0");
    step(80);
    // The two tables list their columns in different orders: by name.
    const QString cols = QStringLiteral("IDRC, DATAI, NR, DOCJUS, PLATIT, INCASAT, INCANUME");
    // Manual rows come in after the update that turns negative receipts into payments. That update
    // has no filter on IDRC, so in this order it touches day totals only.
    exec("INSERT INTO " + db::quote(work) + " (" + cols + ") SELECT " + cols + " FROM "
         + db::quote(core::dataFile<records::CashRow>()));
    step(100);
}

void CashRegister::Close()
{
    if (!m_open) return;
    m_open = false;
    data::DropWorkTable(workTablePath());
}

RegisterDay CashRegister::day(const QDate &date, const QString &collector) const
{
    RegisterDay d;
    const QString work = db::quote(workTablePath());
    QString who;
    // The date comes first and the collector second, matching the order of the question marks in
    // both queries below.
    QVector<db::Value> params{db::Value::fromDate(date)};
    if (!allCollectors(collector)) {
        who = QStringLiteral(" AND INCANUME = ?");
        params << db::Value::fromText(collector);
    }
    {
        db::TQuery q;
        // The previous balance counts rows strictly before the date, under the same collector
        // filter as the day itself.
        q.SQL.SetText("SELECT SUM(INCASAT) - SUM(PLATIT) AS SOLD FROM " + work + " WHERE DATAI < ?" + who);
        for (const db::Value &v : params) q.Params.Add(v);
        q.Open();
        if (!q.IsEmpty()) d.previous = lei(q.FieldByName("SOLD").AsFloat());
    }
    d.rows = records::select<RegisterLine>(workTablePath(), "DATAI = ?" + who, params, "DATAI, INCANUME, PLATIT, IDRC");
    for (const RegisterLine &l : d.rows) {
        d.totalIn += l.incasat;
        d.totalOut += l.platit;
    }
    return d;
}

namespace {

// The amount goes to one side only: a payment of 150 gives platit 150 and incasat 0, a receipt the
// reverse.
records::CashRow rowOf(qint64 idrc, const ManualOperation &op, const QString &collector)
{
    records::CashRow r;
    r.idrc = idrc;
    r.datai = op.date;
    r.nr = op.nr;
    r.docjus = op.docjus;
    r.incanume = collector;
    r.platit = op.payment ? op.amount : 0;
    r.incasat = op.payment ? 0 : op.amount;
    return r;
}

} // namespace

qint64 CashRegister::add(const ManualOperation &op, const QString &collector)
{
    core::CounterReservation taken;
    const qint64 id = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDRC"));
    const records::CashRow r = rowOf(id, op, collector);
    records::insert(core::dataFile<records::CashRow>(), r);
    // The number is committed only once the data-folder row is in; an insert that throws leaves
    // before this line.
    taken.commit();
    // With the register closed nothing is lost: the next Open copies the row from the data folder.
    if (m_open) records::insert(workTablePath(), r);
    return id;
}

// The key alone picks the rows, so idrc must be that of a manual row; every day total in the
// working table shares -1.
void CashRegister::modify(qint64 idrc, const ManualOperation &op)
{
    const records::CashRow r = rowOf(idrc, op, {});
    // INCANUME is left out because rowOf gets an empty collector here; including it would erase
    // the row's collector.
    static const records::ColumnSet<records::CashRow> changed{"DATAI", "NR", "DOCJUS", "PLATIT", "INCASAT"};
    const records::ColumnValues set = records::values(r, changed);
    const QVector<db::Value> key{db::Value::fromNumber(double(idrc))};
    records::update(core::dataFile<records::CashRow>(), set, QStringLiteral("IDRC = ?"), key);
    if (m_open) records::update(workTablePath(), set, QStringLiteral("IDRC = ?"), key);
}

void CashRegister::remove(qint64 idrc)
{
    const QVector<db::Value> key{db::Value::fromNumber(double(idrc))};
    if (m_open) records::remove(workTablePath(), QStringLiteral("IDRC = ?"), key);
    records::remove(core::dataFile<records::CashRow>(), QStringLiteral("IDRC = ?"), key);
}

// The date is the shown day, not the line's own, and a missing number becomes 0. A line with
// nothing received counts as a payment, even when both amounts are 0.
ManualOperation CashRegister::operationOf(const RegisterLine &line, const QDate &shownDay)
{
    ManualOperation op;
    op.date = shownDay;
    op.nr = line.nr.value_or(0);
    op.docjus = line.docjus;
    op.payment = line.incasat <= 0;
    op.amount = op.payment ? line.platit : line.incasat;
    return op;
}

} // namespace collections
