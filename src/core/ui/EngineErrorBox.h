// The error box of a failed engine operation: the caller's heading, an
// optional lead line, then "\r" and the engine's message (db::DbError) or
// the failure's own text (any other std::exception).
#pragma once
#include <QString>
#include <exception>
#include <functional>

namespace core {

void ShowEngineError(const QString &heading, const std::exception &e, const QString &lead = {});
// The box's text: lead, "\r" and the failure's message.
QString EngineErrorText(const std::exception &e, const QString &lead = {});

// Runs op; when it throws a std::exception, shows it under heading and
// returns false.
bool guardEngine(const QString &heading, const std::function<void()> &op);

} // namespace core
