// dBASE table files at the byte level in the tests: a file built by hand
// (foreign types, damaged headers, the program's own tables), the record
// count its header states, a file without its batch id, and the journals and
// commit records left beside.
#pragma once
#include "platform/db/storage/FieldDef.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QVector>
#include <QtEndian>

namespace testsupport {

// Header (version, date 122-01-01, counts, the production-index flag at 28,
// the language driver at 29), one descriptor per field, 0x0D, the records
// as given (deletion byte first), and the 0x1A end marker.
inline QByteArray dbfBytes(const QVector<db::FieldDef> &fields, const QList<QByteArray> &records, char version = 0x03,
                           char indexFlag = 0, char languageDriver = 0)
{
    int recordLength = 1;
    for (const db::FieldDef &f : fields) recordLength += f.width;
    QByteArray h(32, '\0');
    h[0] = version;
    h[1] = char(122);
    h[2] = 1;
    h[3] = 1;
    qToLittleEndian<quint32>(quint32(records.size()), h.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 * fields.size() + 1), h.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), h.data() + 10);
    h[28] = indexFlag;
    h[29] = languageDriver;
    for (const db::FieldDef &f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, int(f.name.size()), f.name.toLatin1());
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        h += d;
    }
    h += '\x0D';
    for (const QByteArray &r : records) h += r;
    h += '\x1A';
    return h;
}

// The record count in the header of a table file (deleted rows included).
inline int dbfRecordCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray h = f.read(8);
    return h.size() < 8 ? -1 : int(qFromLittleEndian<quint32>(h.constData() + 4));
}

// True when a journal or a commit record lies at path: anything but an
// emptied regular file (the engine empties its files rather than removing
// them: cut to nothing, or "BRLEMPTY" over their front; either is none).
inline bool journalLeft(const QString &path)
{
    const QFileInfo f(path);
    if (!f.exists() && !f.isSymLink()) return false;
    if (!f.isFile() || f.isSymLink()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray front = file.read(8);
    return !front.isEmpty() && front != "BRLEMPTY";
}

// The journals and commit records left in a folder ("*-journal" names).
inline QStringList journalsLeft(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList({"*-journal"}, QDir::Files | QDir::System | QDir::Hidden))
        if (journalLeft(QDir(folder).filePath(name))) out << name;
    return out;
}

// A table file without the id of the batch that last wrote its header
// (bytes 16-19 and 24-27, drawn afresh for each batch), for comparing the
// tables two runs of the same work leave; the generation between them stays.
inline QByteArray withoutBatchId(QByteArray table)
{
    if (table.size() >= 28) {
        table.replace(16, 4, QByteArray(4, '\0'));
        table.replace(24, 4, QByteArray(4, '\0'));
    }
    return table;
}

} // namespace testsupport
