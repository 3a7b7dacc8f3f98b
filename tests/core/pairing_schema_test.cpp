#include "core/categories.h"
#include "core/schema/schema.h"
#include "inventory/propertypairing.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qm;

// Every paired property must be a value column of its category's inventory table, or the
// pairing would silently never apply.
TEST(PairingSchema, EveryPairedPropertyIsAColumnOfItsTable)
{
    int checked = 0;
    for (const PropertyPairing &pairing : PropertyPairings()) {
        const auto category = std::find_if(
            CategorySpecs.begin(), CategorySpecs.end(),
            [&](const CategorySpec &info) { return qstrcmp(info.Key, pairing.categoryKey) == 0; });
        ASSERT_NE(category, CategorySpecs.end()) << pairing.categoryKey;
        const QString table = QString::fromLatin1(category->Table);
        const QString column = QLatin1Char('_') + QString::fromLatin1(pairing.property);
        EXPECT_TRUE(schema::HasColumn(table, column))
            << table.toStdString() << " lacks " << column.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 200);
}
