// Reading and writing s.mpg.
#include "core/UserFile.h"
#include "core/AppState.h"
#include "platform/Cp1250.h"
#include "platform/PlatformError.h"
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
    QFile f(path());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ioError(QCoreApplication::translate("core", "cannot create the user file"));
    const QByteArray rec = encode({BuiltInName, hashPassword(BuiltInPassword), RankAdmin, {}});
    if (f.write(rec) != rec.size()) ioError(QCoreApplication::translate("core", "cannot write the user file"));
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
    QFile f(path());
    if (!f.open(QIODevice::ReadWrite)) ioError(QCoreApplication::translate("core", "cannot open the user file"));
    if (index < 0 || qint64(index) * RecordSize >= f.size())
        ioError(QCoreApplication::translate("core", "no such user record"));
    const QByteArray rec = encode(record);
    if (!f.seek(qint64(index) * RecordSize) || f.write(rec) != rec.size())
        ioError(QCoreApplication::translate("core", "cannot write the user file"));
}

void UserFile::append(const TUserRecord &record)
{
    QFile f(path());
    if (!f.open(QIODevice::ReadWrite)) ioError(QCoreApplication::translate("core", "cannot open the user file"));
    // A torn last record is overwritten rather than followed.
    const qint64 end = f.size() / RecordSize * RecordSize;
    const QByteArray rec = encode(record);
    if (!f.seek(end) || f.write(rec) != rec.size())
        ioError(QCoreApplication::translate("core", "cannot write the user file"));
    f.resize(end + RecordSize);
}

bool UserFile::removeRecord(int index)
{
    const QList<TUserRecord> all = readAll();
    if (index <= 0 || index >= all.size()) return false;
    const int last = int(all.size()) - 1;
    if (index != last) writeRecord(index, all[last]);
    QFile f(path());
    if (!f.resize(qint64(last) * RecordSize))
        ioError(QCoreApplication::translate("core", "cannot shorten the user file"));
    return true;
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
