// The names and codes of the hardware view's tabs: one row per hardware category in the same
// order, the loaders' codes without gaps, unique object names, a box where the category has
// box properties, one value label per header or summary label.

#include "core/store/hardwarecategories.h"
#include "ui/views/hardwaretabnames.h"

#include <gtest/gtest.h>
#include <set>

#include "support/qstringprint.h"

namespace {

using namespace qm;

TEST(HardwareTabNamesTest, FollowTheHardwareCategoriesWithTheirCodesWithoutGaps)
{
    ASSERT_EQ(HardwareTabNameRows().size(), HardwareCategories().size());
    int frameCode = 90017, windowCode = 90095;
    std::set<QString> objectNames;
    for (std::size_t i = 0; i < HardwareTabNameRows().size(); ++i) {
        const HardwareTabNames &names = HardwareTabNameRows()[i];
        const HardwareCategory &category = HardwareCategories()[i];
        SCOPED_TRACE(category.key());
        EXPECT_EQ(names.category, category.category);
        EXPECT_EQ(&HardwareTabNamesOf(category.category), &names);
        // List then details code, one apart; a single-instance tab has only a details code.
        if (!category.singleInstance()) {
            EXPECT_EQ(names.frameListCode, frameCode++);
            EXPECT_EQ(names.windowListCode, windowCode++);
        }
        EXPECT_EQ(names.frameDetailsCode, frameCode++);
        EXPECT_EQ(names.windowDetailsCode, windowCode++);
        EXPECT_EQ(category.singleInstance(), names.instanceList == nullptr);
        for (const char *name : {names.tabSheet, names.propertyList, names.instanceList})
            if (name)
                EXPECT_TRUE(objectNames.insert(QLatin1String(name)).second) << name;
        EXPECT_EQ(names.boxStem == nullptr, category.boxProperties.empty());
        EXPECT_EQ(names.boxStem == nullptr, category.hint == nullptr);
        EXPECT_EQ(names.labelNames.size(), category.labels.size());
    }
    EXPECT_EQ(frameCode, 90069);
    EXPECT_EQ(windowCode, 90147);
    EXPECT_EQ(HardwareCodeText(90043), QStringLiteral("ERR90043 : "));
}

TEST(HardwareTabNamesTest, SummaryLabelsNameTheirTabsLabels)
{
    const struct
    {
        HardwareLabelRef label;
        const char *name;
    } cases[] = {
        {MemoryNoOfRam, MemoryNoOfRamLabel},
        {MemoryTotalSize, MemoryTotalSizeLabel},
        {MemorySlots, MemorySlotsLabel},
        {HarddiskCount, HarddiskCountLabel},
        {HarddiskTotalSize, HarddiskTotalSizeLabel},
        {HarddiskUsedSpace, HarddiskUsedSpaceLabel},
        {HarddiskFreeSpace, HarddiskFreeSpaceLabel},
        {{Category::BIOS, 2}, "TntLabelHardwareBIOSVersion"},
        {{Category::Battery, 1}, "TntLabelHardwareBatteryDeviceID"},
        {{Category::BIOS, 6}, ""},   // past the tab's labels
    };
    for (const auto &c : cases)
        EXPECT_EQ(HardwareLabelName(c.label), QLatin1String(c.name)) << c.name;
}

} // namespace
