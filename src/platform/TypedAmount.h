// The one reading of an amount a clerk types: digits with a point or a comma
// as decimal separator (one of them, at most four decimals), blanks before,
// after and between the digits of the whole part, and a sign in front
// ("1 200,50", "-15", "+3.5", ",75"). Anything else is no amount.
#pragma once
#include "platform/Currency.h"
#include <QString>
#include <optional>

namespace platform {

// The typed amount; empty when the text is blank or no amount.
std::optional<Currency> parseTypedAmount(const QString &text);

} // namespace platform
