// Files in the tests: whole files written and read back, every file of a
// folder with its bytes, and bytes that compress like table rows.
#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

// Writes the bytes, making the folders on the way; throws when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Every file under root, hidden ones too (relative path -> bytes).
QMap<QString, QByteArray> tree(const QString &root);

// Bytes that compress somewhat, like table rows; the seed varies them.
QByteArray rowBytes(int size, int seed = 1);

} // namespace testsupport
