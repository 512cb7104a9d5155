// The search list of "Incasari": built from the register, the balances and
// the debt lines in three grouped reads and one bulk append.
#include "collections/search/SearchList.h"
#include "core/AppState.h"
#include "core/TempFiles.h"
#include "core/TextServices.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/AmountsDue.h"
#include <QHash>
#include <QSet>
#include <cmath>

namespace collections {

using data::ColumnDef;
using db::Value;

namespace {

// Builds and queries a temporary table with one row per taxpayer and the total it owes. Build
// gathers the main tax arrears and the fees in hashes keyed by IDGOS, joins them to the register
// rows in memory and appends all rows at once. Select and SetArrears work on the table at m_path,
// so Build has to come first; Drop or the destructor removes it. This layout also gives the column
// names for the append, so its order and the order of the values in Build must agree.
const data::TableLayout &listLayout()
{
    static const data::TableLayout l{"Gospo",
                                     {{"IDGOS", ColumnDef::Decimal, 10, 0},
                                      {"SATUL", ColumnDef::Char, 32, 0},
                                      {"ROL", ColumnDef::Char, 9, 0},
                                      {"ROLN", ColumnDef::Decimal, 10, 0},
                                      {"NUMEP", ColumnDef::Char, 40, 0},
                                      {"CNP", ColumnDef::Char, 13, 0},
                                      {"STRADA", ColumnDef::Char, 40, 0},
                                      {"ADRESA", ColumnDef::Char, 160, 0},
                                      {"ADRESAN", ColumnDef::Decimal, 10, 0},
                                      {"TIP", ColumnDef::Char, 8, 0},
                                      {"TDATOR", ColumnDef::Decimal, 6, 0}}};
    return l;
}

// The numeric value of a roll number or address for sorting: the number
// it is, or NULL when it is not one (a text sorts after the numbers).
Value numeric(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The limits are those of a ten-character column without decimals, where a minus sign takes
    // one place: 9999999999 and -999999999 still fit. "12.7" becomes 12, while "12A" gives NULL.
    if (!ok || v >= 1e10 || v <= -1e9) return Value::null();
    return Value::fromNumber(std::trunc(v));
}

// Expects an id and an amount as the first two columns, and one row per id: insert would replace
// an earlier amount, not add to it.
QHash<qint64, qint64> sums(const QString &sql)
{
    QHash<qint64, qint64> out;
    db::TQuery q;
    q.SQL.SetText(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        out.insert(qint64(q.Fields(0).AsFloat()), qint64(std::llround(q.Fields(1).AsFloat())));
    return out;
}

} // namespace

SearchList::~SearchList() { Drop(); }

void SearchList::Build(const std::function<void(int)> &step)
{
    // A second Build removes the earlier table first; otherwise m_path would be overwritten and
    // nothing would know the old file any more.
    Drop();
    m_path = core::TempFileName(QStringLiteral("Gospo"), QStringLiteral(".dbf"));
    data::createTable(listLayout(), m_path);
    if (step) step(1);
    // A main tax's arrears as the payment window shows them (the one rule's
    // RAM1, a credit left out): netted, only a row with DATOR above 0 or
    // DEPOZ below 0 owes arrears, so only those are read, each summed as it
    // is read (NOTAX changes how a negative MAJOR nets).
    QSet<qint64> noIncrease;
    {
        db::TQuery n;
        n.SQL.SetText("SELECT IDGOS FROM " + db::quote(core::dataFile(QStringLiteral("Gospodar.dbf")))
                      + " WHERE NOTAX='DA'");
        n.Open();
        for (n.First(); !n.Eof(); n.Next()) noIncrease.insert(qint64(n.Fields(0).AsFloat()));
    }
    QHash<qint64, qint64> arrears;
    {
        db::TQuery b;
        b.SQL.SetText("SELECT IDGOS, SUMA, REST, REDUC, SCUTIRE, DATOR, DEPOZ, MAJOR FROM "
                      + db::quote(core::dataFile(QStringLiteral("SoldCalc.dbf"))) + " WHERE DATOR>0 OR DEPOZ<0");
        b.Open();
        auto lei = [&b](int i) { return qint64(std::llround(b.Fields(i).AsFloat())); };
        records::BalanceRow r;
        for (b.First(); !b.Eof(); b.Next()) {
            const qint64 id = lei(0);
            r.suma = lei(1);
            r.rest = lei(2);
            r.reduc = lei(3);
            r.scutire = lei(4);
            r.dator = lei(5);
            r.depoz = lei(6);
            r.major = lei(7);
            // A taxpayer can have several balance rows, so they add up. A zero makes no entry,
            // which the later value(id) reads as 0 anyway.
            if (const qint64 a = taxes::ListedArrears(r, noIncrease.contains(id))) arrears[id] += a;
        }
    }
    if (step) step(2);
    // Lines with REST 100, REDUC 20 and REST 50, REDUC 0 give a fee of 130. Taxpayers whose sum
    // isn't above 0 are left out, so a fee total can't lower the main tax arrears.
    const QHash<qint64, qint64> fees =
        sums("SELECT IDGOS, SUM(REST-REDUC) FROM " + db::quote(core::dataFile(QStringLiteral("Datorii.dbf")))
             + " WHERE REST>0 GROUP BY IDGOS HAVING SUM(REST-REDUC)>0");
    if (step) step(3);
    QVector<QVector<Value>> rows;
    db::TQuery g;
    g.SQL.SetText("SELECT IDGOS, SATUL, ROL, NUMEP, CNP, STRADA, ADRESA, TIP FROM "
                  + db::quote(core::dataFile(QStringLiteral("Gospodar.dbf"))));
    g.Open();
    for (g.First(); !g.Eof(); g.Next()) {
        const qint64 id = qint64(g.Fields(0).AsFloat());
        const QString rol = g.Fields(2).AsString();
        const QString adresa = g.Fields(6).AsString();
        // The values follow the column order of listLayout, with ROLN and ADRESAN derived from the
        // text before them. TDATOR is arrears plus fees: 120 and 30 give 150, and a taxpayer found
        // in neither hash stays in the list with 0.
        rows.append({Value::fromNumber(double(id)), Value::fromText(g.Fields(1).AsString()), Value::fromText(rol),
                     numeric(rol), Value::fromText(g.Fields(3).AsString()), Value::fromText(g.Fields(4).AsString()),
                     Value::fromText(g.Fields(5).AsString()), Value::fromText(adresa), numeric(adresa),
                     Value::fromText(g.Fields(7).AsString()),
                     Value::fromNumber(double(arrears.value(id) + fees.value(id)))});
    }
    g.Close();
    QStringList names;
    for (const ColumnDef &c : listLayout().columns) names << c.name;
    // With an empty register the table is left without rows, and Select still has a table to read.
    if (!rows.isEmpty()) db::Engine::global().appendRows(m_path, names, rows);
    if (step) step(4);
}

void SearchList::Drop()
{
    if (m_path.isEmpty()) return;
    // The destructor calls this, and an exception leaving a destructor would end the program, so
    // errors are swallowed. The path is cleared either way, which makes a further Drop do nothing.
    try {
        db::Engine &e = db::Engine::global();
        if (e.tableExists(m_path)) e.dropTable(m_path);
    } catch (...) {
    }
    m_path.clear();
}

QString SearchList::Where(const SearchFilter &f)
{
    QString c;
    // Each condition gets its own brackets and they are strung together, as in (a)(b);
    // core::JoinFilters makes the clause out of them.
    auto add = [&](const QString &cond) { c += QLatin1Char('(') + cond + QLatin1Char(')'); };
    // The column is upper-cased but the filter value isn't, so the locality has to come in upper
    // case.
    if (!f.locality.isEmpty()) add("Upper(SATUL)=" + db::quote(f.locality));
    if (!f.street.isEmpty()) add("STRADA=" + db::quote(f.street));
    // Found anywhere in the name, in either case: "pop" searches for %POP%. The CNP below is
    // matched from its start only.
    if (!f.name.trimmed().isEmpty()) add("UPPER(NUMEP) LIKE " + db::quote('%' + f.name.trimmed().toUpper() + '%'));
    if (!f.cnp.trimmed().isEmpty()) add("CNP LIKE " + db::quote(f.cnp.trimmed() + '%'));
    if (!f.rol.trimmed().isEmpty()) add("ROL=" + db::quote(f.rol.trimmed()));
    if (!f.address.trimmed().isEmpty())
        add(f.exactAddress ? "ADRESA=" + db::quote(f.address.trimmed())
                           : "ADRESA LIKE " + db::quote('%' + f.address.trimmed() + '%'));
    if (!f.type.isEmpty()) add("TIP=" + db::quote(f.type));
    return c.isEmpty() ? QString() : QStringLiteral("WHERE ") + core::JoinFilters(c);
}

// The order is put into the statement as it stands, so it must be a column list such as OrderFor
// returns.
QString SearchList::Select(const SearchFilter &f, const QString &order) const
{
    return "SELECT IDGOS, SATUL, ROL, ROLN, NUMEP, CNP, STRADA, ADRESA, ADRESAN, TIP, TDATOR FROM " + db::quote(m_path)
           + ' ' + Where(f) + " ORDER BY " + (order.isEmpty() ? QStringLiteral("NUMEP") : order);
}

QString SearchList::OrderFor(const QString &column)
{
    // As text "10" sorts before "2"; the numeric column puts 2 first. The text column then orders
    // rows whose number is equal or NULL, such as "12A" and "12B".
    if (column == QLatin1String("ROL")) return QStringLiteral("ROLN, ROL");
    if (column == QLatin1String("ADRESA")) return QStringLiteral("ADRESAN, ADRESA");
    return column;
}

// Changes the work table alone, so the list shows the new amount without a rebuild. The parameters
// go by position: the amount first, then the id.
void SearchList::SetArrears(qint64 idgos, qint64 arrears)
{
    db::TQuery q;
    q.SQL.SetText("UPDATE " + db::quote(m_path) + " SET TDATOR=? WHERE IDGOS=?");
    q.Params.Add(Value::fromNumber(double(arrears)));
    q.Params.Add(Value::fromNumber(double(idgos)));
    q.ExecSQL();
}

} // namespace collections
