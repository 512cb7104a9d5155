// The year's manual taxes and fines in Datorii.dbf.
#include "register/fees/ManualTaxStore.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"

namespace reg {

namespace {

// Reads and writes the lines of Datorii.dbf that carry TIP "M". Reads go directly to the table,
// while each write passes through core::TaxpayerMoney for the owner of the line. Adding sets the
// established and the due amounts equal, and later changes keep the gap between them, which is the
// part collected.
QString datorii() { return core::dataFile<records::DebtRow>(); }
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

} // namespace

QVector<records::DebtRow> ManualTaxStore::lines(qint64 idgos)
{
    return records::select<records::DebtRow>(datorii(), QStringLiteral("IDGOS=? AND TIP=\"M\""), {num(idgos)},
                                             QStringLiteral("IDGOS, GRUPA, DINDATA"));
}

std::optional<records::DebtRow> ManualTaxStore::line(qint64 iddat)
{
    const auto rows = records::select<records::DebtRow>(datorii(), QStringLiteral("IDDAT=?"), {num(iddat)});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

qint64 ManualTaxStore::add(qint64 idgos, const QString &satul, const QString &rol, const ManualTaxInput &in)
{
    records::DebtRow r;
    core::CounterReservation taken;
    // Reserved first because the line needs its id, but confirmed only once addDebtLine has
    // returned.
    r.iddat = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDDAT"));
    r.dindata = in.dindata;
    r.satul = satul;
    r.rol = rol;
    r.idgos = idgos;
    r.grupa = in.grupa;
    r.denum = in.grupa;
    r.docjus = in.docjus;
    r.nr = in.nr;
    r.suma = in.suma;
    r.rest = in.rest;
    r.reduc = in.reduc;
    r.um = QStringLiteral("buc");
    r.cant = Currency::fromLei(1);
    r.tip = QStringLiteral("M");
    // SUMA2 and RESTINI start equal to SUMA and REST, so the new line counts as uncollected.
    r.suma2 = in.suma;
    r.restini = in.rest;
    core::TaxpayerMoney(idgos).addDebtLine(r);
    taken.commit();
    return r.iddat;
}

ManualTaxStore::Change ManualTaxStore::change(const records::DebtRow &old, const ManualTaxInput &in)
{
    // Checked before anything is built or written, so the caller can report GroupLocked with the
    // stored line untouched.
    if (old.collected() && in.grupa != old.grupa) return Change::GroupLocked;
    records::DebtRow r = old;
    r.dindata = in.dindata;
    r.grupa = in.grupa;
    r.denum = in.grupa;
    r.docjus = in.docjus;
    r.nr = in.nr;
    r.suma = in.suma;
    r.rest = in.rest;
    r.reduc = in.reduc;
    // What was collected stays collected: the established amounts move by
    // as much as the amounts still due.
    r.suma2 = old.suma2 + (in.suma - old.suma);
    // With RESTINI 100 and REST 60, 40 was collected; a new REST of 80 gives RESTINI 120, and the
    // gap is still 40.
    r.restini = old.restini + (in.rest - old.rest);
    // Lists exactly the fields assigned above; a field newly made editable has to be added in both
    // places.
    static const records::ColumnSet<records::DebtRow> set{"DINDATA", "GRUPA", "DENUM", "DOCJUS", "NR",
                                                          "SUMA",    "REST",  "REDUC", "SUMA2",  "RESTINI"};
    core::TaxpayerMoney(old.idgos).changeDebtLine(old, r, set);
    return Change::Written;
}

bool ManualTaxStore::remove(const records::DebtRow &old)
{
    if (old.collected()) return false;
    core::TaxpayerMoney(old.idgos).removeDebtLine(old);
    return true;
}

} // namespace reg
