#pragma once

// The 28 hardware categories of the one-computer hardware view, from BIOS to Battery, as one
// constant table: what each tab reads (the category's table, the filter of its statements, the
// column its instance list names an instance by, the size column) and what it shows (tab
// caption, its header or summary labels, the properties of its box of decoded meanings and the
// hint of its property list). The hardware frame and the PC information window both work from
// this table; the names of their widgets and the codes under which their loaders report a
// failure are the windows' own (ui/views/hardwaretabnames.h).
//
// A category's property rows are its inventory table's value columns in table order (every
// column but __id, _computer_id and _mostupdate), each captioned with the column name without
// its underscores; Cache Memory leaves out _InstalledSize, which shows in its "Size" column.
// Which rows are decoded, and with what, is the one pairing of inventory/propertypairing.h.

#include "core/categoryspec.h"

#include <QString>
#include <QStringList>
#include <span>

namespace qm {

// How an instance list fills its "Size" column.
enum class SizeColumn {
    None,
    Kilobytes,   // the column as a 64-bit integer followed by "kB" (cache memory)
    Bytes,       // FormatByteSize of the column
};

// A caption label and its value label in a header or summary group.
struct HardwareLabel
{
    const char *caption;     // "Caption :"
    const char *column;      // the column a header label shows; nullptr for a summary label
    bool wide = false;       // starts with 89 hyphens instead of 25
    bool trimmed = false;    // the value is trimmed of blanks and control characters
    bool hidden = false;     // laid out but not shown
};

struct HardwareCategory
{
    Category category;          // its key ("BIOS", "CPU", ...) and table ("ci_bios") are the category's
    const char *tabCaption;     // "BIOS"
    const char *displayColumn;  // the instance list's "Name"; nullptr: a single instance, no list
    const char *filter;         // text between "_mostupdate=1" and " AND _computer_id=" / " AND __id="
    SizeColumn size;
    const char *sizeColumn;
    std::span<const char *const> boxProperties;
    const char *hint;           // the property list's hint; nullptr without a box
    std::span<const HardwareLabel> labels;   // header labels (single) or summary group
    bool detailsCheckShow;      // the details loader tests the Show flag itself

    bool singleInstance() const { return displayColumn == nullptr; }
    const char *key() const { return SpecOf(category).Key; }
    const char *table() const { return SpecOf(category).Table; }
};

inline constexpr int HardwareCategoryCount = 28;

// The 28 categories in tab order (the category order from BIOS to Battery).
std::span<const HardwareCategory> HardwareCategories();
// The category with that key; nullptr when none.
const HardwareCategory *FindHardwareCategory(const QString &key);

// The property rows of a category: the value columns of its table in table order (less
// _InstalledSize for Cache Memory) and the captions of the rows.
QStringList HardwarePropertyColumns(const HardwareCategory &category);
QString HardwarePropertyCaption(const QString &column);

// The statements of a category's loaders: its rows of the latest scan for one computer (the
// list and the single-instance loaders) and one row by its id (the details loaders).
QString HardwareListStatement(const HardwareCategory &category, int computerId);
QString HardwareDetailsStatement(const HardwareCategory &category, qint64 rowId);

// A value label of a tab's header or summary group: the tab's category and the label's
// position in its labels.
struct HardwareLabelRef
{
    Category tab;
    int position;

    bool operator==(const HardwareLabelRef &) const = default;
};

// The summary labels of the Memory and Harddisk tabs; the Logical Disk list sets the last two
// of the Harddisk tab.
inline constexpr HardwareLabelRef MemoryNoOfRam{Category::Memory, 0};
inline constexpr HardwareLabelRef MemoryTotalSize{Category::Memory, 1};
inline constexpr HardwareLabelRef MemorySlots{Category::Memory, 2};
inline constexpr HardwareLabelRef HarddiskCount{Category::Harddisk, 0};
inline constexpr HardwareLabelRef HarddiskTotalSize{Category::Harddisk, 1};
inline constexpr HardwareLabelRef HarddiskUsedSpace{Category::Harddisk, 2};
inline constexpr HardwareLabelRef HarddiskFreeSpace{Category::Harddisk, 3};

} // namespace qm
