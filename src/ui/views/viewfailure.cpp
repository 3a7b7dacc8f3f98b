#include "ui/views/viewfailure.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

namespace qm {

void ShowAndLogError(const QString &text)
{
    ShowErrorBox(text);
    WriteSystemLog(text, LogLevelError);
}

} // namespace qm
