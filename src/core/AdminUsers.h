// The user accounts as the administration window keeps them: a temporary
// table of every account but the logged-in one (no password column is ever
// filled), and adding, changing and deleting an account in s.mpg with its
// receipt series and number in Birlova.set.
// Each change writes s.mpg first: when that cannot be written it throws
// PlatformError (the file and the reason) with nothing changed.
#pragma once
#include <QString>

namespace core {

struct UserEntry {
    QString name;
    QString rank; // rank name ("OPERATOR DE ROL", ...)
    QString idCard;
    QString series; // receipt series
    QString number; // next receipt number, whole
};

class AdminUsers {
public:
    AdminUsers() = default;
    ~AdminUsers();
    AdminUsers(const AdminUsers &) = delete;
    AdminUsers &operator=(const AdminUsers &) = delete;

    // The temporary table (Temp/U<n>.dbf); empty before CreateTable.
    const QString &TableName() const { return m_table; }
    // Builds the table from s.mpg, leaving out the logged-in user's record.
    void CreateTable(const QString &loggedInName);
    void DropTable();

    // The series and next receipt number of a user's section ("1" when unset).
    static UserEntry receiptData(const QString &name);

    // Appends the account to s.mpg with an empty password, writes its
    // receipt keys and adds its row.
    void AddUser(const UserEntry &user);
    // Rewrites the first record of that name with the new rank and identity
    // card, keeping the password unless clearPassword; false when s.mpg
    // holds no such record.
    bool ChangeUser(const UserEntry &user, bool clearPassword);
    // Why an account may not be deleted or changed here (empty when it may).
    static QString refusedChange(const QString &name);
    static QString refusedDelete(const QString &name);
    // Deletes the first record of that name after the first record: the
    // last record takes its place. False when there is none.
    bool DeleteUser(const QString &name);

private:
    void insertRow(const UserEntry &user);
    QString m_table;
};

} // namespace core
