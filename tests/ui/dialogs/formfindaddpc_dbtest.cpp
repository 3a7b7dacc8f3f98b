/*
 * Drives the find / add PC dialog against a test database holding the groups Lab and Office
 * (active) and Old (inactive). The WMI namespace, user and password globals are set to values
 * containing quotes and backslashes; SetUp saves the old values and TearDown restores them. Scans
 * run through a pinger factory: FakePinger answers a chosen set of addresses, while one test uses
 * the ICMP pinger on loopback. scan fills the range edits, clicks Search and pumps events until
 * IsScanning turns false, then returns the progress values shown. Adds are checked through the
 * computer table, the decrypted stored passwords, the RecordingTree calls and the message boxes.
 */
#include "ui/dialogs/formfindaddpc.h"

#include "core/messages.h"
#include "core/secretstore.h"
#include "core/settings.h"
#include "core/store/computerfields.h"
#include "support/testdb.h"
#include "ui/dialogs/dialogtestsupport.h"
#include "ui/common/helptestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>

using namespace qm;
using namespace qmtest;

namespace {

// Answers a set of addresses at once and records how many pings were in flight together.
class FakePinger : public Pinger
{
public:
    // Addresses are 32-bit numbers with the first octet in the top byte; for example, Net10 | 3 is
    // 10.0.0.3.
    explicit FakePinger(std::set<std::uint32_t> answering) : m_answering(std::move(answering)) {}
    int Ping(std::uint32_t address, int) override
    {
        // The counter rises on entry and falls on exit, so its value is the number of calls
        // running on this pinger at that moment.
        const int now = ++m_inFlight;
        int seen = m_maxInFlight.load();
        // On failure compare_exchange_weak reloads seen, so the loop ends once the maximum is at
        // least now, whichever thread raised it.
        while (now > seen && !m_maxInFlight.compare_exchange_weak(seen, now)) {
        }
        QElapsedTimer wait;
        wait.start();
        // Each call waits up to 200 ms for a second call to be in flight, so overlapping calls
        // last long enough to be counted; calls made one after another each wait the full 200 ms
        // and leave the maximum at 1.
        while (m_maxInFlight.load() < 2 && wait.elapsed() < 200) {
        }
        --m_inFlight;
        // A nonzero result marks an answer: 40 for the answering set and 0 for every other
        // address.
        return m_answering.count(address) ? 40 : 0;
    }
    int maxInFlight() const { return m_maxInFlight.load(); }

private:
    std::set<std::uint32_t> m_answering;
    std::atomic<int> m_inFlight{0};
    std::atomic<int> m_maxInFlight{0};
};

class FindAddDialogTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        // These globals are shared by all tests, so they are saved here and restored in TearDown.
        m_oldNamespace = WMINamespace;
        m_oldUser = WMIUsername;
        m_oldPassword = WMIPassword;
        WMINamespace = QStringLiteral("root\\CIMV2");
        WMIUsername = QStringLiteral("CORP\\admin");
        // The password mixes a double quote, a single quote and a backslash, to check that it is
        // stored and shown unaltered.
        WMIPassword = QStringLiteral("pa\"ss'w\\rd");
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_group (_name,_details,_status) VALUES "
                                "(\"Lab\",\"\",1),(\"Office\",\"\",1),(\"Old\",\"\",0)"));
        // The groups and the globals are set first, so the inputs the dialog fills from them
        // reflect these values.
        dialog = std::make_unique<TFormFindAddPC>(&tree);
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog is destroyed first, so it no longer exists when the factory and the globals
        // it uses are reset.
        dialog.reset();
        TFormFindAddPC::SetPingerFactory({});
        WMINamespace = m_oldNamespace;
        WMIUsername = m_oldUser;
        WMIPassword = m_oldPassword;
        DatabaseTest::TearDown();
    }

    // The k-th (0-based) octet edit of the range's "TntEditFromIP" or "TntEditToIP" row.
    QLineEdit *octet(const char *row, int k) const
    {
        // An edit's name is the row name followed by 1 to 4; for example, k=2 on TntEditFromIP
        // gives TntEditFromIP3.
        return Find<QLineEdit>(*dialog, (QByteArray(row) + QByteArray::number(k + 1)).constData());
    }

    void setRange(const QString &from, const QString &to)
    {
        Find<QRadioButton>(*dialog, "TntRadioButtonIPRange")->click();
        // value(k) gives an empty QString beyond the last part, so an address with fewer than four
        // parts leaves the remaining edits empty.
        const QStringList a = from.split(QLatin1Char('.'));
        const QStringList b = to.split(QLatin1Char('.'));
        for (int k = 0; k < 4; ++k) {
            octet("TntEditFromIP", k)->setText(a.value(k));
            octet("TntEditToIP", k)->setText(b.value(k));
        }
    }

    // Scans and waits until the scan is over; returns the progress values shown.
    QList<int> scan(const QString &from, const QString &to)
    {
        setRange(from, to);
        QList<int> progress;
        // Each progress value is recorded as the bar emits it, and the connection is dropped
        // afterwards so the next scan starts a fresh list.
        const auto connection = QObject::connect(Find<QProgressBar>(*dialog, "ProgressBar"),
                                                 &QProgressBar::valueChanged,
                                                 [&progress](int value) { progress.append(value); });
        // The real button is clicked, so the search follows the same path as a user's click.
        Child<QPushButton>(dialog.get(), "TntButtonSearch")->click();
        QElapsedTimer timer;
        timer.start();
        // Events are pumped in slices of up to 20 ms so the scan's results reach the dialog, and
        // 30 seconds puts a limit on a scan that does not end.
        while (dialog->IsScanning() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QObject::disconnect(connection);
        EXPECT_FALSE(dialog->IsScanning());
        // Zeros are dropped, leaving one value per address, for example 33, 66 and 100 for three
        // addresses.
        progress.removeAll(0);
        return progress;
    }

    QStringList listedAddresses() const
    {
        QStringList addresses;
        for (int i = 0; i < Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->topLevelItemCount(); ++i)
            addresses.append(Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->topLevelItem(i)->text(ColumnIP));
        return addresses;
    }

    // Checks every listed row through the dialog's select-all handler.
    void checkAll() { dialog->SelectAllClick(); }

    void useFakePinger(std::set<std::uint32_t> answering)
    {
        fake = std::make_shared<FakePinger>(std::move(answering));
        // The factory returns the same pinger for every scan, so maxInFlight covers all the calls
        // in a test.
        TFormFindAddPC::SetPingerFactory([this] { return fake; });
    }

    RecordingTree tree;
    std::unique_ptr<TFormFindAddPC> dialog;
    std::shared_ptr<FakePinger> fake;

private:
    QString m_oldNamespace, m_oldUser, m_oldPassword;
};

