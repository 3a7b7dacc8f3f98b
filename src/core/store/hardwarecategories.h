#pragma once

// The 28 hardware categories of the one-computer hardware view, from BIOS to Battery, as one
// constant table: what each tab reads (table, the filter of its statements, the column its
// instance list names an instance by, the size column), what it shows (tab caption, the object
// names of its lists and box, its header or summary labels, the properties of its box of
// decoded meanings and the hint of its property list) and the codes under which its loaders
// report a failure, in the frame and in the PC information window. The hardware frame and the
// PC information window both work from this table.
//
// A category's property rows are its inventory table's value columns in table order (every
// column but __id, _computer_id and _mostupdate), each captioned with the column name without
// its underscores; Cache Memory leaves out _InstalledSize, which shows in its "Size" column.
// Which rows are decoded, and with what, is the one pairing of inventory/propertypairing.h.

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
    const char *labelName;   // the value label's object name
    const char *column;      // the column a header label shows; nullptr for a summary label
    bool wide = false;       // starts with 89 hyphens instead of 25
    bool trimmed = false;    // the value is trimmed of blanks and control characters
    bool hidden = false;     // laid out but not shown
};

struct HardwareCategory
{
    int categoryIndex;          // position in InventoryCategories
    const char *key;            // the category key ("BIOS", "CPU", ...)
    const char *table;          // "ci_bios"
    const char *tabCaption;     // "BIOS"
    const char *tabSheet;       // "TntTabSheetBIOS"
    const char *propertyList;   // object name of the property list
    const char *instanceList;   // object name of the instance list; nullptr: single instance
    const char *boxStem;        // GroupBoxHardware + stem, ...; nullptr: no box
    const char *displayColumn;  // the instance list's "Name"; nullptr for single instance
    const char *filter;         // text between "_mostupdate=1" and " AND _computer_id=" / " AND __id="
    SizeColumn size;
    const char *sizeColumn;
    std::span<const char *const> boxProperties;
    const char *hint;           // the property list's hint; nullptr without a box
    std::span<const HardwareLabel> labels;   // header labels (single) or summary group
    bool detailsCheckShow;      // the details loader tests the Show flag itself
    int frameListCode, frameDetailsCode;     // list (0 for single instance) and details codes
    int windowListCode, windowDetailsCode;   // the same loaders in the PC information window

    bool singleInstance() const { return instanceList == nullptr; }
};

inline constexpr int HardwareCategoryCount = 28;

// The 28 categories in tab order (the category order from BIOS to Battery).
std::span<const HardwareCategory> HardwareCategories();
// The category with that key; nullptr when none.
const HardwareCategory *FindHardwareCategory(const QString &key);

// "ERR90018 : " for 90018.
QString HardwareCodeText(int code);

// The property rows of a category: the value columns of its table in table order (less
// _InstalledSize for Cache Memory) and the captions of the rows.
QStringList HardwarePropertyColumns(const HardwareCategory &category);
QString HardwarePropertyCaption(const QString &column);

// The statements of a category's loaders: its rows of the latest scan for one computer (the
// list and the single-instance loaders) and one row by its id (the details loaders).
QString HardwareListStatement(const HardwareCategory &category, int computerId);
QString HardwareDetailsStatement(const HardwareCategory &category, qint64 rowId);

// The summary labels of the Memory and Harddisk tabs; the Logical Disk list sets the last two
// of the Harddisk tab.
inline constexpr char MemoryNoOfRamLabel[] = "TntLabelHardwareMemoryNoOfRam";
inline constexpr char MemoryTotalSizeLabel[] = "TntLabelHardwareMemoryTotalSize";
inline constexpr char MemorySlotsLabel[] = "TntLabelHardwareMemorySlots";
inline constexpr char HarddiskCountLabel[] = "TntLabelHardwareHarddiskNoOfHarddisk";
inline constexpr char HarddiskTotalSizeLabel[] = "TntLabelHardwareHarddiskTotalSize";
inline constexpr char HarddiskUsedSpaceLabel[] = "TntLabelHardwareHarddiskUsedSpace";
inline constexpr char HarddiskFreeSpaceLabel[] = "TntLabelHardwareHarddiskFreeSpace";

} // namespace qm
