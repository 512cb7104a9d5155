// The bytes of a text file written for the clerk to read (a list of
// taxpayers left out, a calculation sheet), opened in the desktop's editor:
// UTF-8, which the editors and LibreOffice on Linux read with every letter
// (Ş, Ţ, Ă), each line ended by CR LF. Tables, settings and RTF keep their
// Windows-1250.
#pragma once
#include <QByteArray>
#include <QStringList>

namespace platform {

QByteArray readableText(const QStringList &lines);

} // namespace platform
