/*
 * Drives the computer groups dialog against a test database seeded with two groups and four
 * computers: Lab (active) and Old (inactive), two computers in Lab, one in Old and one with group
 * id 0. Tests call the dialog's click handlers directly, then read back the widgets, the computer
 * and computer_group tables, the calls recorded by RecordingTree and the message boxes collected
 * in boxes. loadGroup puts a group into edit mode through the double-click handler, which makes
 * Save update that group and enables Delete.
 */
#include "ui/dialogs/formcomputergroupssettings.h"

#include "core/messages.h"
#include "support/testdb.h"
#include "ui/dialogs/dialogtestsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace qm;
using namespace qmtest;

namespace {

class GroupsDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        // The computer rows refer to these groups as 1 and 2, which assumes the fresh table
        // numbers them in insertion order.
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_group (_name,_details,_status) VALUES "
                                "(\"Lab\",\"lab\",1),(\"Old\",\"old\",0)"));
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_group_id,_status) VALUES "
                                "(\"10.0.0.1\",1,1),(\"10.0.0.2\",1,1),(\"10.0.0.3\",2,1),(\"10.0.0.4\",0,1)"));
        // Showing the dialog fills its lists from the tables, so the seeded rows have to exist
        // before this point.
        dialog = std::make_unique<TFormComputerGroupsSettings>(&tree);
        dialog->show();
    }

    // Returns the item texts in list order.
    static QStringList entries(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    void select(QListWidget *list, const QString &text)
    {
        // The text must already be in the list, because first() is called on the matches without a
        // check.
        list->findItems(text, Qt::MatchExactly).first()->setSelected(true);
    }
    void loadGroup(const QString &name)
    {
        QTreeWidget *groups = Find<QTreeWidget>(*dialog, "TntListViewComputerGroups");
        // The group is matched on its name column, made current, and then loaded through the same
        // handler a double click would run.
        groups->setCurrentItem(groups->findItems(name, Qt::MatchExactly, GroupColumnName).first());
        dialog->TntListViewComputerGroupsDblClick();
    }
    QStringList memberships()
    {
        return db->rows(QStringLiteral("SELECT _ip,_computer_group_id FROM zelvar_db.computer ORDER BY __id"));
    }

    RecordingTree tree;
    std::unique_ptr<TFormComputerGroupsSettings> dialog;
};

} // namespace

TEST_F(GroupsDialogTest, ShowingListsEveryComputerAndTheGroupsNewestFirst)
{
    QStringList available = entries(Find<QListWidget>(*dialog, "TntListBoxAvailable"));
    // Sorted, because the test does not fix the order of the available list.
    available.sort();
    EXPECT_EQ(available, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.3"),
                                      QStringLiteral("10.0.0.4")}));
    QTreeWidget *groups = Find<QTreeWidget>(*dialog, "TntListViewComputerGroups");
    ASSERT_EQ(groups->topLevelItemCount(), 2);
    // Old was inserted second yet comes first, since the groups are listed newest first.
    EXPECT_EQ(groups->topLevelItem(0)->text(GroupColumnName), QStringLiteral("Old"));
    EXPECT_EQ(groups->topLevelItem(0)->text(GroupColumnStatus), QStringLiteral("Inactive"));
    EXPECT_EQ(groups->topLevelItem(1)->text(GroupColumnStatus), QStringLiteral("Active"));
    // The id column exists but is hidden from the user.
    EXPECT_TRUE(groups->isColumnHidden(GroupColumnId));
    EXPECT_EQ(Find<QPushButton>(*dialog, "TntButtonSave")->text(), QStringLiteral("Save New"));
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonDelete")->isEnabled());
    // No longer than the column: a cut name would not find its own group again.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->maxLength(), 50);
}

TEST_F(GroupsDialogTest, NewGroupWithTwoSelectedComputers)
{
    Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->setText(QStringLiteral("Lab2"));
    // The double quotes in the details check that the text is stored exactly as typed.
    Find<QLineEdit>(*dialog, "TntEditComputerGroupDetails")->setText(QStringLiteral("second \"lab\""));
    select(Find<QListWidget>(*dialog, "TntListBoxAvailable"), QStringLiteral("10.0.0.2"));
    dialog->TntButtonOneGotoSelectedClick();
    select(Find<QListWidget>(*dialog, "TntListBoxAvailable"), QStringLiteral("10.0.0.4"));
    dialog->TntButtonOneGotoSelectedClick();
    // Once a computer is in the selected list, the button that moves one back becomes enabled.
    EXPECT_TRUE(Find<QPushButton>(*dialog, "TntButtonOneGotoAvailable")->isEnabled());
    dialog->TntButtonSaveClick();

    EXPECT_EQ(db->rows(QStringLiteral("SELECT _name,_details,_status FROM zelvar_db.computer_group WHERE _name=\"Lab2\"")),
              QStringList{QStringLiteral("Lab2|second \"lab\"|1")});
    EXPECT_EQ(memberships(), (QStringList{QStringLiteral("10.0.0.1|1"), QStringLiteral("10.0.0.2|3"),
                                          QStringLiteral("10.0.0.3|2"), QStringLiteral("10.0.0.4|3")}));
    // A new group causes a single rebuild of the whole tree rather than adding nodes one by one.
    ASSERT_EQ(tree.calls.size(), 1);
    EXPECT_EQ(tree.calls[0].kind, QStringLiteral("build"));
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgGroupSaved));
    EXPECT_EQ(Find<QPushButton>(*dialog, "TntButtonSave")->text(), QStringLiteral("Save New"));
    // After saving, the form is back in its new-group state, and the list now holds three groups.
    EXPECT_EQ(Find<QTreeWidget>(*dialog, "TntListViewComputerGroups")->topLevelItemCount(), 3);
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->text().isEmpty());
}