// The top byte is 10, so or-ing in a host number n gives 10.0.0.n.
constexpr std::uint32_t Net10 = 0x0A000000;

} // namespace

TEST_F(FindAddDialogTest, ShowingOffersTheActiveGroupsAndResetsTheInputs)
{
    // Only active groups are offered, after a prompt entry at index 0, so Old is left out.
    QComboBox *groups = Child<QComboBox>(dialog.get(), "TntComboBoxComputerGroup");
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names.append(groups->itemText(i));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Please select..."), QStringLiteral("Lab"), QStringLiteral("Office")}));
    EXPECT_FALSE(Find<QPushButton>(*dialog, "TntButtonAddPC")->isEnabled());
    // No find method is chosen yet, so both the range octets and the single address edit are
    // hidden.
    EXPECT_FALSE(octet("TntEditFromIP", 0)->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->isVisible());
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgSelectFindMethod));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMINamespace")->text(), QStringLiteral("root\\CIMV2"));
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "TntEditWMIComp")->isEnabled());
    // The edits hold no more than their columns (the password: what its encrypted form allows).
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIUsername")->maxLength(), 50);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIComp")->maxLength(), 100);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->maxLength(), StoredPasswordMaxBytes());
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->echoMode(), QLineEdit::Password);
}

// Loopback only: 127.0.0.0/8 answers on this machine's loopback device.
TEST_F(FindAddDialogTest, LoopbackSweepListsAllTwentyWithProgressInFives)
{
    // Without permission to send ICMP, the test is skipped instead of failing.
    try {
        IcmpPinger::Open();
    } catch (const std::runtime_error &e) {
        GTEST_SKIP() << e.what();
    }
    // Twenty addresses give progress in steps of 5 percent, from 5 to 100.
    const QList<int> progress = scan(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.20"));
    QList<int> fives;
    for (int p = 5; p <= 100; p += 5)
        fives.append(p);
    EXPECT_EQ(progress, fives);
    QStringList expected;
    // Each address found goes on top, so the list runs from .20 down to .1.
    for (int i = 20; i >= 1; --i)
        expected.append(QStringLiteral("127.0.0.%1").arg(i));
    EXPECT_EQ(listedAddresses(), expected);   // the newest on top
    EXPECT_FALSE(Find<QProgressBar>(*dialog, "ProgressBar")->isVisible());
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgScanningPatience));
    // A found row: no group, TCP, the address for WMI, the WMI settings, the password masked.
    const QTreeWidgetItem *row = Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->topLevelItem(0);
    EXPECT_EQ(row->text(ColumnGroup), QStringLiteral("-"));
    EXPECT_EQ(row->text(ColumnMethod), QStringLiteral("TCP"));
    EXPECT_EQ(row->text(ColumnComp), QStringLiteral("127.0.0.20"));
    EXPECT_EQ(row->text(ColumnUsername), QStringLiteral("CORP\\admin"));
    EXPECT_EQ(row->text(ColumnPassword), QStringLiteral("******"));
    // The text shown is masked, while the real password is kept in the item's UserRole data.
    EXPECT_EQ(row->data(ColumnPassword, Qt::UserRole).toString(), WMIPassword);
}

