// Checks of the codes typed into the register: IBAN (ISO 13616, Romanian
// accounts), the fiscal code of a company (CUI) and the personal numeric
// code of a natural person (CNP).
#pragma once
#include <QString>

namespace core {

// Blanks and case do not matter; 24 characters beginning with "RO" and a
// remainder of 1 modulo 97.
bool IsValidIban(const QString &text);
// 3 to 10 digits, the last one the check digit (weights 7,5,3,2,1,7,5,3,2).
// A character that is not a digit makes the code invalid.
bool IsValidCui(const QString &text);
// 13 digits, first one 1-9, a real birth date, the last one the check
// digit (weights 2,7,9,1,4,6,3,5,8,2,7,9; remainder 10 counts as 1).
bool IsValidCnp(const QString &text);

} // namespace core
