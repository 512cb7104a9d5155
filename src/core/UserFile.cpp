// Reading and writing s.mpg.
#include "core/UserFile.h"
#include "core/AppState.h"
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
#include "platform/WholeFile.h"
#include "platform/WholeFileUpdate.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QCoreApplication>

namespace core {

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
    return QString::fromLatin1(d.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals))
        .left(DigestLength);
}

void putText(QByteArray &rec, int offset, const QString &text)
{
    const QByteArray b = cp1250::encode(text.left(UserFile::FieldLength));
    rec[offset] = char(b.size());
    for (int i = 0; i < b.size(); ++i) rec[offset + 1 + i] = b[i];
}

QString getText(const QByteArray &rec, int offset)
{
    const int len = qMin(int(quint8(rec[offset])), UserFile::FieldLength);
    return cp1250::decode(rec.constData() + offset + 1, len);
}

// The bytes of the whole records: a torn last record is left out, and
// dropped by the next change.
qsizetype wholeRecords(const QByteArray &all) { return all.size() / UserFile::RecordSize * UserFile::RecordSize; }

[[noreturn]] void ioError(const QString &what)
{
    throw platform::PlatformError(
        QCoreApplication::translate("core", "I/O error: %1 (%2)").arg(what, UserFile::path()));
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
    for (int r = RankAdmin; r < RankNone; ++r)
        if (rankName(r) == name) return r;
    return RankNone;
}

QString UserFile::path() { return dataFile(QStringLiteral("s.mpg")); }
bool UserFile::exists() { return QFileInfo::exists(path()); }

void UserFile::createWithBuiltInAdmin()
{
    platform::writeWholeFileOrThrow(path(), encode({BuiltInName, hashPassword(BuiltInPassword), RankAdmin, {}}));
}

QString UserFile::damage()
{
    const QFileInfo info(path());
    if (!info.exists()) return {};
    const qint64 size = info.size();
    if (size > 0 && size % RecordSize == 0) return {};
    return QCoreApplication::translate("core",
                                       "The user file %1 is damaged: it has %2 bytes, not one or more whole records "
                                       "of %3 bytes. Only the users of its whole records can log in; have the file "
                                       "restored from a backup.")
        .arg(path())
        .arg(size)
        .arg(RecordSize);
}

QByteArray UserFile::encode(const TUserRecord &r)
{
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
    if (rec.size() < RecordSize) return r;
    r.Name = getText(rec, 0);
    r.Password = getText(rec, 33);
    r.Rank = quint8(rec[66]);
    r.IdCard = getText(rec, 67);
    return r;
}

QList<TUserRecord> UserFile::readAll()
{
    QFile f(path());
    if (!f.open(QIODevice::ReadOnly)) ioError(QCoreApplication::translate("core", "cannot open the user file"));
    const QByteArray all = f.readAll();
    QList<TUserRecord> out;
    for (qsizetype at = 0; at + RecordSize <= all.size(); at += RecordSize) out << decode(all.mid(at, RecordSize));
    return out;
}

int UserFile::count() { return int(QFileInfo(path()).size() / RecordSize); }

void UserFile::writeRecord(int index, const TUserRecord &record)
{
    const QByteArray rec = encode(record);
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        all.truncate(wholeRecords(all));
        if (index < 0 || qint64(index + 1) * RecordSize > all.size())
            ioError(QCoreApplication::translate("core", "no such user record"));
        all.replace(qsizetype(index) * RecordSize, RecordSize, rec);
        return true;
    });
}

void UserFile::append(const TUserRecord &record)
{
    const QByteArray rec = encode(record);
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        all.truncate(wholeRecords(all));
        all += rec;
        return true;
    });
}

bool UserFile::removeRecord(int index)
{
    bool removed = false;
    platform::updateWholeFile(path(), [&](QByteArray &all) {
        const qsizetype count = wholeRecords(all) / RecordSize;
        if (index <= 0 || index >= count) return false;
        const qsizetype last = count - 1;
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
    for (int i = 0; i < SaltLength; ++i) salt += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(64)]);
    return QString(HashMarker) + salt + digest(salt, password);
}

bool UserFile::isHashed(const QString &stored)
{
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
    for (int i = 0; i < records.size(); ++i)
        if (records[i].Name == cp1250::storedForm(name).left(FieldLength)
            && passwordMatches(records[i].Password, password))
            found = i;
    return found;
}

int UserFile::findName(const QList<TUserRecord> &records, const QString &name, int from)
{
    for (int i = qMax(0, from); i < records.size(); ++i)
        if (records[i].Name == cp1250::storedForm(name).left(FieldLength)) return i;
    return -1;
}

} // namespace core