TEST_F(FindAddDialogTest, SweepPingsInParallelAndListsTheNewestOnTop)
{
    useFakePinger({Net10 | 1, Net10 | 3});
    // The range is given backwards, from .3 to .1, and still covers three addresses, shown as the
    // steps 33, 66 and 100.
    EXPECT_EQ(scan(QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.1")), (QList<int>{33, 66, 100}));
    EXPECT_EQ(listedAddresses(), (QStringList{QStringLiteral("10.0.0.3"), QStringLiteral("10.0.0.1")}));
    // FakePinger sees more than one call at a time only when the pings overlap.
    EXPECT_GT(fake->maxInFlight(), 1);
    // The list is not emptied before a scan: a second scan lists the answers again.
    scan(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.3"));
    // Each scan finds two answers, so the list ends with four rows.
    EXPECT_EQ(listedAddresses().size(), 4);
}

TEST_F(FindAddDialogTest, InvalidOctetsOrNoPingerListNothing)
{
    useFakePinger({Net10 | 1});
    // Each bad third octet (out of range, negative, empty, not a number) is refused with one box,
    // and no scan starts.
    for (const char *bad : {"256", "-1", "", "a"}) {
        boxes->boxes.clear();
        setRange(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"));
        octet("TntEditFromIP", 2)->setText(QString::fromLatin1(bad));
        dialog->TntButtonSearchClick();
        ASSERT_EQ(boxes->boxes.size(), 1) << bad;
        EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(MsgProvideValidIP)) << bad;
        EXPECT_FALSE(dialog->IsScanning());
    }
    // When the factory throws, its text is shown under code ERR90150, and the list and progress
    // bar stay empty.
    TFormFindAddPC::SetPingerFactory(
        []() -> std::shared_ptr<Pinger> { throw std::runtime_error("ICMP echo requests cannot be sent."); });
    boxes->boxes.clear();
    setRange(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"));
    dialog->TntButtonSearchClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("ERR90150 : ICMP echo requests cannot be sent."));
    EXPECT_EQ(Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->topLevelItemCount(), 0);
    EXPECT_FALSE(Find<QProgressBar>(*dialog, "ProgressBar")->isVisible());
}

TEST_F(FindAddDialogTest, RangeAddInsertsTheCheckedRowsAndSkipsRegisteredOnes)
{
    db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_method,_status) VALUES (\"10.0.0.2\",\"tcp\",0)"));
    useFakePinger({Net10 | 1, Net10 | 2, Net10 | 3, Net10 | 4});
    scan(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.4"));
    ASSERT_EQ(listedAddresses().size(), 4);
    checkAll();
    // Row 10.0.0.1 (the last row) unchecked; 10.0.0.3 set to WMI in group Lab.
    QTreeWidget *list = Find<QTreeWidget>(*dialog, "TntListViewListOfPC");
    list->topLevelItem(3)->setCheckState(ColumnIP, Qt::Unchecked);
    // Clicking a row loads it into the edit panel, and the panel's values reach the row only
    // through TntButtonSetMethodClick.
    list->setCurrentItem(list->topLevelItem(1));
    dialog->TntListViewListOfPCClick();
    EXPECT_EQ(Find<QLabel>(*dialog, "TntLabelIP")->text(), QStringLiteral("10.0.0.3"));
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentIndex(1);
    // Choosing WMI through the select handler enables the WMI edits; the username and password
    // carry quotes and backslashes.
    Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(MethodIndexWmi);
    dialog->TntComboBoxMethodSelect();
    Find<QLineEdit>(*dialog, "TntEditWMIComp")->setText(QStringLiteral("lab-pc3"));
    Find<QLineEdit>(*dialog, "TntEditWMIUsername")->setText(QStringLiteral("DOM\\\"o'neil\""));
    Find<QLineEdit>(*dialog, "TntEditWMIPassword")->setText(QStringLiteral("p\\w\"'d"));
    dialog->TntButtonSetMethodClick();
    EXPECT_EQ(list->topLevelItem(1)->text(ColumnGroup), QStringLiteral("Lab"));
    EXPECT_EQ(list->topLevelItem(1)->text(ColumnMethod), QStringLiteral("WMI"));
    EXPECT_EQ(list->topLevelItem(1)->text(ColumnPassword), QStringLiteral("******"));

    dialog->TntButtonAddPCClick();
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgNewPCSaved));
    // An unedited TCP row takes its address as comp along with the global namespace and user, and
    // group 0 stands for none.
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _ip,_computer_group_id,_current_username,_computer_name,_comp,_namespace,"
                                      "_username,_method,_status FROM zelvar_db.computer ORDER BY __id")),
              (QStringList{QStringLiteral("10.0.0.2|0||||||tcp|0"),
                           QStringLiteral("10.0.0.4|0|||10.0.0.4|root\\CIMV2|CORP\\admin|tcp|1"),
                           QStringLiteral("10.0.0.3|1|||lab-pc3|root\\CIMV2|DOM\\\"o'neil\"|wmi|1")}));
    // The password column holds an encrypted form, and decrypting it gives back exactly the typed
    // text.
    EXPECT_EQ(DecryptStoredPassword(db->value(QStringLiteral("SELECT _password FROM zelvar_db.computer WHERE _ip=\"10.0.0.3\""))),
              QStringLiteral("p\\w\"'d"));
    EXPECT_EQ(DecryptStoredPassword(db->value(QStringLiteral("SELECT _password FROM zelvar_db.computer WHERE _ip=\"10.0.0.4\""))),
              WMIPassword);
    // A node for each new row, with its id and group.
    ASSERT_EQ(tree.calls.size(), 2);
    EXPECT_EQ(tree.calls[0].address, QStringLiteral("10.0.0.4"));
    EXPECT_EQ(tree.calls[0].groupName, QString());
    EXPECT_EQ(tree.calls[1].address, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(tree.calls[1].groupName, QStringLiteral("Lab"));
    // The node gets the id that the database assigned to the new row.
    EXPECT_EQ(QString::number(tree.calls[1].computerId),
              db->value(QStringLiteral("SELECT __id FROM zelvar_db.computer WHERE _ip=\"10.0.0.3\"")));
    EXPECT_EQ(tree.calls[1].status, ComputerStatusActive);
    // The rows stay, checked.
    EXPECT_EQ(list->topLevelItem(0)->checkState(ColumnIP), Qt::Checked);
}

