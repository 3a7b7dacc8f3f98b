#pragma once

#include <QString>

namespace qm {

// The text without its leading and trailing blanks and control characters (codes 0 to 32).
QString TrimBlanks(const QString &text);

} // namespace qm
