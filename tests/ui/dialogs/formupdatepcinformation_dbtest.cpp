/*
 * Tests the dialog that edits one computer row, against a real inventory database. The fixture
 * builds the schema with three groups (two active, one inactive) and two computer rows, then opens
 * the dialog over a RecordingTree, which records the node moves a save asks for. Each test loads a
 * row by its address, sets widgets found by object name, and calls the Done handler directly. It
 * then checks the stored row through row(), the decrypted password, and the calls the tree
 * recorded. A test that reloads must first call reshow(): a new showing drops the loaded row and
 * its id.
 */
#include "ui/dialogs/formupdatepcinformation.h"

#include "core/messages.h"
#include "core/secretstore.h"
#include "core/settings.h"
#include "core/store/computerfields.h"
#include "support/testdb.h"
#include "ui/dialogs/dialogtestsupport.h"
#include "ui/common/helptestsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm;
using namespace qmtest;

namespace {

// Shared state for every test: the database with its two computer rows, the recording tree, and
// one dialog that stays shown for the whole test.
class UpdateDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The group rows go in after the schema exists. The tests take them to get ids 1, 2 and 3
        // in this order: Office is expected back as 2, and the second computer sits in the
        // inactive group 3.
        createInventoryDatabase();
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_group (_name,_details,_status) VALUES "
                                "(\"Lab\",\"\",1),(\"Office\",\"\",1),(\"Retired\",\"\",0)"));
        // The password holds both kinds of quote and the user holds a backslash, so a save that
        // loses its quoting or its encryption shows up in the expected row or in the decrypted
        // password.
        m_first = addComputer("10.0.0.5", 1, "wmi", "CORP\\admin", "old\"pw'");
        // A computer in the inactive group, with the "local" method and no user or password. It
        // covers the combo box with no entry and the localhost method.
        m_second = addComputer("10.0.0.6", 3, "local", "", "");
        // The dialog reports node moves to the recording tree instead of a real one. It is shown
        // once here, so every test starts from a shown dialog.
        dialog = std::make_unique<TFormUpdatePCInformation>(&tree);
        dialog->show();
    }

    // Inserts a computer row and returns its id. Every text goes through the connection's quote(),
    // and the password is stored encrypted as the dialog would store it. The fixed columns
    // (current user, name, comp, namespace, status 1) are the values that appear in the expected
    // row strings. max(__id) is the new row because the rows are added one by one.
    int addComputer(const char *ip, int group, const char *method, const char *user, const char *password)
    {
        // Four backslashes in the source are two in the SQL text, which the server reads back as
        // one, so the namespace compares as root\CIMV2.
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_group_id,_current_username,"
                                "_computer_name,_comp,_namespace,_username,_password,_method,_status) VALUES "
                                "(%1,%2,\"jdoe\",\"PC\",\"pc\",\"root\\\\CIMV2\",%3,%4,%5,1)")
                     .arg(mainConnection().quote(QString::fromUtf8(ip)))
                     .arg(group)
                     .arg(mainConnection().quote(QString::fromUtf8(user)))
                     .arg(mainConnection().quote(EncryptStoredPassword(QString::fromUtf8(password))))
                     .arg(mainConnection().quote(QString::fromUtf8(method))));
        return db->value(QStringLiteral("SELECT max(__id) FROM zelvar_db.computer")).toInt();
    }

    // One row's columns in the order the expected strings use, joined by '|'. The password is left
    // out because it is stored encrypted and is checked after DecryptStoredPassword. value(0)
    // gives an empty string when no row has that id.
    QString row(int id)
    {
        return db->rows(QStringLiteral("SELECT _ip,_current_username,_computer_name,_computer_group_id,_method,_comp,"
                                       "_namespace,_username,_status FROM zelvar_db.computer WHERE __id=%1")
                            .arg(id))
            .value(0);
    }

    // Hiding and showing again runs the dialog's reset on showing. The failed-load test shows that
    // this clears EditedComputerId and LoadedIP.
    void reshow()
    {
        dialog->hide();
        dialog->show();
    }

    RecordingTree tree;
    std::unique_ptr<TFormUpdatePCInformation> dialog;
    int m_first = 0;
    int m_second = 0;
};

} // namespace

