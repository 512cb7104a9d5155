// The report engine's own exception: printer misuse and damaged report
// files.
#pragma once
#include <QString>
#include <stdexcept>

namespace rep {

class ERepError : public std::runtime_error {
public:
    explicit ERepError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

} // namespace rep
