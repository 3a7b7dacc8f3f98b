#include "core/systemlog.h"

#include "core/appcontrol.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "platform/freshfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm {

namespace {

// Appends one line to the file, which is opened (created, readable by the owner and the group
// only, when it is new) and closed again for this line alone. Returns the failure's text; empty
// when the whole line was written.
QString AppendLine(const QString &fileName, const QByteArray &line)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0)
        return qt_error_string(errno);
    const int error = WriteAll(fd, line.constData(), line.size());
    ::close(fd);
    return error ? qt_error_string(error) : QString();
}

} // namespace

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
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
                         + LogLevelTag(level) + QLatin1Char(' ') + text + QLatin1Char('\n');
    // A new log file is readable by the owner and the group only (it names computers, users and failures).
    const QString failure = AppendLine(SystemLogFileName(now.date()), line.toUtf8());
    if (!failure.isEmpty()) {
        ShowErrorBox(WithFailure(ERR00202, failure));
        RequestTerminate();
    }
}

void DeleteOldSystemLog()
{
    const QDate day = CurrentDateTime().date().addDays(-HouseKeepDay);
    const QString name = SystemLogFileName(day);
    if (QFile::exists(name))
        QFile::remove(name);
}

} // namespace qm
