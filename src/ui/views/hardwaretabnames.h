#pragma once

// What the hardware frame and the PC information window name in each tab of the hardware view,
// one row per hardware category in tab order (the rows of HardwareCategories()): the object
// names of the tab sheet, its lists, its box of decoded meanings and the value labels of its
// header or summary group, and the codes under which the frame's and the window's loaders
// report a failure.

#include "core/categoryspec.h"
#include "core/store/hardwarecategories.h"

#include <QString>
#include <span>

namespace qm {

struct HardwareTabNames
{
    Category category;
    const char *tabSheet;       // "TntTabSheetBIOS"
    const char *propertyList;   // object name of the property list
    const char *instanceList;   // object name of the instance list; nullptr for a single instance
    const char *boxStem;        // GroupBoxHardware + stem, ...; nullptr: no box
    std::span<const char *const> labelNames;   // the value labels, one per label of the category
    int frameListCode, frameDetailsCode;       // list (0 for a single instance) and details codes
    int windowListCode, windowDetailsCode;     // the same loaders in the PC information window
};

// The 28 rows in tab order.
std::span<const HardwareTabNames> HardwareTabNameRows();
// The row of a hardware category (one of the 28).
const HardwareTabNames &HardwareTabNamesOf(Category category);
// The object name of a header or summary value label.
QString HardwareLabelName(HardwareLabelRef label);

// "ERR90018 : " for 90018.
QString HardwareCodeText(int code);

// The summary labels of the Memory and Harddisk tabs.
inline constexpr char MemoryNoOfRamLabel[] = "TntLabelHardwareMemoryNoOfRam";
inline constexpr char MemoryTotalSizeLabel[] = "TntLabelHardwareMemoryTotalSize";
inline constexpr char MemorySlotsLabel[] = "TntLabelHardwareMemorySlots";
inline constexpr char HarddiskCountLabel[] = "TntLabelHardwareHarddiskNoOfHarddisk";
inline constexpr char HarddiskTotalSizeLabel[] = "TntLabelHardwareHarddiskTotalSize";
inline constexpr char HarddiskUsedSpaceLabel[] = "TntLabelHardwareHarddiskUsedSpace";
inline constexpr char HarddiskFreeSpaceLabel[] = "TntLabelHardwareHarddiskFreeSpace";

} // namespace qm
