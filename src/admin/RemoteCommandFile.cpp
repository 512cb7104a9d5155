// Writing request files and reading reply files of the remote copy.
#include "admin/RemoteCommandFile.h"
#include "platform/Cp1250.h"
#include "platform/SystemReason.h"
#include "platform/WholeFile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace admin {

namespace {

// Builds a request file and takes a reply file apart; in both, text lines come first and raw
// attachment bytes last. WriteRequestFile announces each attachment's size in the text and then
// streams the bytes through copyBytes. ParseReply collects the announced names and sizes, checks
// them against the bytes that follow, and copies each part into a pending output before committing
// them. Once a reply has been opened, it is deleted on every way out, so it can be parsed only
// once.
constexpr qint64 CopyBlock = 1 << 16;
constexpr qint64 MaxHeadBytes = 1 << 20; // the lines before the attachments

// Copies `count` bytes of `from` into `to`; false with *error set (the
// file that could not be read or written, and the reason).
bool copyBytes(QFile &from, platform::WholeFile &to, qint64 count, QString *error)
{
    // A count of 150000 is copied as 65536, 65536 and 18928 bytes; a count of 0 succeeds without
    // reading.
    while (count > 0) {
        const QByteArray block = from.read(qMin(count, CopyBlock));
        // An empty block while bytes are still due means a read error or a source that ended
        // early. Without this exit the count would never fall and the loop would not end.
        if (block.isEmpty()) {
            *error = QCoreApplication::translate("platform", "cannot read %1: %2")
                         .arg(from.fileName(), platform::systemReasonText(from.errorString()));
            return false;
        }
        if (!to.write(block)) {
            *error = to.error();
            return false;
        }
        count -= block.size();
    }
    return true;
}

} // namespace

QString CommandLine(const QString &command, const QString &argument)
{
    // Only a null argument gives the bare command; an empty but non-null one still adds the blank.
    if (argument.isNull()) return command;
    QString arg = argument;
    arg.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return command + QLatin1Char(' ') + arg;
}

bool WriteRequestFile(const QString &path, const QStringList &commands, const QStringList &attachments, QString *error)
{
    QStringList lines = commands;
    QStringList present;
    for (const QString &a : attachments) {
        const QFileInfo fi(a);
        if (!fi.isFile()) continue; // a listed file that has gone is left out whole
        present << a;
        lines << QStringLiteral("#ATTACH %1 : %2").arg(fi.fileName()).arg(fi.size());
    }
    lines << QStringLiteral("/END");
    QByteArray head;
    for (const QString &l : lines) head += cp1250::encode(l) + "\r\n";
    QString why;
    platform::WholeFile out(path);
    // The first failure keeps ok false, which skips the remaining attachments and the commit.
    bool ok = out.open() && out.write(head);
    for (qsizetype i = 0; ok && i < present.size(); ++i) {
        QFile in(present[i]);
        if (!in.open(QIODevice::ReadOnly)) {
            why = QCoreApplication::translate("platform", "cannot read %1: %2")
                      .arg(present[i], platform::systemReasonText(in.errorString()));
            ok = false;
        } else {
            ok = copyBytes(in, out, in.size(), &why);
        }
    }
    if (ok) ok = out.commit();
    // The variable why is filled when an attachment cannot be opened or copied; when it is empty,
    // the failure came from the output file itself.
    if (!ok && error) *error = why.isEmpty() ? out.error() : why;
    return ok;
}

QString AttachmentFileName(const QString &name)
{
    if (name.contains(QChar(0))) return {};
    // The later of the two slashes counts, so "a/b\c.txt" becomes "c.txt". Without a slash both
    // searches give -1 and the whole name is kept.
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString file = name.mid(cut + 1);
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")) return {};
    return file;
}

ReplyContent ParseReply(const QString &replyPath, const QString &folder)
{
    ReplyContent r;
    QFile in(replyPath);
    // An unopened reply returns with ok false and no error text, and is not deleted.
    if (!in.open(QIODevice::ReadOnly)) return r;
    struct Attached {
        QString name;
        qint64 size;
    };
    QList<Attached> attached;
    bool ended = false, damaged = false;
    QString value;
    // A text part that reaches the limit without "/END" leaves ended false and is refused below.
    while (!in.atEnd() && in.pos() < MaxHeadBytes) {
        QByteArray raw = in.readLine(MaxHeadBytes);
        if (raw.endsWith('\n')) raw.chop(1);
        if (raw.endsWith('\r')) raw.chop(1);
        const QString line = cp1250::decode(raw);
        if (line.trimmed().toUpper() == QLatin1String("/END")) {
            ended = true;
            break;
        }
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString key = (blank < 0 ? line : line.left(blank)).trimmed().toUpper();
        if (blank >= 0) value = line.mid(blank + 1).trimmed(); // else the value of the line before
        // A refused password settles the reply at once, without "/END" or attachments. ok is true
        // here as well, so callers must test passwordWrong separately.
        if (key == QLatin1String("/PASS") && value.toUpper() == QLatin1String("NO")) {
            r.passwordWrong = true;
            r.ok = true;
            in.close();
            QFile::remove(replyPath);
            return r;
        }
        if (key == QLatin1String("/CODCONF")) r.codeDue = value.toUpper() == QLatin1String("NO") ? 1 : 0;
        if (key == QLatin1String("/MSG_DLG")) r.messages << value;
        if (key == QLatin1String("#ATTACH")) {
            // The last separator is used because a name may contain one: "a : b.txt : 12" gives
            // the name "a : b.txt" and the size 12.
            const qsizetype sep = value.lastIndexOf(QLatin1String(" : "));
            bool number = false;
            const qint64 size = sep < 0 ? -1 : value.mid(sep + 3).trimmed().toLongLong(&number);
            const QString name = AttachmentFileName(sep < 0 ? QString() : value.left(sep));
            if (!number || size < 0 || name.isEmpty()) damaged = true;
            attached.append({name, size});
        }
    }
    // The sizes are added against the bytes left, so that no sum overflows.
    const qint64 left = in.size() - in.pos();
    qint64 total = 0;
    for (const Attached &a : attached) {
        // With 100 bytes left, sizes 60 and 50 fail: after the first, only 40 remain for the
        // second.
        if (a.size > left - total) damaged = true;
        else total += qMax<qint64>(a.size, 0);
    }
    // The messages and codeDue read so far stay in the result, but error stays empty.
    if (!ended || damaged) {
        in.close();
        QFile::remove(replyPath);
        return r;
    }
    // Every attachment is written beside its name first; only when all are
    // whole do they replace the files of their names.
    in.seek(in.size() - total);
    // All outputs stay pending here until every copy has succeeded; an early return destroys them
    // uncommitted.
    std::vector<std::unique_ptr<platform::WholeFile>> outs;
    for (const Attached &a : attached) {
        outs.push_back(std::make_unique<platform::WholeFile>(QDir(folder).filePath(a.name)));
        platform::WholeFile &out = *outs.back();
        if (!out.open()) r.error = out.error();
        else copyBytes(in, out, a.size, &r.error);
        if (!r.error.isEmpty()) {
            in.close();
            QFile::remove(replyPath);
            return r;
        }
    }
    for (const std::unique_ptr<platform::WholeFile> &out : outs) {
        if (!out->commit()) {
            r.error = out->error();
            in.close();
            QFile::remove(replyPath);
            return r;
        }
        // Filled commit by commit, so if a later commit fails it names the files already replaced.
        r.written << out->path();
    }
    in.close();
    QFile::remove(replyPath);
    r.ok = true;
    return r;
}

} // namespace admin
