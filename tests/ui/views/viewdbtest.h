#pragma once

// The fixture of the view tests over the database: zelvar_db created and seeded (viewseed.h),
// the program folder prepared, the category names assigned with every Show flag as `shown`
// says, and the views' workers pointed at the test server. Everything is restored afterwards.

#include "core/categories.h"
#include "support/testdb.h"
#include "support/viewseed.h"
#include "ui/common/viewloader.h"

namespace qmtest {

class SeededViewTest : public DatabaseTest
{
protected:
    explicit SeededViewTest(bool shown) : m_shown(shown) {}

    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        SeedViewDatabase(*db);
        folder->prepare();
        m_oldCategories = qm::InventoryCategories;
        qm::AssignInventoryCategoryNames();
        for (qm::TInventoryCategory &category : qm::InventoryCategories)
            category.Show = m_shown;
        qm::SetViewDbSettingsSource([] { return TestDbSettings(QStringLiteral("zelvar_db")); });
    }
    void TearDown() override
    {
        qm::SetViewDbSettingsSource({});
        qm::InventoryCategories = m_oldCategories;
        DatabaseTest::TearDown();
    }

private:
    bool m_shown;
    std::array<qm::TInventoryCategory, qm::InventoryCategoryCount> m_oldCategories;
};

} // namespace qmtest
