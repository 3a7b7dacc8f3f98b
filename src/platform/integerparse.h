#pragma once

#include <QString>

namespace qm {

// Reads a text as a 32-bit signed integer the way the settings file and the number fields
// always have: leading blanks, an optional sign, decimal digits or "$"/"0x" followed by
// hexadecimal digits, and nothing after the digits. Returns false (value untouched) otherwise.
bool TryParseInteger(const QString &text, int &value);

} // namespace qm
