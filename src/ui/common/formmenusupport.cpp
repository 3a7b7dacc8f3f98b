/*
 * Reports failures under their operation code, builds the address of the maker's page and hands
 * out the main data module's connection.
 */
#include "ui/common/formmenusupport.h"

#include "core/datamodules.h"
#include "core/db/dberror.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

namespace qm {

void ReportFailure(const char *code, const std::exception &failure)
{
    const QString text = WithFailure(code, FailureMessage(failure));
    ShowErrorBox(text);
    WriteSystemLog(text, LogLevelError);
}

void LogFailure(const char *code, const std::exception &failure)
{
    WriteSystemLog(WithFailure(code, FailureMessage(failure)), LogLevelError);
}

QUrl MakerPage(const char *path)
{
    return QUrl(QStringLiteral("http://") + QLatin1String(MakerWebHost) + QLatin1String(path));
}

DbConnection &MainDbConnection()
{
    // Checked on each call, so callers get a DbError they can report instead of reaching through a
    // null pointer.
    if (!DUZuvaduRezodez)
        throw DbError(QStringLiteral("The database connection is not available"));
    return DUZuvaduRezodez->SQLConnection;
}

} // namespace qm
