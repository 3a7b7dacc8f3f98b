// The computer dialogs as the main window opens them: "Find PC(s)" and the action open the find
// and add dialog, whose new computers appear in the tree; "Update PC" loads the selected
// computer, and its save moves that computer's node; "Computer Groups" rebuilds the tree.

#include "core/messages.h"
#include "core/store/computerfields.h"
#include "ui/dialogs/formcomputergroupssettings.h"
#include "ui/dialogs/formfindaddpc.h"
#include "ui/dialogs/formupdatepcinformation.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/common/windowhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace qm;
using namespace qmtest;

TEST_F(MainWindowDbTest, FindPCAddsTheComputerToTheTree)
{
    createInventoryDatabase();
    addGroup(QStringLiteral("Lab"), 1);
    createForm();
    EnableMainMenu(true);   // as the start-up step does
    form->BuildComputerTree();
    Find<QAction>(*form, "FindAddPC")->trigger();
    auto *dialog = form->findChild<TFormFindAddPC *>(QStringLiteral("FormFindAddPC"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());

    Find<QRadioButton>(*dialog, "TntRadioButtonSpecifiedIP")->click();
    Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->setText(QStringLiteral("10.0.0.8"));
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentText(QStringLiteral("Lab"));
    Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(MethodIndexTcp);
    Find<QLineEdit>(*dialog, "TntEditWMIComp")->setText(QStringLiteral("10.0.0.8"));
    dialog->TntButtonAddPCClick();
    EXPECT_EQ(treeCaptions(), (QStringList{QStringLiteral("ALL PC"), QStringLiteral("Lab"),
                                           QStringLiteral("  10.0.0.8 [Active]")}));

    // The action shows the same dialog again.
    dialog->close();
    Find<QAction>(*form, "ActionFindAddPC")->trigger();
    EXPECT_EQ(form->findChildren<TFormFindAddPC *>().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MainWindowDbTest, UpdatePCMovesTheNodeOfTheEditedRow)
{
    createInventoryDatabase();
    const int lab = addGroup(QStringLiteral("Lab"), 1);
    addGroup(QStringLiteral("Retired"), 0);
    addComputer(QStringLiteral("10.0.0.5"), lab);
    addComputer(QStringLiteral("10.0.0.6"), 0, 1, QStringLiteral("wmi"), QStringLiteral("pc6"));
    createForm();
    EnableMainMenu(true);   // as the start-up step does
    form->BuildComputerTree();
    select(QStringLiteral("10.0.0.6 [Active]"));
    Find<QAction>(*form, "UpdatePC")->trigger();
    auto *dialog = form->findChild<TFormUpdatePCInformation *>(QStringLiteral("FormUpdatePCInformation"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditIP")->text(), QStringLiteral("10.0.0.6"));

    // Into the group Lab, then into an inactive group: off the tree.
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentText(QStringLiteral("Lab"));
    dialog->TntButtonDoneClick();
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_EQ(treeCaptions(), (QStringList{QStringLiteral("ALL PC"), QStringLiteral("Lab"),
                                           QStringLiteral("  10.0.0.5 [Active]"), QStringLiteral("  10.0.0.6 [Active]")}));
    EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(), QString::fromLatin1(MsgPCUpdated));
    Find<QLineEdit>(*dialog, "TntEditIP")->setText(QStringLiteral("10.0.0.5"));   // the address another computer has
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentIndex(0);
    dialog->TntButtonDoneClick();
    // The edited computer's node moved to the root; the other 10.0.0.5 stays in Lab.
    EXPECT_EQ(treeCaptions(), (QStringList{QStringLiteral("ALL PC"), QStringLiteral("Lab"),
                                           QStringLiteral("  10.0.0.5 [Active]"), QStringLiteral("10.0.0.5 [Active]")}));
}

TEST_F(MainWindowDbTest, ComputerGroupsSaveRebuildsTheTree)
{
    createInventoryDatabase();
    addComputer(QStringLiteral("10.0.0.5"));
    createForm();
    EnableMainMenu(true);   // as the start-up step does
    form->BuildComputerTree();
    Find<QAction>(*form, "ActionComputerGroupOptions")->trigger();
    auto *dialog = form->findChild<TFormComputerGroupsSettings *>(QStringLiteral("FormComputerGroupsSettings"));
    ASSERT_NE(dialog, nullptr);
    Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->setText(QStringLiteral("Lab"));
    dialog->TntButtonAllGotoSelectedClick();
    dialog->TntButtonSaveClick();
    EXPECT_EQ(treeCaptions(), (QStringList{QStringLiteral("ALL PC"), QStringLiteral("Lab"),
                                           QStringLiteral("  10.0.0.5 [Active]")}));
    EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(), QString::fromLatin1(MsgGroupSaved));
}
