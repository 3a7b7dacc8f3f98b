// The dialogs whose border icons are the system menu only: a title with the system menu and a
// close box, no minimise or maximise box, on top of the other windows, and a size of their own
// (a window manager that shows a maximise box whatever a window asks for, openbox for one,
// cannot maximise a window whose smallest and largest sizes are the same).

#include "ui/dialogs/formcomputergroupssettings.h"
#include "ui/dialogs/formfindaddpc.h"
#include "ui/dialogs/formscheduling.h"
#include "ui/dialogs/formsettings.h"
#include "ui/dialogs/formupdatepcinformation.h"
#include "ui/reports/formreportfields.h"
#include "ui/reports/formreportrename.h"
#include "ui/views/formupdatesoftwareproduct.h"

#include <QLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace qm;

TEST(DialogWindows, SystemMenuOnlyDialogsAskForNeitherMinimiseNorMaximiseAndKeepTheirSize)
{
    const std::unique_ptr<QWidget> dialogs[] = {
        std::make_unique<TFormScheduling>(),
        std::make_unique<TFormSettings>(),
        std::make_unique<TFormFindAddPC>(nullptr),
        std::make_unique<TFormUpdatePCInformation>(nullptr),
        std::make_unique<TFormComputerGroupsSettings>(nullptr),
        std::make_unique<TFormUpdateSoftwareProduct>(nullptr),
        std::make_unique<TFormReportRename>([](const QString &) { return true; }),
        std::make_unique<TFormReportFields>([](const QString &) {}),
    };
    for (const std::unique_ptr<QWidget> &dialog : dialogs) {
        const std::string name = dialog->objectName().toStdString();
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << name;
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << name;
        for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                    Qt::WindowStaysOnTopHint})
            EXPECT_TRUE(flags & hint) << name << " lacks " << std::hex << int(hint);
        // The size the dialog takes, laid out as for its showing.
        dialog->layout()->activate();
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << name;
    }
}
