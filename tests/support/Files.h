// Files in the tests: whole files written and read back, every file of a
// folder with its bytes and that folder put back, and bytes that compress like table rows.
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

// Puts root back as tree() read it: changed files written again (as new
// files, as a copy would be), files it did not hold removed.
void restoreTree(const QString &root, const QMap<QString, QByteArray> &files);

// Bytes that compress somewhat, like table rows; the seed varies them.
QByteArray rowBytes(int size, int seed = 1);

} // namespace testsupport
