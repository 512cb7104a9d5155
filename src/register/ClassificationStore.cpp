// Writes of the classification-code nomenclator.
#include "register/ClassificationStore.h"
#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"

namespace reg {

namespace {

QString codcl() { return db::quote(core::dataFile(QStringLiteral("CODCL.dbf"))); }

void exec(const QString &sql)
{
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ExecSQL();
}

} // namespace

Receivable ClassificationStore::Read(qint64 idcod)
{
    db::TQuery q;
    q.SQL.Add("SELECT * FROM " + codcl() + " WHERE IDCOD=" + QString::number(idcod));
    q.Open();
    Receivable r;
    if (q.IsEmpty()) return r;
    q.First();
    r.idcod = idcod;
    r.grupa = q.FieldByName(QStringLiteral("GRUPA")).AsString();
    r.codclf = q.FieldByName(QStringLiteral("CODCLF")).AsString();
    r.codclj = q.FieldByName(QStringLiteral("CODCLJ")).AsString();
    r.tip = q.FieldByName(QStringLiteral("TIP")).AsString();
    return r;
}

qint64 ClassificationStore::Add(const QString &name, const QString &personsAccount, const QString &companiesAccount)
{
    const qint64 id =
        core::Settings::NextCounterValue(QStringLiteral("SERVER"), QStringLiteral("IDCOD")).trimmed().toLongLong();
    exec("INSERT INTO " + codcl() + " (IDCOD, GRUPA, CODCLF, CODCLJ, TIP) VALUES (" + QString::number(id) + ", "
         + db::quote(name) + ", " + db::quote(personsAccount) + ", " + db::quote(companiesAccount) + ", \"T\")");
    return id;
}

void ClassificationStore::Change(qint64 idcod, const QString &personsAccount, const QString &companiesAccount)
{
    const Receivable old = Read(idcod);
    if (old.idcod == 0) return;
    const QString receipts = db::quote(core::dataFile(QStringLiteral("Chitante.dbf")));
    db::Engine::Transaction tx(db::Engine::global());
    if (personsAccount != old.codclf)
        exec("UPDATE " + receipts + " SET CODCLAS=" + db::quote(personsAccount) + " WHERE GRUPA=" + db::quote(old.grupa)
             + " AND TIPF=\"F\"");
    if (companiesAccount != old.codclj)
        exec("UPDATE " + receipts + " SET CODCLAS=" + db::quote(companiesAccount) + " WHERE GRUPA="
             + db::quote(old.grupa) + " AND TIPF=\"J\"");
    exec("UPDATE " + codcl() + " SET CODCLF=" + db::quote(personsAccount) + ", CODCLJ=" + db::quote(companiesAccount)
         + " WHERE IDCOD=" + QString::number(idcod));
    tx.commit();
}

bool ClassificationStore::Delete(qint64 idcod)
{
    if (!Deletable(idcod)) return false;
    exec("DELETE FROM " + codcl() + " WHERE IDCOD=" + QString::number(idcod));
    return true;
}

} // namespace reg
