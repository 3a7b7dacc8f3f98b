#pragma once

#include <QString>

namespace qm {

// The text without its leading and trailing blanks and control characters (codes 0 to 32).
QString TrimBlanks(const QString &text);

// A text safe for one log line: CR, LF and every other control character become blanks.
QString SingleLine(const QString &text);

// Whether a text is a number as the server reads a numeric literal, and so stands bare in a
// statement: an optional sign, digits with at most one decimal point (".5" and "5." too), and
// an optional exponent ("1e5", "2.5E-3"). No blanks, no thousands separators.
bool IsBareNumber(const QString &text);

} // namespace qm
