#pragma once

// The daily system log: log/<prefix><yyyy-MM-dd>.log, one line per event or failure, written
// by the main thread only. A line is "yyyy-MM-dd HH:mm:ss", the level tag and the text.

#include <QDate>
#include <QString>

namespace qm {

void WriteSystemLog(const QString &text, int level);
QString LogLevelTag(int level);
// Deletes the one log file dated HouseKeepDay days before today.
void DeleteOldSystemLog();
// The log file of a day, built from LogDirectory and LogFilePrefix.
QString SystemLogFileName(const QDate &day);

inline constexpr char DefaultLogFilePrefix[] = "system_";

} // namespace qm
