// Classification codes: the default groups, the account lookup and the
// writes of the nomenclator.
#include "core/ClassificationCodes.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "data/TableMaintenance.h"
#include "data/records/RowIO.h"
#include "platform/db/Engine.h"

namespace core {

using records::Receivable;

namespace {

// Reads and writes the rows that tie each receivable group to two accounts, one for natural
// persons and one for companies. New rows get their ids from the counter IDCOD in section SERVER,
// reserved first and committed only after the rows are written. Receipts refer to a group by its
// name, so a change of account is carried to them by name and person type. Read reports a missing
// row as id 0, which Change relies on.
db::Value number(qint64 v) { return db::Value::fromNumber(double(v)); }
db::Value text(const QString &s) { return db::Value::fromText(s); }

const QString Server = QStringLiteral("SERVER");
const QString IdKey = QStringLiteral("IDCOD");

} // namespace

// The order fixes which id each group gets. Deletable protects ids up to LastDefaultId, so the
// length of this list and that constant must change together.
const QVector<DefaultGroup> &defaultClassificationGroups()
{
    static const QVector<DefaultGroup> groups = {
        {TaxKindNames[0], "I"}, {TaxKindNames[1], "I"},  {TaxKindNames[3], "I"},  {TaxKindNames[2], "I"},
        {"Salubritate", "T"},   {"Concesionari", "T"},   {"Iluminat", "T"},       {"PSI", "T"},
        {"Paza", "T"},          {"Taxa pe pasune", "T"}, {"Vehicule lente", "T"}, {"Vehicule neinmatriculate", "T"}};
    return groups;
}

bool ClassificationCodes::EnsureTable()
{
    // Filled by the workstation that made it.
    const QString path = folders().data + QStringLiteral("/CODCL.dbf");
    // True only for the caller that made the table, so a workstation that finds it there adds no
    // second set of defaults.
    if (!data::createTableIfMissing(*data::layout(QStringLiteral("CODCL.dbf")), path)) return false;
    const QVector<DefaultGroup> &groups = defaultClassificationGroups();
    CounterReservation taken;
    // Reserves one block of consecutive ids: with first at 1 the groups get 1 to 12, the range
    // Deletable refuses.
    const qint64 first = taken.take(Server, IdKey, int(groups.size()));
    QVector<Receivable> rows;
    for (int i = 0; i < groups.size(); ++i)
        rows << Receivable{first + i, groups[i].group, QString(), QString(), groups[i].kind};
    records::append(path, rows);
    // Comes after the append, so that a failed write leaves the reservation uncommitted.
    taken.commit();
    return true;
}

// An unknown group and a group whose account is still blank both give an empty text.
QString ClassificationCodes::BudgetCode(const QString &group, bool naturalPerson)
{
    const QVector<Receivable> found =
        records::select<Receivable>(dataFile<Receivable>(), QStringLiteral("GRUPA = ?"), {text(group)});
    if (found.isEmpty()) return {};
    return naturalPerson ? found.first().codclf : found.first().codclj;
}

Receivable ClassificationCodes::Read(qint64 idcod)
{
    const QVector<Receivable> found =
        records::select<Receivable>(dataFile<Receivable>(), QStringLiteral("IDCOD=?"), {number(idcod)});
    return found.isEmpty() ? Receivable() : found.first();
}

bool ClassificationCodes::NameTaken(const QString &name, qint64 excludeId)
{
    const QString upper = name.trimmed().toUpper();
    for (const Receivable &r : records::select<Receivable>(dataFile<Receivable>())) {
        // Lets a receivable keep its own name when it is checked against the table.
        if (excludeId > 0 && r.idcod == excludeId) continue;
        if (r.grupa.trimmed().toUpper() == upper) return true;
    }
    return false;
}

// Stores the name as given and does not look for duplicates; NameTaken is the caller's check
// beforehand.
qint64 ClassificationCodes::Add(const QString &name, const QString &personsAccount, const QString &companiesAccount)
{
    CounterReservation taken;
    const Receivable r{taken.next(Server, IdKey), name, personsAccount, companiesAccount, QStringLiteral("T")};
    records::insert(dataFile<Receivable>(), r);
    taken.commit();
    return r.idcod;
}

void ClassificationCodes::Change(qint64 idcod, const QString &personsAccount, const QString &companiesAccount)
{
    Receivable r = Read(idcod);
    // An unknown id changes nothing, neither receipts nor nomenclator.
    if (r.idcod == 0) return;
    const QString receipts = dataFile(QStringLiteral("Chitante.dbf"));
    auto account = [](const QString &value) {
        return records::ColumnValues{{QStringLiteral("CODCLAS")}, {text(value)}};
    };
    db::Engine::Transaction tx(db::Engine::global());
    // Compares with the account as stored, so both tests must run before r takes the new values
    // below. When only the persons' account differs, just the group's "F" receipts are rewritten
    // and the "J" ones stay untouched.
    if (personsAccount != r.codclf)
        records::update(receipts, account(personsAccount), QStringLiteral("GRUPA=? AND TIPF=\"F\""), {text(r.grupa)});
    if (companiesAccount != r.codclj)
        records::update(receipts, account(companiesAccount), QStringLiteral("GRUPA=? AND TIPF=\"J\""), {text(r.grupa)});
    r.codclf = personsAccount;
    r.codclj = companiesAccount;
    // Id, group and kind are left out of the update; the group name is what links the receipts to
    // this row.
    records::update(dataFile<Receivable>(),
                    records::valuesExcept(r, {QStringLiteral("IDCOD"), QStringLiteral("GRUPA"), QStringLiteral("TIP")}),
                    QStringLiteral("IDCOD=?"), {number(idcod)});
    tx.commit();
}

// True means the id was open to deletion, not that a row with it existed.
bool ClassificationCodes::Delete(qint64 idcod)
{
    if (!Deletable(idcod)) return false;
    records::remove(dataFile<Receivable>(), QStringLiteral("IDCOD=?"), {number(idcod)});
    return true;
}

} // namespace core
