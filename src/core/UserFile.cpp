// Reading and writing s.mpg.
#include "core/UserFile.h"
#include "core/AppState.h"
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileUpdate.h"
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QCoreApplication>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

// Keeps the users in one file of fixed-size records, where a user's index is the record's
// position. encode and decode turn a TUserRecord into such a record and back; findLogin and
// findName search a decoded list such as readAll returns. Changes first refuse a file that is not
// made of whole records, then edit its bytes through platform::updateWholeFile. Removing a user
// can move another one, so indexes taken from an earlier list must not be used after it.
const QString UserFile::BuiltInName = QStringLiteral("ADMIN");
const QString UserFile::BuiltInPassword = QStringLiteral("123");

namespace {

// A hashed password: marker, 6 characters of salt, 25 of digest. The
// marker cannot be typed into the upper-case password edit.
constexpr QChar HashMarker = QChar(0x01);
constexpr int SaltLength = 6;
constexpr int DigestLength = 25;

QString digest(const QString &salt, const QString &password)
{
    const QByteArray d =
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256);
    // SHA-256 gives 32 bytes, 43 base64 characters without padding, of which the first 25 are
    // kept. Changing the separator, the encoding or the cut would make every stored hash stop
    // matching.
    return QString::fromLatin1(d.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals))
        .left(DigestLength);
}

// Writes a length byte followed by the text, so "ADMIN" takes six bytes, the first being 5. The
// record must already have its full size; bytes after the text keep what they held, zeros when
// encode calls it.
void putText(QByteArray &rec, int offset, const QString &text)
{
    const QByteArray b = cp1250::encode(text.left(UserFile::FieldLength));
    rec[offset] = char(b.size());
    for (int i = 0; i < b.size(); ++i) rec[offset + 1 + i] = b[i];
}

QString getText(const QByteArray &rec, int offset)
{
    // Read as unsigned, since a plain char may turn lengths above 127 negative, and capped so that
    // a wrong length byte cannot read past the field.
    const int len = qMin(int(quint8(rec[offset])), UserFile::FieldLength);
    return cp1250::decode(rec.constData() + offset + 1, len);
}

// The bytes of the whole records: a torn last record is left out.
qsizetype wholeRecords(const QByteArray &all) { return all.size() / UserFile::RecordSize * UserFile::RecordSize; }

[[noreturn]] void ioError(const QString &what)
{
    throw platform::PlatformError(
        QCoreApplication::translate("core", "I/O error: %1 (%2)").arg(what, UserFile::path()));
}

// What stands under the name, a link not followed: false with errno set
// when nothing can be told (ENOENT: nothing is there).
bool entry(struct stat &st) { return ::lstat(QFile::encodeName(UserFile::path()).constData(), &st) == 0; }

// What a file that is not a regular file is, in the program's language.
QString kindOf(mode_t mode)
{
    if (S_ISLNK(mode)) return QCoreApplication::translate("core", "a link");
    if (S_ISDIR(mode)) return QCoreApplication::translate("core", "a folder");
    if (S_ISFIFO(mode) || S_ISSOCK(mode)) return QCoreApplication::translate("core", "a pipe");
    return QCoreApplication::translate("core", "a device");
}

QString notWhole(qint64 size)
{
    return QCoreApplication::translate("core",
                                       "The user file %1 is damaged: it has %2 bytes, not one or more whole records "
                                       "of %3 bytes. Only the users of its whole records can log in; have the file "
                                       "restored from a backup.")
        .arg(UserFile::path())
        .arg(size)
        .arg(UserFile::RecordSize);
}

QString notAFile(mode_t mode)
{
    return QCoreApplication::translate("core",
                                       "The user file %1 is not a file but %2: nobody can log in and no user can be "
                                       "added. Have it removed and the user file restored from a backup.")
        .arg(UserFile::path(), kindOf(mode));
}

