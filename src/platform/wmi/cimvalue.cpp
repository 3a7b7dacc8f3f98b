/*
 * Turns the text form of a CIM property value into the text WMI shows for its declared type.
 * CimValueToText dispatches on the type to small parsers for booleans, integers, reals, dates,
 * times and intervals; each returns the input unchanged when it does not parse, so odd input
 * passes through instead of failing. CimArrayToText applies the same conversion to each element
 * and joins the results with "|".
 */
#include "platform/wmi/cimvalue.h"

#include <QRegularExpression>

#include <cmath>

namespace qm {

namespace {

// "Z", "+hh:mm" or "-hh:mm" (empty: none given) as the WMI offset: the sign and the minutes in
// three digits; empty when the offset does not fit.
QString OffsetText(const QString &zone)
{
    if (zone.isEmpty() || zone == QLatin1String("Z"))
        return QStringLiteral("+000");
    // Example: "+01:30" gives 90 minutes and so "+090"; "+17:00" needs 1020, more than three
    // digits, so the empty result makes the caller keep the original text.
    const int minutes = zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt();
    if (minutes > 999)
        return QString();
    return zone.left(1) + QStringLiteral("%1").arg(minutes, 3, 10, QLatin1Char('0'));
}

// A fraction of a second (the digits after the point, maybe none) in six digits.
QString Microseconds(const QString &digits)
{
    // Extra digits are cut, not rounded: "5" gives "500000" and "1234567" gives "123456".
    return digits.left(6).leftJustified(6, QLatin1Char('0'));
}

QString DatetimeText(const QString &text)
{
    static const QRegularExpression dateTime(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?$"));
    static const QRegularExpression dateOnly(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(Z|[+-]\\d{2}:\\d{2})?$"));
    static const QRegularExpression timeOnly(
        QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?$"));
    const QString value = text.trimmed();
    QRegularExpressionMatch m = dateTime.match(value);
    if (m.hasMatch()) {
        // Example: "YYYY-MM-DDThh:mm:ss.5+01:30" becomes "YYYYMMDDhhmmss.500000+090"; a missing
        // zone gives "+000".
        const QString offset = OffsetText(m.captured(8));
        if (offset.isEmpty())
            return text;
        return m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4) + m.captured(5) + m.captured(6)
               + QLatin1Char('.') + Microseconds(m.captured(7)) + offset;
    }
    m = dateOnly.match(value);
    if (m.hasMatch()) {
        const QString offset = OffsetText(m.captured(4));
        if (offset.isEmpty())
            return text;
        // Stars fill the time fields that a date alone lacks, as the time-only branch fills the
        // date.
        return m.captured(1) + m.captured(2) + m.captured(3) + QLatin1String("******.******") + offset;
    }
    m = timeOnly.match(value);
    if (m.hasMatch()) {
        const QString offset = OffsetText(m.captured(5));
        if (offset.isEmpty())
            return text;
        return QLatin1String("********") + m.captured(1) + m.captured(2) + m.captured(3) + QLatin1Char('.')
               + Microseconds(m.captured(4)) + offset;
    }
    return text;
}

QString IntervalText(const QString &text)
{
    static const QRegularExpression duration(QStringLiteral(
        "^P(?:(\\d{1,9})D)?(?:T(?:(\\d{1,9})H)?(?:(\\d{1,9})M)?(?:(\\d{1,12})(?:\\.(\\d+))?S)?)?$"));
    const QString value = text.trimmed();
    const QRegularExpressionMatch m = duration.match(value);
    // "P" and a trailing "T" match the pattern while giving no field, so they are rejected here.
    if (!m.hasMatch() || value == QLatin1String("P") || value.endsWith(QLatin1Char('T')))
        return text;
    // Fields beyond their range fold upward: "P1DT2H3M4.5S" totals 93784 seconds and gives
    // "00000001020304.500000:000", and "PT25H" gives one day and one hour.
    const qint64 seconds = m.captured(1).toLongLong() * 86400 + m.captured(2).toLongLong() * 3600
                           + m.captured(3).toLongLong() * 60 + m.captured(4).toLongLong();
    const qint64 days = seconds / 86400;
    // The day field has eight digits; the nine-digit day counts the pattern allows would overflow
    // it, so the text is kept.
    if (days > 99999999)
        return text;
    const qint64 rest = seconds % 86400;
    return QStringLiteral("%1%2%3%4.%5:000")
        .arg(days, 8, 10, QLatin1Char('0'))
        .arg(rest / 3600, 2, 10, QLatin1Char('0'))
        .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 60, 2, 10, QLatin1Char('0'))
        .arg(Microseconds(m.captured(5)));
}

QString IntegerText(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*([+-]?)0*(\\d+)\\s*$"));
    const QRegularExpressionMatch m = integer.match(text);
    if (!m.hasMatch())
        return text;
    const QString digits = m.captured(2);
    // Leading zeros and a plus sign are dropped and minus zero becomes 0: "+007" gives "7",
    // "-0042" gives "-42", "-000" gives "0".
    return (m.captured(1) == QLatin1String("-") && digits != QLatin1String("0") ? QStringLiteral("-") : QString())
           + digits;
}

QString RealText(const QString &text, int precision)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return text;
    // Real32 uses 7 and Real64 15 significant digits: "123456789" as Real32 becomes "1.234568e+08"
    // here and "1.234568E8" after the exponent is rewritten.
    QString number = QString::number(value, 'g', precision);
    const qsizetype e = number.indexOf(QLatin1Char('e'));
    if (e < 0)
        return number;
    // "3.4e+38" -> "3.4E38", "1e-05" -> "1E-5"
    QString exponent = number.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return number.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString BooleanText(const QString &text)
{
    const QString value = text.trimmed();
    // Only the lower-case words and 1 or 0 are recognised; "TRUE" is returned unchanged.
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return QStringLiteral("True");
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return QStringLiteral("False");
    return text;
}

} // namespace

QString CimValueToText(CimType type, const QString &text)
{
    switch (type) {
    case CimType::String:
        return text;
    case CimType::Boolean:
        return BooleanText(text);
    case CimType::SInt8:
    case CimType::UInt8:
    case CimType::SInt16:
    case CimType::UInt16:
    case CimType::SInt32:
    case CimType::UInt32:
    case CimType::SInt64:
    case CimType::UInt64:
        return IntegerText(text);
    case CimType::Real32:
        return RealText(text, 7);
    case CimType::Real64:
        return RealText(text, 15);
    case CimType::Char16:
        // Char16 and Object values are not read from their text: a fixed placeholder is shown
        // whatever the input.
        return QStringLiteral("<16-bit character>");
    case CimType::Datetime:
        return DatetimeText(text);
    case CimType::Interval:
        return IntervalText(text);
    case CimType::Object:
        return QStringLiteral("<CIM Object>");
    }
    // Reached only for a value outside the enumerators, which keeps its text.
    return text;
}

QString CimArrayToText(CimType type, const QStringList &elements)
{
    QStringList texts;
    texts.reserve(elements.size());
    for (const QString &element : elements)
        texts.append(CimValueToText(type, element));
    return texts.join(QLatin1Char('|'));
}

} // namespace qm
