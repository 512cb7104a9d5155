// Classification codes: the default groups and the account lookup.
#include "core/ClassificationCodes.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "data/TableMaintenance.h"
#include "platform/FileResolve.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace core {

const QVector<DefaultGroup> &defaultClassificationGroups()
{
    static const QVector<DefaultGroup> groups = {
        {"Impozit pe cladiri", "I"}, {"Impozit pe teren intravilan", "I"},
        {"Impozit pe mijloace de transport", "I"}, {"Impozit pe teren extravilan", "I"},
        {"Salubritate", "T"}, {"Concesionari", "T"}, {"Iluminat", "T"}, {"PSI", "T"}, {"Paza", "T"},
        {"Taxa pe pasune", "T"}, {"Vehicule lente", "T"}, {"Vehicule neinmatriculate", "T"}};
    return groups;
}

bool ClassificationCodes::EnsureTable()
{
    const QString folder = folders().data;
    if (platform::existsNoCase(folder + QStringLiteral("/CODCL.dbf"))) return false;
    const QString path = folder + QStringLiteral("/CODCL.dbf");
    data::createTable(*data::layout(QStringLiteral("CODCL.dbf")), path);
    for (const DefaultGroup &g : defaultClassificationGroups()) {
        const QString id = Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDCOD")).trimmed();
        db::TQuery q;
        q.SQL.Add(QStringLiteral("INSERT INTO %1 (IDCOD, GRUPA, CODCLF, CODCLJ, TIP)").arg(db::quote(path)));
        q.SQL.Add(QStringLiteral("VALUES (%1, %2, \"\", \"\", %3)")
                      .arg(QString::number(id.toLongLong()), db::quote(g.group), db::quote(g.kind)));
        q.ExecSQL();
    }
    return true;
}

QString ClassificationCodes::BudgetCode(const QString &group, bool naturalPerson)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT * FROM %1").arg(db::quote(dataFile(QStringLiteral("CODCL.dbf")))));
    q.SQL.Add(QStringLiteral("WHERE GRUPA = %1").arg(db::quote(group)));
    q.Open();
    q.First();
    if (q.Eof()) return {};
    return q.FieldByName(naturalPerson ? QStringLiteral("CODCLF") : QStringLiteral("CODCLJ")).AsString();
}

} // namespace core
