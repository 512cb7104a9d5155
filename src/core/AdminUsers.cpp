// User accounts of the administration window.
#include "core/AdminUsers.h"
#include "core/Settings.h"
#include "core/TempFiles.h"
#include "core/UserFile.h"
#include "data/TableLayouts.h"
#include "data/TableMaintenance.h"
#include "platform/db/Engine.h"
#include "platform/db/Quote.h"
#include "platform/db/dataset/TQuery.h"
#include <QFile>
#include <cmath>

namespace core {

namespace {

// Each account lives in three places that are kept in step: the user file, a settings section
// bearing the account's name, and a scratch dbf table. CreateTable fills the table from the other
// two and must run before AddUser, ChangeUser or DeleteUser, whose SQL names m_table. Those three
// write the user file first, then the row, and the settings last where they change. The scratch
// table goes with the object, or earlier through DropTable.
const data::TableLayout &usersLayout()
{
    using C = data::ColumnDef;
    static const data::TableLayout l{QStringLiteral("U.dbf"),
                                     {C{"NUME", C::Char, 32}, C{"PAROLA", C::Char, 32}, C{"GRAD", C::Char, 16},
                                      C{"LEGIT", C::Char, 32}, C{"SERIA", C::Char, 10}, C{"NR", C::Char, 9}}};
    return l;
}

// Cuts toward zero rather than rounding, so "12.7" gives "12"; an empty text or one that is not a
// number gives "0".
QString wholeNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QString::number(qint64(std::trunc(v))) : QStringLiteral("0");
}

} // namespace

AdminUsers::~AdminUsers() { DropTable(); }

// The account's name is itself the settings section read here. Rank and identity card stay empty
// for the caller to fill from the user record.
UserEntry AdminUsers::receiptData(const QString &name)
{
    UserEntry e;
    e.name = name;
    e.series = Settings::ReadSetting(name, QStringLiteral("SERIA"));
    e.number = Settings::ReadSetting(name, QStringLiteral("CHIT"));
    if (e.number.isEmpty()) e.number = QStringLiteral("1");
    return e;
}

void AdminUsers::CreateTable(const QString &loggedInName)
{
    // A second call would otherwise overwrite m_table and leave the earlier scratch file behind
    // with nothing to remove it.
    DropTable();
    m_table = TempFileName(QStringLiteral("U"), QStringLiteral(".dbf"));
    data::createTable(usersLayout(), m_table);
    if (!UserFile::isFile()) return; // a damaged user file is named when a user is added
    for (const TUserRecord &r : UserFile::readAll()) {
        // The comparison is exact, including case, and skips every record bearing that name.
        if (r.Name == loggedInName) continue;
        UserEntry e = receiptData(r.Name);
        e.rank = rankName(r.Rank);
        e.idCard = r.IdCard;
        insertRow(e);
    }
}

void AdminUsers::DropTable()
{
    // An empty name means there is no table, so the destructor may follow an explicit DropTable.
    if (m_table.isEmpty()) return;
    // The engine lets go of the table before its file is removed under it.
    db::Engine::global().closeTable(m_table);
    QFile::remove(m_table);
    m_table.clear();
}

void AdminUsers::insertRow(const UserEntry &e)
{
    db::TQuery q;
    q.SQL.Add(QStringLiteral("INSERT INTO %1 (NUME, PAROLA, GRAD, LEGIT, SERIA, NR)").arg(db::quote(m_table)));
    q.SQL.Add(QStringLiteral("VALUES (?, ?, ?, ?, ?, ?)"));
    // The values must stand in the order of the column list above; the empty second one is PAROLA.
    for (const QString &v : {e.name, QString(), e.rank, e.idCard, e.series, e.number})
        q.Params.Add(db::Value::fromText(v));
    q.ExecSQL();
}

void AdminUsers::AddUser(const UserEntry &user)
{
    UserEntry e = user;
    // Normalised once, so that the row and the CHIT setting carry the same number.
    e.number = wholeNumber(user.number);
    TUserRecord r;
    r.Name = e.name;
    r.Password.clear();
    r.Rank = rankCode(e.rank);
    r.IdCard = e.idCard;
    // The user file first: when it cannot be written nothing else changes.
    if (!UserFile::exists()) UserFile::createWithBuiltInAdmin();
    UserFile::append(r);
    insertRow(e);
    Settings::WriteSetting(e.name, QStringLiteral("SERIA"), e.series);
    Settings::WriteSetting(e.name, QStringLiteral("CHIT"), e.number);
}

// Only answers the question: ChangeUser does not ask it again, so the caller does so beforehand.
QString AdminUsers::refusedChange(const QString &name)
{
    if (name == UserFile::BuiltInName) return QStringLiteral("Acest utilizator nu poate fi modificat!");
    return {};
}

// The search starts at position 1, past the first record. With records A, B, A the name A is found
// at 2 and may go; with A, B it is refused.
QString AdminUsers::refusedDelete(const QString &name)
{
    // The first record stays in the file: refused when no later record
    // bears the name.
    if (UserFile::exists() && UserFile::findName(UserFile::readAll(), name, 1) < 0)
        return QStringLiteral("Acest utilizator nu poate fi sters!");
    return {};
}

bool AdminUsers::ChangeUser(const UserEntry &user, bool clearPassword)
{
    const QList<TUserRecord> records = UserFile::exists() ? UserFile::readAll() : QList<TUserRecord>{};
    // A negative position means the file has no such record. The row and the settings are still
    // written then, and only the result tells the caller.
    const int at = UserFile::findName(records, user.name);
    const QString number = wholeNumber(user.number);
    // The user file first: when it cannot be written nothing else changes.
    if (at >= 0) {
        // Starts from the record as read, so that the name and, unless cleared, the password go
        // back unchanged.
        TUserRecord r = records[at];
        r.Rank = rankCode(user.rank);
        r.IdCard = user.idCard;
        if (clearPassword) r.Password.clear();
        UserFile::writeRecord(at, r);
    }
    db::TQuery q;
    q.SQL.Add(QStringLiteral("UPDATE %1 SET GRAD=?, LEGIT=?, SERIA=?, NR=?").arg(db::quote(m_table)));
    q.SQL.Add(QStringLiteral("WHERE NUME=?"));
    for (const QString &v : {user.rank, user.idCard, user.series, number, user.name})
        q.Params.Add(db::Value::fromText(v));
    q.ExecSQL();
    Settings::WriteSetting(user.name, QStringLiteral("SERIA"), user.series);
    Settings::WriteSetting(user.name, QStringLiteral("CHIT"), number);
    return at >= 0;
}

// The account's settings section is left in place; AddUser overwrites its SERIA and CHIT if the
// name is added again.
bool AdminUsers::DeleteUser(const QString &name)
{
    if (!refusedDelete(name).isEmpty()) return false;
    // The user file first: when it cannot be written the row stays.
    const int at = UserFile::findName(UserFile::readAll(), name, 1);
    const bool removed = at > 0 && UserFile::removeRecord(at);
    db::TQuery q;
    q.SQL.Add(QStringLiteral("DELETE FROM %1 WHERE NUME=?").arg(db::quote(m_table)));
    q.Params.Add(db::Value::fromText(name));
    q.ExecSQL();
    return removed;
}

} // namespace core
