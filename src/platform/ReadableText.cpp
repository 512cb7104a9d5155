// Text for the clerk's editor, in UTF-8.
#include "platform/ReadableText.h"

namespace platform {

QByteArray readableText(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace platform
