// The confirmations register.
#include "collections/confirmations/ConfirmationRegister.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace collections {

// Load keeps an ordered copy of the table's rows in m_rows, and DeleteRefusal judges an index
// against that copy. Add and Delete are static and write straight to the table, leaving m_rows as
// it was, so a caller has to Load again after either one.
void ConfirmationRegister::Load(const QString &rol, const QString &name)
{
    QStringList where;
    QVector<db::Value> params;
    if (!rol.trimmed().isEmpty()) {
        where << QStringLiteral("ROL=?");
        params << db::Value::fromText(rol.trimmed());
    }
    m_rows = records::select<records::ConfirmationRow>(core::dataFile<records::ConfirmationRow>(),
                                                       where.join(QStringLiteral(" AND ")), params,
                                                       QStringLiteral("DATACONF, NRCONF"));
    const QString start = name.trimmed();
    // The name is matched in memory and with case: POP keeps POPESCU but drops Popescu.
    if (!start.isEmpty())
        m_rows.removeIf([&](const records::ConfirmationRow &r) { return !r.numep.startsWith(start); });
}

qint64 ConfirmationRegister::Add(const ConfirmationFields &f)
{
    records::ConfirmationRow r;
    // Nothing written: the numbers go back when nobody took later ones.
    core::CounterReservation taken;
    r.idconf = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDCONF"));
    r.nrconf = taken.next(QStringLiteral("SERVER"), QStringLiteral("CONFNR"));
    r.idgos = f.idgos;
    r.dataconf = f.dataconf;
    r.bordnr = f.bordnr;
    r.bordata = f.bordata;
    r.rol = f.rol;
    r.codcl = f.codcl;
    r.numedest = f.numedest;
    r.adrdest = f.adrdest;
    r.locdest = f.locdest;
    r.adrnr = f.adrnr;
    r.adrdata = f.adrdata;
    // Bani are cut off, not rounded: 125.90 is stored as 125.
    r.suma = f.suma.truncated().wholeLei();
    r.natcl = f.natcl;
    r.numep = f.numep;
    r.adresa = f.adresa;
    r.satul = f.satul;
    records::insert(core::dataFile<records::ConfirmationRow>(), r);
    // Reached only when the insert did not throw; otherwise the reservation is destroyed
    // uncommitted.
    taken.commit();
    return r.idconf;
}

QString ConfirmationRegister::DeleteRefusal(int index) const
{
    // An empty result means the row may go. With three rows loaded, only index 2 gets it; -1, or
    // any index into an empty list, is refused.
    if (index < 0 || index >= m_rows.size()) return QStringLiteral("Nu puteti sterge decat ultima Confirmare !");
    return index == m_rows.size() - 1 ? QString() : QStringLiteral("Nu puteti sterge decat ultima Confirmare !");
}

QString ConfirmationRegister::DeleteQuestion(const records::ConfirmationRow &r)
{
    return QStringLiteral("Doriti sa stergeti Confirmarea nr.") + QString::number(r.nrconf) + QStringLiteral(" / ")
           + r.dataconf.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" ?");
}

void ConfirmationRegister::Delete(qint64 idconf)
{
    db::TQuery q;
    q.SQL.SetText("DELETE FROM " + db::quote(core::dataFile<records::ConfirmationRow>()) + " WHERE IDCONF=?");
    // The key is bound as a double, which holds whole numbers exactly up to 2^53.
    q.Params.Add(db::Value::fromNumber(double(idconf)));
    q.ExecSQL();
}

} // namespace collections
