#pragma once

// Byte counts as short size texts (the WMI utility formatter) and the fixed-point number
// text that the size formatters share.

#include <QString>
#include <QtGlobal>

namespace qm {

// The value count / 2^shift as a fixed-point text with `decimals` decimals (0 to 9): halves
// rounded away from zero, "." as the decimal point, no group separator, a leading "-" for a
// negative value that does not round to zero. Exact for every 64-bit count; the machine's
// locale plays no part.
QString ScaledFixedPointText(qint64 count, int shift, int decimals);

// A byte count as a short text: from 100 GiB on whole G, from 10 GiB on one decimal, from
// 1 GiB on two decimals; the same steps for M (MiB) and K (KiB); below 1 KiB the count itself
// without a unit ("0" for 0, "74.5G" for 80,000,000,000).
QString FormatByteSize(qint64 count);

} // namespace qm