// A change is made only to a file of whole records: one it would cut is
// refused with what is wrong with it.
void refuseDamaged(const QByteArray &all)
{
    // Tests the bytes about to be changed, while the overload below tests what stands under the
    // name; the file may change between the two.
    if (all.isEmpty() || all.size() % UserFile::RecordSize != 0) throw platform::PlatformError(notWhole(all.size()));
}

void refuseDamaged()
{
    const QString damage = UserFile::damage();
    if (!damage.isEmpty()) throw platform::PlatformError(damage);
}

} // namespace

QString rankName(int rank)
{
    switch (rank) {
    case RankAdmin: return QStringLiteral("ADMIN");
    case RankRollOperator: return QStringLiteral("OPERATOR DE ROL");
    case RankCashier: return QStringLiteral("CASIER");
    default: return QStringLiteral("NECUNOSCUT");
    }
}

int rankCode(const QString &name)
{
    // Inverts rankName by trying the codes in turn, so the names are written in one place only. A
    // name that no code gives yields RankNone.
    for (int r = RankAdmin; r < RankNone; ++r)
        if (rankName(r) == name) return r;
    return RankNone;
}

QString UserFile::path() { return dataFile(QStringLiteral("s.mpg")); }
bool UserFile::exists()
{
    struct stat st;
    // Any failure other than ENOENT counts as existing, so a file that merely cannot be examined
    // is not taken for a missing one.
    return entry(st) || errno != ENOENT;
}

bool UserFile::isFile()
{
    struct stat st;
    return entry(st) && S_ISREG(st.st_mode);
}

void UserFile::createWithBuiltInAdmin()
{
    platform::writeWholeFileOrThrow(path(), encode({BuiltInName, hashPassword(BuiltInPassword), RankAdmin, {}}));
}

QString UserFile::damage()
{
    struct stat st;
    if (!entry(st)) {
        // A missing file is not damage; an empty one is, and falls through to notWhole below.
        if (errno == ENOENT) return {};
        return QCoreApplication::translate("platform", "cannot read %1: %2").arg(path(), platform::systemReason(errno));
    }
    if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);
    if (st.st_size > 0 && st.st_size % RecordSize == 0) return {};
    return notWhole(st.st_size);
}

QByteArray UserFile::encode(const TUserRecord &r)
{
    // The record starts as zeros, so unused bytes are always the same. The offsets here and in
    // decode must agree: name at 0, password at 33, rank in the single byte 66, card at 67.
    QByteArray rec(RecordSize, '\0');
    putText(rec, 0, r.Name);
    putText(rec, 33, r.Password);
    rec[66] = char(r.Rank);
    putText(rec, 67, r.IdCard);
    return rec;
}

TUserRecord UserFile::decode(const QByteArray &rec)
{
    TUserRecord r;
    // A record cut short gives a default TUserRecord instead of reading past its end.
    if (rec.size() < RecordSize) return r;
    r.Name = getText(rec, 0);
    r.Password = getText(rec, 33);
    r.Rank = quint8(rec[66]);
    r.IdCard = getText(rec, 67);
    return r;
}

QList<TUserRecord> UserFile::readAll()
{
    // Never through a link, never waiting on a pipe or a device.
    const int fd = ::open(QFile::encodeName(path()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        // O_NOFOLLOW makes open fail on a link, so the name is examined again to report what
        // stands there rather than a general error.
        if (entry(st) && !S_ISREG(st.st_mode)) throw platform::PlatformError(notAFile(st.st_mode));
        ioError(QCoreApplication::translate("core", "cannot open the user file"));
    }
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        ioError(QCoreApplication::translate("core", "cannot open the user file"));
    }
    // A folder or a pipe can open without error under these flags, so the kind is checked before
    // the first read. fstat asks about the descriptor, which stays the same file even if the name
    // is replaced meanwhile.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw platform::PlatformError(notAFile(st.st_mode));
    }
    QByteArray all;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any byte arrived; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ioError(QCoreApplication::translate("core", "cannot open the user file"));
        }
        if (n == 0) break;
        all.append(buf, n);
    }
    ::close(fd);
    QList<TUserRecord> out;
    // The condition leaves out a torn last record, so the whole ones before it can still be used.
    for (qsizetype at = 0; at + RecordSize <= all.size(); at += RecordSize) out << decode(all.mid(at, RecordSize));
    return out;
}

