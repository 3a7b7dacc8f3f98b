#include "core/systemlog.h"

#include "core/appcontrol.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"

#include <QFile>

namespace qm {

QString LogLevelTag(int level)
{
    static const char *const tags[] = {"[DEBUG]", "[INFO]",     "[NOTICE]", "[WARMING]",
                                       "[ERROR]", "[CRITICAL]", "[ALERT]",  "[EMERGENCY]"};
    if (level < 1 || level > 8)
        return QString();
    return QString::fromLatin1(tags[level - 1]);
}

QString SystemLogFileName(const QDate &day)
{
    return LogDirectory + LogFilePrefix + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(".log");
}

void WriteSystemLog(const QString &text, int level)
{
    if (!CheckLogDirectory()) {
        ShowErrorBox(QString::fromUtf8(ERR00205));
        RequestTerminate();
        return;
    }
    if (level == LogLevelDebug && !isDebug)
        return;
    if (LogFilePrefix.isEmpty())
        LogFilePrefix = QString::fromLatin1(DefaultLogFilePrefix);

    const QDateTime now = CurrentDateTime();
    QFile file(SystemLogFileName(now.date()));
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
                         + LogLevelTag(level) + QLatin1Char(' ') + text + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    // A new log file is readable by the owner and the group only (it names computers, users and failures).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup)
        || file.write(bytes) != bytes.size()
        || !file.flush()) {
        const QString failure = file.errorString();
        file.close();
        ShowErrorBox(WithFailure(ERR00202, failure));
        RequestTerminate();
        return;
    }
    file.close();
}

void DeleteOldSystemLog()
{
    const QDate day = CurrentDateTime().date().addDays(-HouseKeepDay);
    const QString name = SystemLogFileName(day);
    if (QFile::exists(name))
        QFile::remove(name);
}

} // namespace qm
