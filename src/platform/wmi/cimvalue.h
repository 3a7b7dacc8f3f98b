#pragma once

// CIM values as a WS-Management reply carries them (XML Schema texts: "true", "42",
// "2024-01-15T09:30:00+01:00", "P1DT2H") and their WMI text forms ("True", "42",
// "20240115093000.000000+060", "00000001020000.000000:000").

#include <QString>
#include <QStringList>

namespace qm {

enum class CimType {
    String,
    Boolean,
    SInt8,
    UInt8,
    SInt16,
    UInt16,
    SInt32,
    UInt32,
    SInt64,
    UInt64,
    Real32,
    Real64,
    Char16,
    Datetime,   // a point in time (xs:dateTime, or xs:date / xs:time alone)
    Interval,   // a time span (xs:duration)
    Object,     // an embedded instance
};

// The WMI text of one value of a type, from the reply's text:
// - Boolean: "True" / "False" ("true"/"1", "false"/"0");
// - integers: decimal, without sign "+" and leading zeros;
// - reals: decimal with "." and up to 7 (Real32) or 15 (Real64) significant digits, an
//   exponent written "E" ("3.4E38");
// - Datetime: "yyyymmddHHMMSS.mmmmmm" + sign + the offset in minutes (three digits); a date
//   alone has "******.******" for the time, a time alone "********" for the date;
// - Interval: "ddddddddHHMMSS.mmmmmm:000";
// - Char16: "<16-bit character>"; Object: "<CIM Object>";
// - String, and any text that is not a valid form of its type: the text unchanged.
QString CimValueToText(CimType type, const QString &text);
// An array: the elements' texts joined by "|".
QString CimArrayToText(CimType type, const QStringList &elements);

// The text of a null value.
inline QString CimNullText()
{
    return QStringLiteral("NULL");
}

} // namespace qm