TEST_F(UpdateDialogTest, LoadShowsTheRowAndSaveWritesTheFieldsAndMovesTheNode)
{
    dialog->LoadPCInformation(QStringLiteral("10.0.0.5"));
    // The load keeps the id of the row it found, and the save writes that id.
    EXPECT_EQ(dialog->EditedComputerId(), m_first);
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->currentText(), QStringLiteral("Lab"));
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxMethod")->currentIndex(), MethodIndexWmi);
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "TntEditWMIComp")->isEnabled());
    // The field shows the decrypted password, masked, so the quotes prove that decryption
    // round-trips.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->text(), QStringLiteral("old\"pw'"));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->echoMode(), QLineEdit::Password);
    // Right after a load nothing is changed yet, so Done is off. The test then calls the handler
    // directly, and the button's state does not stop it.
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonDone")->isEnabled());

    // The leading space is trimmed away before the save, as the expected row shows.
    Find<QLineEdit>(*dialog, "TntEditIP")->setText(QStringLiteral(" 10.0.0.50"));
    Find<QLineEdit>(*dialog, "TntEditComputerName")->setText(QStringLiteral("LAB \"50\""));
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentText(QStringLiteral("Office"));
    Find<QLineEdit>(*dialog, "TntEditWMIUsername")->setText(QStringLiteral("DOM\\o'neil"));
    Find<QLineEdit>(*dialog, "TntEditWMIPassword")->setText(QStringLiteral("n\\e\"w'"));
    // The second status entry is saved as 0 and reported to the tree as the inactive status.
    Find<QComboBox>(*dialog, "TntComboBoxStatus")->setCurrentIndex(1);
    dialog->TntButtonDoneClick();
    EXPECT_TRUE(boxes->boxes.isEmpty());
    // Office is stored as group id 2. The current user and comp keep their loaded values, because
    // this test never edits them.
    EXPECT_EQ(row(m_first), QStringLiteral("10.0.0.50|jdoe|LAB \"50\"|2|wmi|pc|root\\CIMV2|DOM\\o'neil|0"));
    EXPECT_EQ(DecryptStoredPassword(db->value(QStringLiteral("SELECT _password FROM zelvar_db.computer WHERE __id=%1")
                                                  .arg(m_first))),
              QStringLiteral("n\\e\"w'"));
    ASSERT_EQ(tree.calls.size(), 1);
    EXPECT_EQ(tree.calls[0].kind, QStringLiteral("update"));
    EXPECT_EQ(tree.calls[0].computerId, m_first);
    // The tree moves the node from the address that was loaded to the one that was saved.
    EXPECT_EQ(tree.calls[0].oldAddress, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(tree.calls[0].address, QStringLiteral("10.0.0.50"));
    EXPECT_EQ(tree.calls[0].groupName, QStringLiteral("Office"));
    EXPECT_EQ(tree.calls[0].status, ComputerStatusInactive);
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgPCUpdated));
    // After a successful save Done goes off again until the next change.
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonDone")->isEnabled());

    // A second save moves the node from where the first one put it.
    dialog->TntButtonDoneClick();
    // The save makes the new address the loaded one, so a second save reports it as the old
    // address.
    EXPECT_EQ(tree.calls.last().oldAddress, QStringLiteral("10.0.0.50"));
}

TEST_F(UpdateDialogTest, LocalMethodAndInactiveGroup)
{
    // "local" shows the localhost entry with the WMI fields on; its inactive group shows no entry.
    dialog->LoadPCInformation(QStringLiteral("10.0.0.6"));
    // "local" picks the localhost entry and keeps the WMI fields enabled.
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxMethod")->currentIndex(), MethodIndexLocal);
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "TntEditWMIUsername")->isEnabled());
    // Only active groups are listed, so a computer in the inactive group shows no group entry.
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->currentIndex(), -1);
    dialog->TntButtonDoneClick();
    // With no group selected the row is saved with group 0, and the tree puts the node at the
    // root.
    EXPECT_EQ(row(m_second), QStringLiteral("10.0.0.6|jdoe|PC|0|local|pc|root\\CIMV2||1"));
    ASSERT_EQ(tree.calls.size(), 1);
    EXPECT_EQ(tree.calls[0].groupName, QString());   // to the root

    // Any other method text shows TCP and is saved as "tcp".
    db->exec(QStringLiteral("UPDATE zelvar_db.computer SET _method=\"TCP\" WHERE __id=%1").arg(m_second));
    // The loaded row must be dropped before it is loaded again.
    reshow();
    dialog->LoadPCInformation(QStringLiteral("10.0.0.6"));
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxMethod")->currentIndex(), MethodIndexTcp);
    // TCP turns the WMI fields off.
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "TntEditWMIComp")->isEnabled());
    dialog->TntButtonDoneClick();
    // The save writes the entry's own text, so the stored value becomes lower case.
    EXPECT_EQ(db->value(QStringLiteral("SELECT _method FROM zelvar_db.computer WHERE __id=%1").arg(m_second)),
              QStringLiteral("tcp"));
}

