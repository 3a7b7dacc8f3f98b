#pragma once

// The value formatters of the inventory views: memory totals, CIM date-times, kilobyte
// sizes and flags as display text.

#include <QString>
#include <QtGlobal>

namespace qm {

// A byte count in G from 1 GiB on (whole G from 100 GiB, one decimal from 10 GiB, else two
// decimals), else in whole M: 0 gives "0M", 524,288 "1M", 1,610,612,736 "1.50G". Halves are
// rounded away from zero; "." is the decimal point whatever the machine's locale; a negative
// count gives a negative number of M.
QString BytesToSizeText(qint64 bytes);

// A CIM date-time ("yyyymmddHHMMSS.ffffff+zzz") as "yyyy-mm-dd HH:MM:SS": the first fourteen
// characters cut up by position, whatever they are; the rest is dropped. A text of fewer than
// fourteen characters ("", "NULL") comes back unchanged.
QString FormatWmiDateTime(const QString &text);

// A size in kilobytes with its unit: "NULL" comes back unchanged, any other text (the empty
// one too) with " kilobytes" appended.
QString FormatKilobytes(const QString &text);

// A stored flag: "0" gives "FALSE", every other text "TRUE".
QString FormatBooleanText(const QString &text);

} // namespace qm
