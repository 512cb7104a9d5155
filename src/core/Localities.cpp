// DefZone.dbf rows.
#include "core/Localities.h"
#include "core/AppState.h"
#include "core/CounterReservation.h"
#include "data/records/RowIO.h"
#include "platform/Cp1250.h"

namespace core {

using records::Locality;

namespace {

// Turns each locality operation into a statement on the DefZone table through the records layer.
// Names pass through cp1250::storedForm both when written and when searched, so exists compares
// like with like. add and change do not call exists; refusing a repeated name is left to their
// caller.
db::Value number(qint64 v) { return db::Value::fromNumber(double(v)); }

} // namespace

QString Localities::path() { return dataFile<Locality>(); }

bool Localities::exists(const QString &name, qint64 exceptId)
{
    QString where = QStringLiteral("LOCALIT=?");
    QVector<db::Value> values = {db::Value::fromText(cp1250::storedForm(name))};
    if (exceptId > 0) {
        where += QStringLiteral(" AND ID<>?");
        values << number(exceptId);
    }
    return !records::select<Locality>(path(), where, values).isEmpty();
}

qint64 Localities::add(const Locality &l)
{
    Locality row = l;
    row.name = cp1250::storedForm(row.name);
    CounterReservation taken;
    row.id = taken.next(QStringLiteral("SERVER"), QStringLiteral("DEFZONE"));
    records::insert(path(), row);
    // Only after the insert: if that throws, the destructor of taken offers the id back.
    taken.commit();
    return row.id;
}

void Localities::change(const Locality &l)
{
    Locality row = l;
    row.name = cp1250::storedForm(row.name);
    // The id is left out of the written values because it only selects the row and must not
    // change.
    records::update(path(), records::valuesExcept(row, {QStringLiteral("ID")}), QStringLiteral("ID=?"), {number(l.id)});
}

void Localities::remove(qint64 id) { records::remove(path(), QStringLiteral("ID=?"), {number(id)}); }

} // namespace core