TEST_F(UpdateDialogTest, ChecksBeforeSaving)
{
    dialog->LoadPCInformation(QStringLiteral("10.0.0.5"));
    // Each case breaks one check and leaves the others valid. The checks run in this order: empty
    // IP, malformed IP (three parts), no method, and an empty computer name with TCP.
    const struct
    {
        const char *ip;
        int method;
        const char *comp;
        const char *message;
    } cases[] = {
        {"", MethodIndexWmi, "pc", "IP field is empty."},
        {"10.0.0", MethodIndexWmi, "pc", MsgProvideValidIP},
        {"10.0.0.5", MethodIndexNone, "pc", MsgSelectRetrieveMethod},
        {"10.0.0.5", MethodIndexTcp, "", "Computer Name or IP field is empty."},
    };
    for (const auto &c : cases) {
        // Cleared each round, so every case must raise exactly one box of its own.
        boxes->boxes.clear();
        Find<QLineEdit>(*dialog, "TntEditIP")->setText(QString::fromLatin1(c.ip));
        Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(c.method);
        Find<QLineEdit>(*dialog, "TntEditWMIComp")->setText(QString::fromLatin1(c.comp));
        dialog->TntButtonDoneClick();
        ASSERT_EQ(boxes->boxes.size(), 1) << c.message;
        EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(c.message));
    }
    // No failing case reached the tree or the row.
    EXPECT_TRUE(tree.calls.isEmpty());
    EXPECT_EQ(row(m_first), QStringLiteral("10.0.0.5|jdoe|PC|1|wmi|pc|root\\CIMV2|CORP\\admin|1"));
}

TEST_F(UpdateDialogTest, AfterAFailedLoadSaveWritesNothing)
{
    dialog->LoadPCInformation(QStringLiteral("10.0.0.5"));
    ASSERT_EQ(dialog->EditedComputerId(), m_first);
    const QString firstBefore = row(m_first);
    const QString secondBefore = row(m_second);

    // The next showing forgets that row; the next load fails half-way (no group table).
    reshow();
    // After a new showing the dialog holds no row: id 0 and no address.
    EXPECT_EQ(dialog->EditedComputerId(), 0);
    EXPECT_EQ(dialog->LoadedIP(), QString());
    // With the group table renamed, the load finds the computer but fails on the group query, so
    // the dialog is left half filled.
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.computer_group TO zelvar_db.computer_group_away"));
    dialog->LoadPCInformation(QStringLiteral("10.0.0.6"));
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90153 : ")));
    // A failed load keeps the id at 0, and the save below uses that id to refuse.
    EXPECT_EQ(dialog->EditedComputerId(), 0);

    // Every field is valid here, so only the missing row stops the save.
    Find<QLineEdit>(*dialog, "TntEditIP")->setText(QStringLiteral("10.0.0.99"));
    Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(MethodIndexTcp);
    Find<QLineEdit>(*dialog, "TntEditWMIComp")->setText(QStringLiteral("pc"));
    dialog->TntButtonDoneClick();
    // The save stops with a status line, not a box, and touches neither row.
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgNoPCLoaded));
    EXPECT_EQ(row(m_first), firstBefore);
    EXPECT_EQ(row(m_second), secondBefore);
    EXPECT_TRUE(tree.calls.isEmpty());
}

TEST_F(UpdateDialogTest, DefaultPutsTheWmiSettingsAndKeepsTheComputerName)
{
    // These settings are globals. They are put back at the end, and EXPECT (unlike ASSERT) lets
    // the test reach the restore even when a check fails.
    const QString oldNamespace = WMINamespace, oldUser = WMIUsername, oldPassword = WMIPassword;
    WMINamespace = QStringLiteral("root\\default");
    WMIUsername = QStringLiteral("svc");
    WMIPassword = QStringLiteral("pw");
    dialog->LoadPCInformation(QStringLiteral("10.0.0.5"));
    // Default copies the WMI settings into the namespace, user and password fields.
    dialog->TntButtonDefaultClick();
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMINamespace")->text(), QStringLiteral("root\\default"));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIUsername")->text(), QStringLiteral("svc"));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->text(), QStringLiteral("pw"));
    // The computer-name field keeps the loaded row's value.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIComp")->text(), QStringLiteral("pc"));
    WMINamespace = oldNamespace;
    WMIUsername = oldUser;
    WMIPassword = oldPassword;
}

TEST_F(UpdateDialogTest, HelpShowsTheUpdateTopicOrTheHelpWithoutATopic)
{
    ExpectHelpButtonShowsTopic(Child<QPushButton>(dialog.get(), "TntButtonHelp"), HelpTopicUpdatePCInformation);
}
