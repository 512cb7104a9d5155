// An amount of lei in Romanian words, without diacritics and without blanks
// ("douasutecincizeci", "omie", "unmilion"), as written on receipts.
#pragma once
#include <QString>

namespace core {

// The whole-lei part of a decimal text ("45.99" -> "patruzecisicinci").
// Blanks are ignored; the system's separators are never read; an empty
// text is "zero"; a leading "-" is spoken as "minus".
QString AmountInWords(const QString &amount);
// Words of a whole number given as digits.
QString NumberInWords(const QString &digits);
// Words of 0..999 in the masculine (feminine when counting thousands,
// millions or billions); empty for 0.
QString HundredsInWords(int value, bool feminine = false);

} // namespace core
