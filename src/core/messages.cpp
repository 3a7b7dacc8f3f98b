/*
 * Builds message texts by joining a coded message to a failure text, or by putting an argument in
 * place of the first "%s".
 */
#include "core/messages.h"

namespace qm {

QString WithFailure(const char *codedMessage, const QString &failure)
{
    return QString::fromUtf8(codedMessage) + QLatin1String(MessageSeparator) + failure;
}

QString FormatMessage(const char *format, const QString &argument)
{
    QString text = QString::fromUtf8(format);
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

} // namespace qm
