// In-year debits in Debit.dbf.
#include "register/fees/DebitStore.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "data/records/RowIO.h"

namespace reg {

namespace {
QString debitFile() { return core::dataFile<records::DebitRow>(); }
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }
} // namespace

QVector<records::DebitRow> DebitStore::debits(qint64 idgos)
{
    return records::select<records::DebitRow>(debitFile(), QStringLiteral("IDGOS=?"), {num(idgos)},
                                              QStringLiteral("IDGOS, GRUPA, DINDATA"));
}

qint64 DebitStore::add(qint64 idgos, records::DebitRow row)
{
    core::CounterReservation taken;
    row.iddeb = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDDEB"));
    row.idgos = idgos;
    row.sumac = row.sumaini;
    records::insert(debitFile(), row);
    taken.commit();
    return row.iddeb;
}

void DebitStore::change(const records::DebitRow &old, records::DebitRow row)
{
    row.iddeb = old.iddeb;
    row.idgos = old.idgos;
    row.sumac = row.sumaini - (old.sumaini - old.sumac);
    records::update(debitFile(), records::valuesExcept(row, {QStringLiteral("IDDEB"), QStringLiteral("IDGOS")}),
                    QStringLiteral("IDDEB=?"), {num(old.iddeb)});
}

void DebitStore::remove(const records::DebitRow &row)
{
    records::remove(debitFile(), QStringLiteral("IDDEB=?"), {num(row.iddeb)});
}

} // namespace reg
