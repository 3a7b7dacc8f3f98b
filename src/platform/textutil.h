#pragma once

#include <QString>

namespace qm {

// The text without its leading and trailing blanks and control characters (codes 0 to 32).
QString TrimBlanks(const QString &text);

// Whether a text stands bare in a statement as a number: an optional sign, decimal digits and
// at most one "." followed by digits, nothing else (no blanks).
bool IsBareNumber(const QString &text);

} // namespace qm
