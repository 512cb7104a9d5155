// The carry-over's table walk: old rows grouped by taxpayer in memory
// (records::RowsByTaxpayer), the new Pag8.dbf written back whole in one
// transaction.
#include "admin/YearEndCarryOver.h"
#include "admin/FolderFiles.h"
#include "data/records/RowIO.h"
#include "data/records/TaxpayerRows.h"
#include "platform/ProfileFile.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/OwedAtYearEnd.h"
#include <QHash>

namespace admin {

namespace {

struct Taxpayer {
    qint64 idgos = 0;
    QString satul, rol;
    bool noIncrease = false;
};

// The old register in the order of the original walk: locality, then roll
// read as a number.
QVector<Taxpayer> taxpayers(const QString &folder)
{
    QVector<Taxpayer> out;
    const QString path = resolveNoCase(folder, QStringLiteral("Gospodar.dbf"));
    if (!db::Engine::global().tableExists(path)) return out;
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT IDGOS, ROL, SATUL, NOTAX, CAST(ROL AS FLOAT) AS ROLN"));
    q.SQL.Add("FROM " + db::quote(path));
    q.SQL.Add(QStringLiteral("ORDER BY SATUL, ROLN"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        out.append({qint64(q.FieldByName("IDGOS").AsFloat()), q.FieldByName("SATUL").AsString(),
                    q.FieldByName("ROL").AsString(), q.FieldByName("NOTAX").AsString() == QLatin1String("DA")});
    return out;
}

} // namespace

void CarryOverBalances(const CarryOverFolders &folders, bool withFees, int previousYear,
                       const std::function<void(int, int)> &progress)
{
    const QVector<Taxpayer> people = taxpayers(folders.oldData);
    records::AmountTables tables = records::AmountTables::inFolder(folders.oldData);
    if (!withFees) tables.debts.clear();
    const records::RowsByTaxpayer old(tables);

    QHash<qint64, records::CarriedBalanceRow> carried;
    QVector<qint64> order;
    QVector<records::DebtRow> newDebts;
    int done = 0;
    for (const Taxpayer &t : people) {
        taxes::YearEndRows rows;
        rows.idgos = t.idgos;
        rows.satul = t.satul;
        rows.rol = t.rol;
        rows.noIncrease = t.noIncrease;
        const records::TaxpayerRows &mine = old.of(t.idgos);
        rows.balances = mine.balances;
        rows.debts = mine.debts;
        rows.debits = mine.debits;
        const taxes::CarriedOver out = taxes::CarryOverTaxpayer(rows, withFees, previousYear);
        // The last taxpayer of a repeated id wins, as the row-by-row updates did.
        if (!carried.contains(t.idgos)) order.append(t.idgos);
        carried.insert(t.idgos, out.pag8);
        newDebts += out.newDebts;
        if (++done % 20 == 0 && progress) progress(done, int(people.size()));
    }

    const QString pag8 = resolveNoCase(folders.newData, QStringLiteral("Pag8.dbf"));
    QVector<records::CarriedBalanceRow> rows = records::select<records::CarriedBalanceRow>(pag8);
    QSet<qint64> present;
    for (records::CarriedBalanceRow &r : rows) {
        present.insert(r.idgos);
        const qint64 id = r.idgos;
        r = carried.value(id);
        r.idgos = id;
    }
    // A taxpayer without a balances row gets one, so its balances are not lost.
    for (qint64 id : order)
        if (!present.contains(id)) rows.append(carried.value(id));

    if (!newDebts.isEmpty()) {
        const QString settings = resolveNoCase(folders.newData, QStringLiteral("Birlova.set"));
        qint64 first = 0;
        platform::ProfileFile(settings).update([&](platform::IniDocument &d) {
            QString v = d.value(QStringLiteral("SERVER"), QStringLiteral("IDDAT")).trimmed();
            first = v.isEmpty() ? 1 : v.toLongLong();
            d.setValue(QStringLiteral("SERVER"), QStringLiteral("IDDAT"), QString::number(first + newDebts.size()));
            return true;
        });
        for (records::DebtRow &d : newDebts) d.iddat = first++;
    }

    db::Engine &engine = db::Engine::global();
    db::Engine::Transaction tx(engine);
    records::remove(pag8, QStringLiteral("1=1"), {});
    records::append(pag8, rows);
    if (!newDebts.isEmpty()) records::append(resolveNoCase(folders.newData, QStringLiteral("Datorii.dbf")), newDebts);
    tx.commit();
}

} // namespace admin
