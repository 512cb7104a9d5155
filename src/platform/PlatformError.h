// The error the platform services raise when the system refuses an
// operation (a file that cannot be written, a value that is not a number).
#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

} // namespace platform