TEST_F(FindAddDialogTest, RangeAddChecksTheListFirst)
{
    // Adding in range mode with an empty list raises the first box; after a scan with nothing
    // checked, the second.
    Find<QRadioButton>(*dialog, "TntRadioButtonIPRange")->click();
    dialog->TntButtonAddPCClick();
    useFakePinger({Net10 | 1});
    scan(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.1"));
    dialog->TntButtonAddPCClick();
    ASSERT_EQ(boxes->boxes.size(), 2);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(MsgIPListEmpty));
    EXPECT_EQ(boxes->boxes[1].text, QString::fromLatin1(MsgSelectAnyPC));
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM zelvar_db.computer")), QStringLiteral("0"));
}

TEST_F(FindAddDialogTest, AFailingInsertAddsNoNode)
{
    // The server refuses one address: its insert fails and is logged.
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.refuse_ip BEFORE INSERT ON zelvar_db.computer FOR EACH ROW "
                            "IF NEW._ip = '10.0.0.2' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
    useFakePinger({Net10 | 1, Net10 | 2});
    scan(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"));
    checkAll();
    dialog->TntButtonAddPCClick();
    ASSERT_EQ(tree.calls.size(), 1);
    EXPECT_EQ(tree.calls[0].address, QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("ERR : refused")));

    // The specified mode: no node, no success text, an error instead.
    tree.calls.clear();
    boxes->boxes.clear();
    // The same refused address typed singly shows an error box with code ERR90151-2 and adds no
    // node.
    Find<QRadioButton>(*dialog, "TntRadioButtonSpecifiedIP")->click();
    Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->setText(QStringLiteral("10.0.0.2"));
    Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(MethodIndexTcp);
    dialog->TntButtonAddPCClick();
    EXPECT_TRUE(tree.calls.isEmpty());
    EXPECT_NE(dialog->StatusText(), QString::fromLatin1(MsgNewPCSaved));
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90151-2 : "))) << boxes->boxes[0].text.toStdString();
}

