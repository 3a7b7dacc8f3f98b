#pragma once

// The value normalisers of the inventory collection: what a collected value becomes before
// it stands in an inventory row statement, and how the local scan tells installed updates
// from installed software. Pure functions, safe on any thread.

#include <QString>

namespace qm {

// A value written bare into a numeric column: the empty text and "null" or "false" in any
// case give "0", "true" in any case gives "1", any other text is returned as it is (nothing
// trimmed).
QString NormalizeFlag(const QString &value);

// A free-text value for the few columns that take it cleaned: ";", ":", both quotes,
// backspace, line feed, carriage return, tab and character 26 become a blank, a backslash
// becomes two, and "%" and "_" get one backslash in front.
QString CleanSqlText(const QString &value);

// An installed software or pack value: at most 256 characters are kept; a longer value is cut
// to its first 256 characters, which then lose their leading and trailing characters of codes
// 0 to 32. A value of at most 256 characters is returned unchanged. Characters are counted
// as code points, so a character outside the Basic Multilingual Plane is never cut in half.
QString LimitText256(const QString &value);

// Whether a display name names an update: it contains "Update", "Hotfix" or "Service Pack"
// (exact case, anywhere).
bool IsUpdateName(const QString &displayName);

// Whether a release type names an update: it contains "Update" (exact case, anywhere).
bool IsUpdateReleaseType(const QString &releaseType);

// A copy with every blank, "/" and "\" replaced by "_" (element names and computer values of
// the inventory document).
QString ReplaceSeparators(const QString &text);

} // namespace qm
