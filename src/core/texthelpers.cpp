/*
 * Builds computer node captions and takes them apart again: FirstWord gives back the address and
 * TextInBrackets the state of a caption made by ComputerNodeCaption, as long as the address holds
 * no blank and the state no bracket.
 */
#include "core/texthelpers.h"

#include "core/localsystem.h"
#include "core/messages.h"
#include "platform/integerparse.h"

namespace qm {

QString FirstWord(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return text;
    return TrimBlanks(text.left(blank));
}

QString TextInBrackets(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    // A missing "]" gives -1, which is below any found "[", so this one test covers both cases;
    // "a]b[c]" also gives empty, because only the first "]" is looked at.
    if (close < open)
        return QString();
    return TrimBlanks(text.mid(open + 1, close - open - 1));
}

int ParseActiveFlag(const QString &text)
{
    int value = 0;
    return TryParseInteger(text, value) && value == 1 ? ComputerStatusActive : ComputerStatusInactive;
}

bool IsInteger(const QString &text)
{
    int value = 0;
    return TryParseInteger(text, value);
}

QString ComputerNodeCaption(const QString &address, const QString &state)
{
    QString caption = address;
    if (address == ServerIPAddress)
        caption += QLatin1Char(' ') + QLatin1String(LocalhostMark);
    return caption + QLatin1String(" [") + state + QLatin1Char(']');
}

} // namespace qm
