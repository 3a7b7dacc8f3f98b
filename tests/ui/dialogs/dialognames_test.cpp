// Every part of the five dialogs has an object name, as the tests that find them by name need.

#include "ui/dialogs/formcomputergroupssettings.h"
#include "ui/dialogs/formfindaddpc.h"
#include "ui/dialogs/formscheduling.h"
#include "ui/dialogs/formsettings.h"
#include "ui/dialogs/formupdatepcinformation.h"
#include "ui/common/uitestsupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qm;

TEST(DialogNames, EveryPartOfEachDialogHasAnObjectName)
{
    // The dialogs are built but never shown; three of them get a null pointer as their constructor
    // argument.
    const std::unique_ptr<QWidget> dialogs[] = {
        std::make_unique<TFormSettings>(),
        std::make_unique<TFormScheduling>(),
        std::make_unique<TFormComputerGroupsSettings>(nullptr),
        std::make_unique<TFormFindAddPC>(nullptr),
        std::make_unique<TFormUpdatePCInformation>(nullptr),
    };
    for (const std::unique_ptr<QWidget> &dialog : dialogs) {
        // UnnamedParts returns the parts that have no object name, and the message joins them with
        // commas, so one run lists every one of them.
        const QStringList unnamed = qmtest::UnnamedParts(*dialog);
        EXPECT_TRUE(unnamed.isEmpty()) << dialog->objectName().toStdString() << ": "
                                       << unnamed.join(QLatin1String(", ")).toStdString();
    }
}