TEST_F(FindAddDialogTest, SpecifiedAddressIsCheckedStoredCanonicalAndNeverTwice)
{
    // Specified mode hides the list of found computers.
    Find<QRadioButton>(*dialog, "TntRadioButtonSpecifiedIP")->click();
    EXPECT_FALSE(Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->isVisible());
    struct Case
    {
        const char *typed;
        int method;
        const char *message;
    };
    // An empty field, too few or too many parts, an empty part, an octet over 255 and no retrieval
    // method are each refused with a single box.
    const Case refused[] = {
        {"", MethodIndexTcp, "IP field is empty."},
        {"10.0.0", MethodIndexTcp, MsgProvideValidIP},
        {"10.0.0.1.5", MethodIndexTcp, MsgProvideValidIP},
        {"10..0.1", MethodIndexTcp, MsgProvideValidIP},
        {"10.0.0.300", MethodIndexTcp, MsgProvideValidIP},
        {"10.0.0.1", MethodIndexNone, MsgSelectRetrieveMethod},
    };
    for (const Case &c : refused) {
        boxes->boxes.clear();
        Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->setText(QString::fromLatin1(c.typed));
        Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(c.method);
        dialog->TntButtonAddPCClick();
        ASSERT_EQ(boxes->boxes.size(), 1) << c.typed;
        EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(c.message)) << c.typed;
    }
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM zelvar_db.computer")), QStringLiteral("0"));

    // Typed with blanks and a sign, stored rebuilt from its numbers.
    boxes->boxes.clear();
    // A leading blank and a plus sign are accepted, and the address is stored rebuilt from its
    // numbers as 10.0.0.1.
    Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->setText(QStringLiteral(" 10.0.0.+1"));
    // Index 2 is Office, which follows the prompt and Lab.
    Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->setCurrentIndex(2);
    Find<QComboBox>(*dialog, "TntComboBoxMethod")->setCurrentIndex(MethodIndexWmi);
    Find<QLineEdit>(*dialog, "TntEditWMIComp")->setText(QStringLiteral("pc1"));
    Find<QLineEdit>(*dialog, "TntEditWMIUsername")->setText(QStringLiteral("CORP\\a\"b'c"));
    Find<QLineEdit>(*dialog, "TntEditWMIPassword")->setText(QStringLiteral("x\"y'z\\"));
    dialog->TntButtonAddPCClick();
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_EQ(dialog->StatusText(), QString::fromLatin1(MsgNewPCSaved));
    EXPECT_EQ(db->rows(QStringLiteral("SELECT _ip,_computer_group_id,_comp,_namespace,_username,_method,_status "
                                      "FROM zelvar_db.computer")),
              QStringList{QStringLiteral("10.0.0.1|2|pc1|root\\CIMV2|CORP\\a\"b'c|wmi|1")});
    EXPECT_EQ(DecryptStoredPassword(db->value(QStringLiteral("SELECT _password FROM zelvar_db.computer"))),
              QStringLiteral("x\"y'z\\"));
    ASSERT_EQ(tree.calls.size(), 1);
    EXPECT_EQ(tree.calls[0].address, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(tree.calls[0].groupName, QStringLiteral("Office"));

    // The same address again: the message, and nothing inserted.
    tree.calls.clear();
    // Typed plainly, the address matches the row stored from " 10.0.0.+1", and the message appears
    // both in a box and as the status text.
    Find<QLineEdit>(*dialog, "TntEditSpecifiedIP")->setText(QStringLiteral("10.0.0.1"));
    dialog->TntButtonAddPCClick();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("This IP 10.0.0.1 is already existing."));
    EXPECT_EQ(dialog->StatusText(), QStringLiteral("This IP 10.0.0.1 is already existing."));
    EXPECT_EQ(db->value(QStringLiteral("SELECT count(*) FROM zelvar_db.computer")), QStringLiteral("1"));
    EXPECT_TRUE(tree.calls.isEmpty());
}

