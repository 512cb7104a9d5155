// The reason the system gives for a refused file operation, in the
// program's language: the system's English texts of the common error
// numbers are entries of the program's catalogue.
#pragma once
#include <QString>

namespace platform {

// The reason for error number e (errno).
QString systemReason(int e);

// A reason the system or Qt gave as text (strerror, QFile::errorString),
// in the program's language when the catalogue knows it, else as given.
QString systemReasonText(const QString &reason);

} // namespace platform
