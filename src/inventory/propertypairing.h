#pragma once

// Which decoder or formatter turns the stored text of an inventory property into display
// text, per category key (WindowOS, BIOS, CPU, ...) and property name, and where it applies:
// the rows of the one-computer views, the hardware view's box of decoded meanings, the report
// placeholders. A property without a pairing is shown as stored. Keys and property names are
// matched without regard to case.
//
// GetDecodedPropertyValue is the report resolver for placeholders such as <%bios.caption%>:
// it decodes the first instance's value of a result table of the category.

#include "platform/wmi.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

namespace qm {

using ValueDecoder = QString (*)(const QString &value);
using ListDecoder = QString (*)(const QString &list, const QString &mode);
using SizeFormatter = QString (*)(qint64 bytes);

// Where a pairing applies.
enum PairingUse : unsigned {
    ViewRow = 1,     // the property's row in the views shows the decoded value
    MeaningBox = 2,  // the box of decoded meanings decodes the list, mode "Memo"
    Report = 4,      // the report resolver decodes it (a list in mode "HTML")
    SizeTotal = 8,   // only a total over the instances is formatted with it, never a row
};

struct PropertyPairing
{
    const char *categoryKey;
    const char *property;
    ValueDecoder value = nullptr;   // a scalar or bit-mask decoder, or a text formatter
    ListDecoder list = nullptr;     // a list decoder
    SizeFormatter size = nullptr;   // a byte-count formatter
    unsigned uses = 0;              // PairingUse flags
};

// Every pairing, in category order.
std::span<const PropertyPairing> PropertyPairings();

// The pairing of a property of a category, or nullptr.
const PropertyPairing *FindPropertyPairing(const QString &categoryKey, const QString &property);

// The text a view row shows for a stored value: decoded where a decoder or formatter is paired
// for the views, else the value as stored (lists too).
QString DecodePropertyForView(const QString &categoryKey, const QString &property,
                              const QString &value);

// The decoded meanings of a stored list, one per line, when the property has a box of
// meanings; nothing otherwise. The caller trims the value first, as the box does.
std::optional<QString> DecodePropertyMeanings(const QString &categoryKey, const QString &property,
                                              const QString &list);

// One category's result table as the report resolver reads it: row 0 holds the property
// names in columns 1 to propertyCount, row 1 the first instance's values.
struct ResultTableRef
{
    QString categoryKey;
    const T2DimStrArray *table = nullptr;
    int propertyCount = 0;
    int instanceCount = 0;
};

// The report's value of a property of a category: the first instance's value of the column
// named after the property (the last such column when two bear the name), decoded as the
// pairing says for the report (a list trimmed and joined with "<br>"). Empty for a category
// that is not in the store, for InstalledSoftware, InstalledPacks and Drivers, without
// instances, or without such a column. The result is HTML: a text that is not a decoded list
// is HTML-escaped (the stored values come from the scanned machines).
QString GetDecodedPropertyValue(const QString &categoryKey, const QString &propertyName,
                                std::span<const ResultTableRef> store);

} // namespace qm