TEST_F(FindAddDialogTest, RowSelectionFillsThePanelAndSetValuesNeedsAComputerName)
{
    useFakePinger({Net10 | 7});
    scan(QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.7"));
    QTreeWidget *list = Find<QTreeWidget>(*dialog, "TntListViewListOfPC");
    // A blank Comp and an unknown group name check how the panel handles rows with values it never
    // offered.
    list->topLevelItem(0)->setText(ColumnComp, QString());
    list->topLevelItem(0)->setText(ColumnGroup, QStringLiteral("Gone"));
    list->setCurrentItem(list->topLevelItem(0));
    dialog->TntListViewListOfPCClick();
    // An empty Comp shows the address; a group no longer offered is no entry.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIComp")->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxComputerGroup")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(*dialog, "TntComboBoxMethod")->currentIndex(), MethodIndexTcp);
    EXPECT_FALSE(Find<QLineEdit>(*dialog, "TntEditWMIComp")->isEnabled());
    // The password edit gets the plain value, not the asterisks shown in the list.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TntEditWMIPassword")->text(), WMIPassword);

    Find<QLineEdit>(*dialog, "TntEditWMIComp")->clear();
    dialog->TntButtonSetMethodClick();   // refused even for TCP
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromLatin1(MsgProvideValidNameOrIP));

    // Select all / un-select all from the list's pop-up menu.
    Find<QMenu>(*dialog, "TntPopupPCListMenu")->findChild<QAction *>(QStringLiteral("SelectAll"))->trigger();
    EXPECT_EQ(list->topLevelItem(0)->checkState(ColumnIP), Qt::Checked);
    Find<QMenu>(*dialog, "TntPopupPCListMenu")->findChild<QAction *>(QStringLiteral("UnselectAll"))->trigger();
    EXPECT_EQ(list->topLevelItem(0)->checkState(ColumnIP), Qt::Unchecked);

    // Clear empties the found list and the WMI edits, the namespace included.
    dialog->TntButtonClearClick();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "TntEditWMINamespace")->text().isEmpty());
}

TEST_F(FindAddDialogTest, ClosingStopsTheScanAndLeavesTheMainMenusAlone)
{
    RecordingHooks hooks;
    // 65536 silent addresses: minutes of scanning, unless closing stops it.
    useFakePinger({});
    setRange(QStringLiteral("10.0.0.0"), QStringLiteral("10.0.255.255"));
    dialog->TntButtonSearchClick();
    EXPECT_TRUE(dialog->IsScanning());
    // Stopping happens inside close, so IsScanning is already false when close returns.
    dialog->close();
    EXPECT_FALSE(dialog->IsScanning());
    // Closing this dialog leaves the hooks' flags at false and gives back no menus.
    EXPECT_FALSE(hooks.menuEnabled);
    EXPECT_FALSE(hooks.toolButtonsEnabled);
    // Shown again, the dialog starts from an empty list with Search enabled, so nothing is left
    // over from the stopped scan.
    dialog->show();
    EXPECT_EQ(Find<QTreeWidget>(*dialog, "TntListViewListOfPC")->topLevelItemCount(), 0);
    EXPECT_TRUE(Find<QPushButton>(*dialog, "TntButtonSearch")->isEnabled());
}

TEST_F(FindAddDialogTest, HelpShowsTheFindAndAddTopicOrTheHelpWithoutATopic)
{
    // The help button is expected to open the HelpTopicFindAddPC topic.
    ExpectHelpButtonShowsTopic(Child<QPushButton>(dialog.get(), "TntButtonHelp"), HelpTopicFindAddPC);
}
