// The main window's tree item "Show PC Info": a window for a computer node, nothing for the
// root, a group or an address that no computer has.

#include "ui/main/mainwindowdbtest.h"
#include "ui/views/formpcinformation.h"
#include "ui/common/viewloader.h"

#include <QSignalSpy>

namespace {

using namespace qm;
using qmtest::MainWindowDbTest;

TEST_F(MainWindowDbTest, ShowPCInfoOpensAWindowForAComputerNodeOnly)
{
    createInventoryDatabase();
    addGroup(QStringLiteral("10.0.0.5 lab"), 1);
    addComputer(QStringLiteral("10.0.0.5"));
    SetViewDbSettingsSource([] { return qmtest::TestDbSettings(QStringLiteral("zelvar_db")); });
    createForm();
    form->BuildComputerTree();
    form->AddComputerNode(0, QStringLiteral("10.0.0.99"), QString(), 1);   // a node whose row is gone

    for (const char *caption : {"ALL PC", "10.0.0.5 lab", "10.0.0.99 [Active]"}) {
        FormPCInformation = nullptr;
        ASSERT_NE(select(QString::fromLatin1(caption)), nullptr) << caption;
        form->PCInformationClick();
        EXPECT_TRUE(FormPCInformation.isNull()) << caption;
    }

    ASSERT_NE(select(QStringLiteral("10.0.0.5 [Active]")), nullptr);
    form->TntPopupMenuLeftPopup();
    qmtest::Find<QAction>(*form, "PCInformation")->trigger();
    ASSERT_FALSE(FormPCInformation.isNull());
    QPointer<TFormPCInformation> window = FormPCInformation;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("10.0.0.5 - PC Information"));
    QSignalSpy spy(window.data(), &TFormPCInformation::loaded);
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_TRUE(boxes->boxes.empty());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    SetViewDbSettingsSource({});
}

} // namespace