int UserFile::count()
{
    struct stat st;
    // The division drops a torn last record, as readAll does.
    return entry(st) && S_ISREG(st.st_mode) ? int(st.st_size / RecordSize) : 0;
}

void UserFile::writeRecord(int index, const TUserRecord &record)
{
    const QByteArray rec = encode(record);
    refuseDamaged();
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        refuseDamaged(all);
        // The record must lie wholly inside the file: index 2 needs at least three records.
        // Writing never extends the file; append does that.
        if (index < 0 || qint64(index + 1) * RecordSize > all.size())
            ioError(QCoreApplication::translate("core", "no such user record"));
        all.replace(qsizetype(index) * RecordSize, RecordSize, rec);
        return true;
    });
}

void UserFile::append(const TUserRecord &record)
{
    const QByteArray rec = encode(record);
    refuseDamaged();
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        refuseDamaged(all);
        all += rec;
        return true;
    });
}

bool UserFile::removeRecord(int index)
{
    bool removed = false;
    refuseDamaged();
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        refuseDamaged(all);
        const qsizetype count = wholeRecords(all) / RecordSize;
        // Record 0 can never be removed, so the file never becomes empty, which damage() would
        // report.
        if (index <= 0 || index >= count) return false;
        const qsizetype last = count - 1;
        // The last record fills the gap. Removing 1 of four records copies record 3 over it and
        // cuts the file to three, so the order of users is not kept.
        if (index != last)
            all.replace(qsizetype(index) * RecordSize, RecordSize, all.mid(last * RecordSize, RecordSize));
        all.truncate(last * RecordSize);
        removed = true;
        return true;
    });
    return removed;
}

QString UserFile::hashPassword(const QString &password)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./";
    QString salt;
    // The bound must equal the alphabet's 64 characters; the array also holds a closing zero.
    for (int i = 0; i < SaltLength; ++i) salt += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(64)]);
    return QString(HashMarker) + salt + digest(salt, password);
}

bool UserFile::isHashed(const QString &stored)
{
    // 32 characters in all: 1 + 6 + 25. A FieldLength below that would cut hashes on storing, and
    // they would no longer be recognised. The size is tested first, so at(0) is not reached on an
    // empty text.
    return stored.size() == 1 + SaltLength + DigestLength && stored.at(0) == HashMarker;
}

bool UserFile::passwordMatches(const QString &stored, const QString &typed)
{
    if (isHashed(stored))
        return digest(stored.mid(1, SaltLength), typed.left(FieldLength)) == stored.mid(1 + SaltLength);
    return stored == typed.left(FieldLength);
}

int UserFile::findLogin(const QList<TUserRecord> &records, const QString &name, const QString &password)
{
    int found = -1;
    // The search goes on after a match, so among several matching records the last one wins;
    // findName returns the first.
    for (int i = 0; i < records.size(); ++i)
        if (records[i].Name == cp1250::storedForm(name).left(FieldLength)
            && passwordMatches(records[i].Password, password))
            found = i;
    return found;
}

int UserFile::findName(const QList<TUserRecord> &records, const QString &name, int from)
{
    // Passing the previous result plus one finds the next record of the same name; a negative
    // start counts as 0. The name is brought to its stored form and length first, or a long one
    // would never match.
    for (int i = qMax(0, from); i < records.size(); ++i)
        if (records[i].Name == cp1250::storedForm(name).left(FieldLength)) return i;
    return -1;
}

} // namespace core
