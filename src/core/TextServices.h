// Text helpers of the forms: addresses, first word, blanks, filter joining.
#pragma once
#include <QString>

namespace core {

// "str." + street + " " + rest, trimmed; only the rest when the street is blank.
QString FormatAddress(const QString &street, const QString &rest);
// Text before the first blank (the whole text when there is none).
QString FirstWord(const QString &text);
// Text after the first blank, trimmed; empty when there is no blank.
QString AfterFirstWord(const QString &text);
// Trimmed, runs of blanks made single.
QString NormalizeSpaces(const QString &text);
// "(A)(B)" -> "(A) AND (B)".
QString JoinFilters(const QString &text);

} // namespace core
