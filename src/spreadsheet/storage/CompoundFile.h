// Our reader and writer of the compound file format (the container of an
// Excel 97 workbook: a small file system of named streams and storages),
// and the tree of elements that a workbook keeps from the file it was
// opened from so that saving can write them back.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace xls {

// One element of a compound file: a stream with its data, or a storage
// with its children in enumeration order.
struct TXlsStorage {
    QString Name;
    bool IsStorage = false;
    QByteArray Data;
    std::vector<TXlsStorage> Children;
};

struct TCompoundFile {
    QByteArray RootClsid; // 16 bytes
    std::vector<TXlsStorage> Children;
};

bool IsCompoundFile(const QByteArray &bytes);
// Reads the whole container; fails with "The file "%s" is invalid" (with
// the given name) when the bytes are not a sound compound file.
TCompoundFile ReadCompoundFile(const QByteArray &bytes, const QString &nameForErrors);
QByteArray WriteCompoundFile(const TCompoundFile &file);
// The same bytes handed to `write` piece by piece, each big stream from
// where it is, without a copy of it; false when `write` fails.
bool WriteCompoundFile(const TCompoundFile &file, const std::function<bool(const char *data, qint64 size)> &write);

// The directory order of names inside a storage: shorter first, then by
// upper-cased code units.
bool CompoundNameLess(const QString &a, const QString &b);

} // namespace xls
