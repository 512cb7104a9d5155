// Reading and writing a taxpayer's identification and everything that
// hangs on its IDGOS.
#include "register/taxpayers/TaxpayerStore.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "core/RowsBusy.h"
#include "core/money/TaxpayerMoney.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "register/pages/DeclarationStore.h"

namespace reg {

using records::TaxpayerRecord;

namespace {

QString table(const QString &file) { return db::quote(core::dataFile(file)); }

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

QString excluding(qint64 excludeId)
{
    return excludeId > 0 ? QStringLiteral(" AND IDGOS<>") + QString::number(excludeId) : QString();
}

} // namespace

const QVector<TaxpayerStore::DeleteStep> &TaxpayerStore::DeleteSteps()
{
    // Debit, UndelDebit, ChitAnul, Confirm and Popriri keep their rows.
    static const QVector<DeleteStep> s = {{"Gospodar.dbf", 10},  {"Pag1.dbf", 20},        {"Pag2.dbf", 30},
                                          {"Pag4.dbf", 30},      {"Pag5.dbf", 40},        {"Pag6.dbf", 50},
                                          {"Pag7.dbf", 60},      {"Pag8.dbf", 70},        {"Datorii.dbf", 80},
                                          {"SoldCalc.dbf", 85},  {"Chitante.dbf", 95},    {"UndelDat.dbf", -1},
                                          {"UndelSold.dbf", -1}, {"Instiintari.dbf", -1}, {"SomDet.dbf", -1},
                                          {"Somatii.dbf", -1},   {"ScVeterani.dbf", -1},  {"AutoDet.dbf", -1}};
    return s;
}

std::optional<TaxpayerRecord> TaxpayerStore::Read(qint64 idgos)
{
    const QVector<TaxpayerRecord> found = records::select<TaxpayerRecord>(
        core::dataFile<TaxpayerRecord>(), QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(idgos))});
    if (found.isEmpty()) return std::nullopt;
    TaxpayerRecord r = found.first();
    r.most = r.most.trimmed();
    return r;
}

QString TaxpayerStore::ProposedRol()
{
    // A ROL is text: only the rolls made of digits count, so a register
    // holding "12A" or "FN" still gets the greatest number plus one.
    db::TQuery q;
    q.SQL.Add("SELECT ROL FROM " + table("Gospodar.dbf"));
    q.Open();
    qint64 max = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString rol = q.Fields(0).AsString().trimmed();
        if (rol.isEmpty() || rol.size() > 15) continue;
        bool digits = true;
        for (QChar c : rol) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits) max = qMax(max, rol.toLongLong());
    }
    return QString::number(max + 1);
}

int TaxpayerStore::CountRol(const QString &rol, qint64 excludeId)
{
    db::TQuery q;
    q.SQL.Add("SELECT Count(*) AS TOT FROM " + table("Gospodar.dbf"));
    q.SQL.Add("WHERE ROL=" + db::quote(rol) + excluding(excludeId));
    q.Open();
    q.First();
    return int(q.FieldByName(QStringLiteral("TOT")).AsFloat());
}

std::optional<TaxpayerHit> TaxpayerStore::FindCnp(const QString &cnp, qint64 excludeId)
{
    db::TQuery q;
    q.SQL.Add("SELECT ROL, NUMEP FROM " + table("Gospodar.dbf"));
    q.SQL.Add("WHERE CNP=" + db::quote(cnp) + excluding(excludeId));
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    q.First();
    return TaxpayerHit{q.FieldByName(QStringLiteral("ROL")).AsString(),
                       q.FieldByName(QStringLiteral("NUMEP")).AsString()};
}

qint64 TaxpayerStore::Add(const TaxpayerRecord &r)
{
    core::CounterReservation taken;
    const qint64 id = taken.next(QStringLiteral("SERVER"), QStringLiteral("IDGOS"));
    TaxpayerRecord row = r;
    row.idgos = id;
    db::Engine::Transaction tx(db::Engine::global());
    records::insert(core::dataFile<TaxpayerRecord>(), row);
    DeclarationStore::insertEmptyPages(id);
    tx.commit();
    taken.commit();
    return id;
}

void TaxpayerStore::Change(qint64 idgos, const TaxpayerRecord &r)
{
    db::Engine::Transaction tx(db::Engine::global());
    // The three tables at once, in the one order of the money operations.
    core::LockTaxpayerTables(core::MoneyTables(core::MoneyTables::DebtLines | core::MoneyTables::Balances).files()
                             << core::dataFile<TaxpayerRecord>());
    records::update(core::dataFile<TaxpayerRecord>(), records::valuesExcept(r, {QStringLiteral("IDGOS")}),
                    QStringLiteral("IDGOS=?"), {db::Value::fromNumber(double(idgos))});
    // The taxpayer's own debt lines and balances follow its locality and
    // ROL; they are found by IDGOS, so another taxpayer that shares the old
    // pair keeps its rows as they are.
    core::TaxpayerMoney(idgos).moveToRoll(r.satul, r.rol);
    tx.commit();
}

void TaxpayerStore::Delete(qint64 idgos, const std::function<void(int)> &progress)
{
    // All of the taxpayer goes, or nothing: a failure in the middle rolls
    // back the tables already emptied.
    const QString id = QString::number(idgos);
    db::Engine::Transaction tx(db::Engine::global());
    // Every table at once, in the one order of the money operations.
    QStringList files;
    for (const DeleteStep &s : DeleteSteps()) files << core::dataFile(QLatin1String(s.table));
    core::LockTaxpayerTables(files);
    // The balances and debt lines, and their undo snapshots, through the
    // taxpayer's money store.
    const core::TaxpayerMoney money(idgos);
    for (const DeleteStep &s : DeleteSteps()) {
        if (qstrcmp(s.table, records::DebtRow::Table) == 0) money.removeBalancesAndDebtLines();
        else if (qstrcmp(s.table, records::UndoDebtRow::Table) == 0) money.removeSnapshots();
        else if (!records::isMoneyTable(s.table))
            exec("DELETE FROM " + table(QLatin1String(s.table)) + " WHERE IDGOS=" + id);
        if (s.position >= 0 && progress) progress(s.position);
    }
    tx.commit();
}

} // namespace reg