TEST_F(GroupsDialogTest, NamesMustBeGivenAndNewOnesUnique)
{
    // A save with an empty name raises the first box; the second save reuses an existing name.
    dialog->TntButtonSaveClick();
    // An inactive group's name counts too.
    Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->setText(QStringLiteral("Old"));
    dialog->TntButtonSaveClick();
    ASSERT_EQ(boxes->boxes.size(), 2);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(MsgGroupNameCompulsory));
    EXPECT_EQ(boxes->boxes[1].text, QString::fromLatin1(MsgGroupNameUnique));
    // Neither refused save adds a row or touches the tree.
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM zelvar_db.computer_group")), QStringLiteral("2"));
    EXPECT_TRUE(tree.calls.isEmpty());
}

TEST_F(GroupsDialogTest, UpdateRemovesAMemberAndDeleteUngroupsTheRest)
{
    loadGroup(QStringLiteral("Lab"));
    // GroupId reports the id of the loaded group, which is 1 for Lab.
    EXPECT_EQ(dialog->GroupId(), 1);
    EXPECT_EQ(entries(Find<QListWidget>(*dialog, "TntListBoxSelected")),
              (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}));
    EXPECT_EQ(Find<QPushButton>(*dialog, "TntButtonSave")->text(), QStringLiteral("Save Update"));
    EXPECT_TRUE(Find<QPushButton>(*dialog, "TntButtonDelete")->isEnabled());
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgGroupCanUpdate));

    select(Find<QListWidget>(*dialog, "TntListBoxSelected"), QStringLiteral("10.0.0.1"));
    dialog->TntButtonOneGotoAvailableClick();
    Find<QCheckBox>(*dialog, "TntCheckBoxComputerGroupStatus")->setChecked(false);
    dialog->TntButtonSaveClick();
    EXPECT_EQ(memberships(), (QStringList{QStringLiteral("10.0.0.1|0"), QStringLiteral("10.0.0.2|1"),
                                          QStringLiteral("10.0.0.3|2"), QStringLiteral("10.0.0.4|0")}));
    EXPECT_EQ(db->value(QStringLiteral("SELECT _status FROM zelvar_db.computer_group WHERE __id=1")), QStringLiteral("0"));
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgGroupUpdated));
    EXPECT_EQ(Find<QPushButton>(*dialog, "TntButtonSave")->text(), QStringLiteral("Save Update"));

    dialog->TntButtonDeleteClick();
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM zelvar_db.computer_group WHERE __id=1")), QStringLiteral("0"));
    EXPECT_EQ(memberships()[1], QStringLiteral("10.0.0.2|0"));
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgGroupDeleted));
    EXPECT_EQ(Find<QPushButton>(*dialog, "TntButtonSave")->text(), QStringLiteral("Save New"));
    // The update and the delete together leave two tree calls.
    EXPECT_EQ(tree.calls.size(), 2);
}

TEST_F(GroupsDialogTest, MoveButtonsFollowTheListsAfterEachMove)
{
    // All four computers move at once; afterwards only the buttons that could still move something
    // stay enabled.
    dialog->TntButtonAllGotoSelectedClick();
    EXPECT_EQ(Find<QListWidget>(*dialog, "TntListBoxAvailable")->count(), 0);
    EXPECT_EQ(Find<QListWidget>(*dialog, "TntListBoxSelected")->count(), 4);
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonOneGotoSelected")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonAllGotoSelected")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(*dialog, "TntButtonAllGotoAvailable")->isEnabled());
    dialog->TntButtonAllGotoAvailableClick();
    EXPECT_EQ(Find<QListWidget>(*dialog, "TntListBoxSelected")->count(), 0);
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonOneGotoAvailable")->isEnabled());

    dialog->TntButtonClearClick();
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgFieldsCleared));
}

TEST_F(GroupsDialogTest, CancelGivesTheMainWindowItsMenusBack)
{
    // This object registers itself for the scope of this test, so it receives the main-window
    // calls that cancelling makes.
    RecordingHooks hooks;
    dialog->TntButtonCancelClick();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(hooks.menuEnabled);
    EXPECT_TRUE(hooks.toolButtonsEnabled);
    EXPECT_EQ(hooks.statusTexts.last(), QString::fromLatin1(MsgOptionsCancelled));
}

TEST_F(GroupsDialogTest, AFailingSaveKeepsTheGroupsAsTheyWere)
{
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_group BEFORE UPDATE ON zelvar_db.computer FOR EACH ROW "
                            "IF NEW._ip = '10.0.0.4' AND NEW._computer_group_id <> 0 THEN "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    loadGroup(QStringLiteral("Lab"));
    select(Find<QListWidget>(*dialog, "TntListBoxAvailable"), QStringLiteral("10.0.0.4"));
    dialog->TntButtonOneGotoSelectedClick();
    Find<QLineEdit>(*dialog, "TntEditComputerGroupName")->setText(QStringLiteral("Renamed"));
    // The memberships are read before saving so they can be compared after the failure.
    const QStringList before = memberships();
    dialog->TntButtonSaveClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    // The database's error text reaches the box behind an error code prefix.
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("ERR91502 : refused"));
    EXPECT_EQ(memberships(), before);
    // The rename is undone as well, since the group keeps the name Lab: the failed save leaves
    // nothing partly written.
    EXPECT_EQ(db->value(QStringLiteral("SELECT _name FROM zelvar_db.computer_group WHERE __id=1")), QStringLiteral("Lab"));
    EXPECT_TRUE(tree.calls.isEmpty());
}
