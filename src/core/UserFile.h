// The user file s.mpg of the data folder: fixed 100-byte records (name,
// password, rank, identity card), the built-in administrator, password
// hashing, and the record operations of the login, "Contul meu" and the
// administration window. Every call opens the file by name; every change
// writes the whole file anew under a lock (platform/WholeFileUpdate.h), so
// that the file is always the old one or the new, whatever the disk does.
#pragma once
#include <QList>
#include <QString>

namespace core {

enum Rank : int { RankAdmin = 0, RankRollOperator = 1, RankCashier = 2, RankNone = 3 };

// "ADMIN", "OPERATOR DE ROL", "CASIER", "NECUNOSCUT".
QString rankName(int rank);
// The code of a rank name; 3 for any other text.
int rankCode(const QString &name);

struct TUserRecord {
    QString Name;
    QString Password; // as stored: a hash, or an old plain password
    int Rank = RankNone;
    QString IdCard;
};

class UserFile {
public:
    static constexpr int RecordSize = 100;
    static constexpr int FieldLength = 32;
    static const QString BuiltInName;     // "ADMIN"
    static const QString BuiltInPassword; // shown by the first-start message

    static QString path();
    // Anything under the name (a link, even one to nothing, a pipe, a
    // folder): only when nothing is there is a start the first one.
    static bool exists();
    // A regular file under the name (a link not followed).
    static bool isFile();
    // Creates the file with the built-in administrator as its only record.
    // Throws PlatformError naming the file and the system's reason; no file
    // is then left, so that the next start is a first start again.
    static void createWithBuiltInAdmin();
    // What is wrong with what stands under the name (named, in the
    // program's language): not a regular file (a link, a pipe, a device, a
    // folder), or a size that is not one or more whole records; empty when
    // it is a whole file or nothing is there.
    static QString damage();

    // Every record in file order, never through a link nor waiting on a
    // pipe or a device. Throws PlatformError when unreadable or not a file.
    static QList<TUserRecord> readAll();
    static int count();
    // Replaces one record; appends one; throws PlatformError (the file and
    // the reason), the file then as it was. A damaged file (damage()) is
    // never changed: refused with what is wrong with it.
    static void writeRecord(int index, const TUserRecord &record);
    static void append(const TUserRecord &record);

    // Record bytes and back (texts cut to 32 characters, Windows-1250).
    static QByteArray encode(const TUserRecord &record);
    static TUserRecord decode(const QByteArray &bytes);

    // A salted hash that fits the 32-character password field.
    static QString hashPassword(const QString &password);
    static bool isHashed(const QString &stored);
    // The typed password against the stored field (hash or old plain text).
    static bool passwordMatches(const QString &stored, const QString &typed);

    // Index of the last record whose name and password match; -1 when none.
    static int findLogin(const QList<TUserRecord> &records, const QString &name, const QString &password);
    // Index of the first record bearing the name, from `from` on; -1 when none.
    static int findName(const QList<TUserRecord> &records, const QString &name, int from = 0);

    // Removes a record: the last record moves into its place and the file
    // shrinks by one. The first record (the built-in administrator) stays:
    // false for index 0 or an index out of range. Throws PlatformError.
    static bool removeRecord(int index);
};

} // namespace core
