// The remote copy's account checks, login texts and remembered credentials.
#include "admin/RemoteAccount.h"
#include "core/Settings.h"
#include "core/TextServices.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace admin {

namespace {

// Checks an e-mail address, builds the two login texts, and stores the e-mail and password in a
// profile file as groups of three decimal digits. What WriteLocalSet passes through
// EncodeCredential comes back through DecodeCredential in ReadLocalSet, so the two encodings must
// change together. No state is kept between calls.
bool allowedChars(const QString &part)
{
    for (QChar c : part)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    return true;
}

QString localSetPath(const QString &programFolder) { return QDir(programFolder).filePath(QStringLiteral("Local.set")); }

} // namespace

bool IsValidEmail(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at < 3) return false;
    const QString user = email.left(at), host = email.mid(at + 1);
    // A second "@" falls into the host, where allowedChars refuses it.
    if (host.size() < 5 || !allowedChars(user) || !allowedChars(host)) return false;
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const qsizetype after = host.size() - dot - 1;
    return after == 2 || after == 3;
}

QString EncodeCredential(const QString &text)
{
    QString out;
    // The quint8 cast keeps bytes above 127 from turning negative where char is signed.
    for (char b : cp1250::encode(text)) out += QStringLiteral("%1").arg(int(quint8(b)), 3, 10, QLatin1Char('0'));
    return out;
}

QString DecodeCredential(const QString &code)
{
    if (code.size() % 3 != 0) return {};
    QByteArray bytes;
    for (qsizetype i = 0; i < code.size(); i += 3) {
        bool ok = false;
        const int v = code.mid(i, 3).toInt(&ok);
        // toInt accepts a sign, so "-12" must be refused here; one bad group empties the whole
        // result.
        if (!ok || v < 0 || v > 255) return {};
        bytes.append(char(v));
    }
    return cp1250::decode(bytes);
}

QString LoginUserName(const QString &email) { return QStringLiteral("096") + email; }

QString LoginRoom(const QString &password, const QString &locality, const QString &county)
{
    // Padding does not cut, so the place text starts at index 40 only for passwords of at most 40
    // characters.
    return (password.leftJustified(40, QLatin1Char(' ')) + core::NormalizeSpaces(locality + "/" + county))
        .leftJustified(140, QLatin1Char(' '));
}

Credentials ReadLocalSet(const QString &programFolder)
{
    const platform::ProfileFile f(localSetPath(programFolder));
    return {DecodeCredential(f.value(QStringLiteral("CONST"), QStringLiteral("EM"))),
            DecodeCredential(f.value(QStringLiteral("CONST"), QStringLiteral("PS")))};
}

void WriteLocalSet(const QString &programFolder, const Credentials &c)
{
    const QString path = localSetPath(programFolder);
    // The file is created empty first, so that its permissions are narrowed before any credential
    // is in it.
    if (!QFile::exists(path)) QFile(path).open(QIODevice::WriteOnly);
    // The password is kept readable by this user only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    platform::ProfileFile f(path);
    f.update([&](platform::IniDocument &doc) {
        doc.setValue(QStringLiteral("CONST"), QStringLiteral("EM"), EncodeCredential(c.email));
        doc.setValue(QStringLiteral("CONST"), QStringLiteral("PS"), EncodeCredential(c.password));
        return true;
    });
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool MemoPass()
{
    const platform::ProfileFile f(core::Settings::localFilePath());
    return f.value(QStringLiteral("CONST"), QStringLiteral("MEMOPASS")).trimmed().toUpper() == QLatin1String("DA");
}

QString AddressFromFile(const QByteArray &text)
{
    const QStringList lines =
        QString::fromLatin1(text).trimmed().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QString joined;
    for (const QString &l : lines) joined += l + QStringLiteral("\r\n");
    // Each line counts its CR LF, so a single line passes with 5 to 18 characters.
    if (joined.size() <= 6 || joined.size() > 20) return {};
    return lines.first().trimmed();
}

} // namespace admin
