// Storing the administration controls in Ini.dbf.
#include "core/SettingsTable.h"
#include "core/AdminSettings.h"
#include "core/AppState.h"
#include "data/TableMaintenance.h"
#include "platform/FileCalls.h"
#include "platform/FileResolve.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include "platform/db/dataset/TTable.h"
#include <QFile>
#include <QFileInfo>

namespace core {

QString SettingsTable::path() { return dataFile(QStringLiteral("Ini.dbf")); }

namespace {

void fill(const QString &p, const AdminSettings &settings)
{
    db::TTable t;
    t.setTableName(p);
    t.Open();
    for (const ControlDef *d : settings.persistedControls()) {
        t.Append();
        t.FieldByName(QStringLiteral("FORMA")).SetAsString(QStringLiteral("FORM4"));
        t.FieldByName(QStringLiteral("NUME")).SetAsString(d->name);
        t.FieldByName(QStringLiteral("VALOARE")).SetAsString(settings.text(d->name));
        t.Post();
    }
    t.Close();
}

} // namespace

void SettingsTable::CreateSettingsTable(const AdminSettings &settings)
{
    const QString p = path();
    db::Engine::global().closeTable(p);
    platform::filecalls::unlink(p);
    data::createTable(*data::layout(QStringLiteral("Ini.dbf")), p);
    fill(p, settings);
}

bool SettingsTable::EnsureSettingsTable(const AdminSettings &settings)
{
    // Filled by the workstation that made it.
    const QString p = path();
    if (!data::createTableIfMissing(*data::layout(QStringLiteral("Ini.dbf")), p)) return false;
    fill(p, settings);
    return true;
}

bool SettingsTable::LoadSettings(AdminSettings &settings)
{
    const QString p = path();
    // A new data folder has no Ini.dbf yet; the settings file still holds
    // its stores (a missing key reads as its empty value). One another
    // workstation has just made is read once its header is whole.
    if (!data::tableIsThere(*data::layout(QStringLiteral("Ini.dbf")), p)) {
        settings.loadFromSettings();
        return false;
    }
    db::TQuery q;
    q.SQL.Add(QStringLiteral("SELECT * FROM %1").arg(db::quote(p)));
    q.SQL.Add(QStringLiteral("ORDER BY FORMA, NUME"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        settings.applyIniRow(q.FieldByName(QStringLiteral("FORMA")).AsString(),
                             q.FieldByName(QStringLiteral("NUME")).AsString(),
                             q.FieldByName(QStringLiteral("VALOARE")).AsString());
    q.Close();
    settings.loadFromSettings();
    return true;
}

void SettingsTable::SaveSettings(const AdminSettings &settings)
{
    EnsureSettingsTable(settings);
    settings.saveToSettings();
    const QString table = db::quote(path());
    // Saved together: a power cut keeps all of them or none.
    db::Engine::Transaction tx(db::Engine::global());
    db::Engine::global().lockTablesForWrite({path()}, -1);
    for (const char *group : {"FORM4", "FR12"}) {
        for (const ControlDef *d : settings.persistedControls()) {
            db::TQuery q;
            q.SQL.Add(QStringLiteral("UPDATE %1 SET VALOARE=%2").arg(table, db::quote(settings.text(d->name))));
            q.SQL.Add(QStringLiteral("WHERE FORMA=%1 AND NUME=%2").arg(db::quote(group), db::quote(d->name)));
            q.ExecSQL();
        }
    }
    tx.commit();
}

} // namespace core
