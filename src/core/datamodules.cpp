#include "core/datamodules.h"

#include "core/messages.h"
#include "core/systemlog.h"

namespace qm {

TDUZuvaduRezodez::TDUZuvaduRezodez(QObject *parent)
    : QObject(parent)
{
    // After a database server restart the main connection comes back on its next use instead
    // of failing every statement until the program is restarted.
    SQLConnection.setReconnectAfterLoss(
        [] { WriteSystemLog(QString::fromUtf8(MsgDatabaseReconnected), LogLevelInfo); });
}

TDUZuvaduRezodez::~TDUZuvaduRezodez() = default;

TDataModuleQuillmark::TDataModuleQuillmark(QObject *parent)
    : QObject(parent)
{
}

} // namespace qm
