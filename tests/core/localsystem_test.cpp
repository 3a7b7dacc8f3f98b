#include "core/localsystem.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(LocalSystem, DriverListOfThisMachineOnly)
{
    QStringList names{QStringLiteral("earlier")};
    QStringList displayNames{QStringLiteral("Earlier")};
    EXPECT_FALSE(ListWindowsServices(QStringLiteral("OTHERPC"), 11, 3, names, displayNames));
    EXPECT_EQ(names, QStringList{QStringLiteral("earlier")});
    EXPECT_EQ(displayNames, QStringList{QStringLiteral("Earlier")});

    const bool ok = ListWindowsServices(QString(), 11, 3, names, displayNames);
    // Entries are appended in pairs: entry i of one list belongs to entry i of the other.
    ASSERT_EQ(names.size(), displayNames.size());
    EXPECT_EQ(names.first(), QStringLiteral("earlier"));
    EXPECT_EQ(names.mid(1), displayNames.mid(1));
    if (!ok) {
        EXPECT_EQ(names.size(), 1);
    }
}
