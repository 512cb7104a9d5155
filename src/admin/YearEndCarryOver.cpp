// The carry-over's table walk: old rows grouped by taxpayer in memory
// (records::RowsByTaxpayer), the new Pag8.dbf written back whole in one
// transaction, in slices between which a waiting window gets its events
// (the transaction keeps them one change).
#include "admin/YearEndCarryOver.h"
#include "admin/FolderFiles.h"
#include "data/records/RowIO.h"
#include "data/records/TaxpayerRows.h"
#include "platform/ProfileFile.h"
#include "platform/WaitPump.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "taxes/OwedAtYearEnd.h"
#include <QHash>
#include <algorithm>

namespace admin {

namespace {

struct Taxpayer {
    qint64 idgos = 0;
    QString satul, rol;
    bool noIncrease = false;
};

// The old register by locality, then roll read as a number: the order in
// which the carry-over walks it, so its ids and messages come in that order.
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
    for (q.First(); !q.Eof(); q.Next()) {
        platform::WaitPump::idle();
        out.append({qint64(q.FieldByName("IDGOS").AsFloat()), q.FieldByName("SATUL").AsString(),
                    q.FieldByName("ROL").AsString(), q.FieldByName("NOTAX").AsString() == QLatin1String("DA")});
    }
    return out;
}

} // namespace

void CarryOverBalances(const CarryOverFolders &folders, bool withFees, int previousYear,
                       const std::function<void(int, int)> &progress)
{
    const QVector<Taxpayer> people = taxpayers(folders.oldData);
    platform::WaitPump::idle();
    records::AmountTables tables = records::AmountTables::inFolder(folders.oldData);
    if (!withFees) tables.debts.clear();
    const records::RowsByTaxpayer old(tables);
    platform::WaitPump::idle();

    QHash<qint64, records::CarriedBalanceRow> carried;
    QVector<qint64> order;
    QVector<records::DebtRow> newDebts;
    int done = 0;
    for (const Taxpayer &t : people) {
        platform::WaitPump::idle();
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

    // Each row of the new Pag8.dbf becomes its taxpayer's balances: only its
    // id is read.
    const QString pag8 = resolveNoCase(folders.newData, QStringLiteral("Pag8.dbf"));
    QVector<records::CarriedBalanceRow> rows;
    QSet<qint64> present;
    QVector<qint64> ids;
    {
        db::TQuery q;
        q.SQL.Add("SELECT IDGOS FROM " + db::quote(pag8));
        q.Open();
        rows.reserve(q.RecordCount());
        for (q.First(); !q.Eof(); q.Next()) {
            const qint64 id = qint64(q.FieldByName("IDGOS").AsFloat());
            present.insert(id);
            ids.append(id);
            records::CarriedBalanceRow r = carried.value(id);
            r.idgos = id;
            rows.append(r);
        }
    }
    platform::WaitPump::idle();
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

    // One of the two writers of the money tables besides their store
    // (records/MoneyPass.h says why).
    const records::MoneyPass pass;
    db::Engine &engine = db::Engine::global();
    db::Engine::Transaction tx(engine);
    // Emptied a range of ids at a time, the last statement taking what is
    // left (rows without an id included).
    std::sort(ids.begin(), ids.end());
    constexpr qsizetype Slice = 2000;
    for (qsizetype at = Slice; at < ids.size(); at += Slice) {
        records::remove(pag8, QStringLiteral("IDGOS<=?"), {db::Value::fromNumber(double(ids[at - 1]))});
        platform::WaitPump::idle();
    }
    records::remove(pag8, QStringLiteral("1=1"), {});
    platform::WaitPump::idle();
    records::appendInSlices(pag8, rows);
    if (!newDebts.isEmpty())
        records::appendInSlices(pass, resolveNoCase(folders.newData, QStringLiteral("Datorii.dbf")), newDebts);
    tx.commit();
}

} // namespace admin
