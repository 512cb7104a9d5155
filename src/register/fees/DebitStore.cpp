// In-year debits in Debit.dbf.
#include "register/fees/DebitStore.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"

namespace reg {

namespace {
// Reads a taxpayer's debits straight from the table and sends each write through
// core::TaxpayerMoney. The caller's row supplies the entered values, while the keys and the
// remaining amount SUMAC are set here.
QString debitFile() { return core::dataFile<records::DebitRow>(); }
db::Value num(qint64 v) { return db::Value::fromNumber(double(v)); }

// Every column but the keys.
const records::ColumnSet<records::DebitRow> &changedColumns()
{
    static const records::ColumnSet<records::DebitRow> set{
        "GRUPA", "DOCJUS", "NR",    "CATEG", "DENUM", "DINDATA", "PENDATA", "FISIER", "CAMP1",
        "VAL1",  "CAMP2",  "VAL2",  "CAMP3", "VAL3",  "CAMP4",   "VAL4",    "CAMP5",  "VAL5",
        "CAMP6", "VAL6",   "CAMP7", "VAL7",  "CAMP8", "VAL8",    "SUMAINI", "SUMAC"};
    return set;
}
} // namespace

QVector<records::DebitRow> DebitStore::debits(qint64 idgos)
{
    return records::select<records::DebitRow>(debitFile(), QStringLiteral("IDGOS=?"), {num(idgos)},
                                              QStringLiteral("IDGOS, GRUPA, DINDATA"));
}

qint64 DebitStore::add(qint64 idgos, records::DebitRow row)
{
    // The number is confirmed only after addDebit has returned; an exception there skips commit().
    core::CounterReservation taken;
    row.iddeb = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDDEB"));
    row.idgos = idgos;
    row.sumac = row.sumaini;
    core::TaxpayerMoney(idgos).addDebit(row);
    taken.commit();
    return row.iddeb;
}

void DebitStore::change(const records::DebitRow &old, records::DebitRow row)
{
    row.iddeb = old.iddeb;
    row.idgos = old.idgos;
    // The collected part is SUMAINI minus SUMAC. With 100 established and 40 left, 60 was
    // collected, so a new amount of 150 leaves 90.
    row.sumac = row.sumaini - (old.sumaini - old.sumac);
    core::TaxpayerMoney(old.idgos).changeDebit(old, row, changedColumns());
}

void DebitStore::remove(const records::DebitRow &row) { core::TaxpayerMoney(row.idgos).removeDebit(row); }

} // namespace reg
