// The Options dialog over a settings file of its own: what it loads, the order of its field
// checks, what Apply and "Default" store, and the file it writes.

#include "core/categories.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "platform/inifile.h"
#include "support/testsupport.h"
#include "ui/dialogs/formsettings.h"
#include "ui/common/desktopseams.h"
#include "dialogtestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;

namespace {

// The values differ from the defaults the Default button restores, so a load and a reset can be
// told apart. The file has no Monitor section, which lets Apply's writing of every key be checked.
const QString kSettingsFile = QStringLiteral(
    "[System]\nInitStart=1\nRunAsService=1\nAutoUpdatePC=0\nAutoSaveConfig=1\n"
    "[Connection]\nTCPPort=9100\nTCPReadTimeout=8000\nTCPConnectionTimeout=3000\n"
    "[WMI]\nUsername=CORP\\scanner\nPassword=wmi-secret\nNamespace=root\\other\n"
    "[Database]\nHost=db.example.test\nPort=3307\nDBUsername=inventory\nDBPassword=db-secret\n"
    "[System Log]\nFilename=server_\nHouseKeepDay=30\n"
    "[Quillmark Backup File]\nFilenamePath=/srv/backup/\nFilename=QM_\n"
    "[Harddisk]\nShow=0\n[Battery]\nShow=1\n");

// Each test writes its own settings file into a temporary program folder and loads it into the
// global settings before the dialog is built. The dialog therefore shows these values. The members
// record the message boxes and main-window hooks the dialog triggers.
class FormSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder.prepare();
        // The file is written before LoadSettings, and the dialog is built only after both. The
        // dialog reads the globals when it is shown.
        qmtest::WriteTextFile(iniPath(), kSettingsFile);
        LoadSettings();
        form = std::make_unique<TFormSettings>();
    }

    void TearDown() override
    {
        form.reset();
        // The chooser is cleared so that a later test cannot call a lambda holding references to
        // this test's locals.
        SetImportFileChooser({});
    }

    QString iniPath() const { return folder.sub(QStringLiteral("conf/SysInit.ini")); }
    // Each call loads the file again, so it sees what Apply last wrote. "<missing>" tells an
    // absent key apart from an empty value.
    QString iniValue(const char *section, const char *key)
    {
        ProfileIniFile ini;
        EXPECT_TRUE(ini.load(iniPath()));
        return ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<missing>"));
    }

    template <typename T>
    T *child(const char *name)
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    // Expects exactly one top-level item with this display name. If none is found, value(0)
    // returns null.
    QTreeWidgetItem *category(const char *displayName)
    {
        const QList<QTreeWidgetItem *> found =
            child<QTreeWidget>("ListViewInformation")->findItems(QLatin1String(displayName), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << displayName;
        return found.value(0);
    }
    // Gives the position of a display name in CategorySpecs, or -1 if it is not there. The same
    // index selects the entry in InventoryCategories.
    int categoryIndex(const char *displayName)
    {
        for (int i = 0; i < InventoryCategoryCount; ++i)
            if (QLatin1String(CategorySpecs[i].DisplayName) == QLatin1String(displayName))
                return i;
        return -1;
    }

    // Enters a field (which enables Apply, as the user's click would) and presses Apply.
    void apply(QWidget *entered = nullptr)
    {
        qmtest::EnterFocus(entered ? entered : edit("TntEditTCPPort"));
        ASSERT_TRUE(child<QPushButton>("TntButtonOK")->isEnabled());
        child<QPushButton>("TntButtonOK")->click();
    }

    qmtest::TempProgramFolder folder;
    qmtest::RecordingBoxes boxes;
    qmtest::RecordingHooks hooks;
    std::unique_ptr<TFormSettings> form;
};

TEST_F(FormSettingsTest, LoadsEveryControlFromTheSettings)
{
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(child<QTabWidget>("TntPageControlSettings")->currentIndex(), 0);
    EXPECT_TRUE(child<QCheckBox>("TntCheckBoxRunAsService")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("TntCheckBoxAutoUpdatePC")->isChecked());
    EXPECT_EQ(edit("TntEditQuillmarkBackupFilePath")->text(), QStringLiteral("/srv/backup/"));
    EXPECT_TRUE(edit("TntEditQuillmarkBackupFilePath")->isReadOnly());
    EXPECT_EQ(edit("TntEditQuillmarkBackupFile")->text(), QStringLiteral("QM_"));
    EXPECT_EQ(edit("TntEditSystemFile")->text(), QStringLiteral("server_"));
    // The housekeeping list has a fixed 999 entries, and the loaded value 30 is selected by its
    // text.
    EXPECT_EQ(child<QComboBox>("TntComboBoxSystemLogHouseKeepDay")->count(), 999);
    EXPECT_EQ(child<QComboBox>("TntComboBoxSystemLogHouseKeepDay")->currentText(), QStringLiteral("30"));
    EXPECT_EQ(edit("TntEditTCPPort")->text(), QStringLiteral("9100"));
    EXPECT_EQ(edit("TntEditTCPConnectionTimeout")->text(), QStringLiteral("3000"));
    EXPECT_EQ(edit("TntEditTCPReadTimeout")->text(), QStringLiteral("8000"));
    EXPECT_EQ(edit("TntEditWMIUsername")->text(), QStringLiteral("CORP\\scanner"));
    EXPECT_EQ(edit("TntEditHost")->text(), QStringLiteral("db.example.test"));
    EXPECT_EQ(edit("TntEditPort")->text(), QStringLiteral("3307"));
    EXPECT_EQ(edit("TntEditWMIPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("TntEditPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(category("Harddisk")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(category("Battery")->checkState(0), Qt::Checked);
    // The category list has one item for each of the 33 categories.
    EXPECT_EQ(child<QTreeWidget>("ListViewInformation")->topLevelItemCount(), 33);
    EXPECT_FALSE(child<QPushButton>("TntButtonOK")->isEnabled());
    EXPECT_EQ(hooks.statusTexts.value(0), QString::fromUtf8(MsgUpdatingSettings));
}

TEST_F(FormSettingsTest, ApplyWithoutChangeRewritesTheSameValues)
{
    const OptionsFields before = OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories);
    // The file is made readable by others (0604) so the test can show that Apply rewrites it as
    // owner-only (0600).
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    form->show();
    apply();

    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories), before);
    EXPECT_EQ(qmtest::FileMode(iniPath()), 0600);
    EXPECT_EQ(iniValue("Connection", "TCPConnectionTimeout"), QStringLiteral("3000"));
    EXPECT_EQ(iniValue("Connection", "TCPReadTimeout"), QStringLiteral("8000"));
    EXPECT_EQ(iniValue("WMI", "Password"), QStringLiteral("wmi-secret"));
    EXPECT_EQ(iniValue("System Log", "HouseKeepDay"), QStringLiteral("30"));
    // Every key is written now, the ones the file lacked included.
    EXPECT_EQ(iniValue("Monitor", "Show"), QStringLiteral("1"));
    // Reloading from the rewritten file gives the same fields as before, so the file and the
    // globals agree.
    LoadSettings();
    EXPECT_EQ(OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories), before);

    EXPECT_EQ(form->StatusText(), QString::fromUtf8(MsgOptionsSaved));
    EXPECT_EQ(hooks.statusTexts.last(), QString::fromUtf8(MsgOptionsSaved));
    EXPECT_FALSE(child<QPushButton>("TntButtonOK")->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormSettingsTest, AFailingFieldShowsItsPageAndStoresNothing)
{
    const QString file = qmtest::ReadTextFile(iniPath());
    form->show();
    // Both edits are made, but the invalid port stops Apply before anything is stored. The system
    // log prefix therefore keeps its old value, and the file stays byte for byte the same.
    edit("TntEditTCPPort")->setText(QStringLiteral("abc"));
    edit("TntEditSystemFile")->setText(QStringLiteral("changed_"));
    apply();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("TCP Port is invalid integer or empty."));
    // The failing field's page, index 2, is shown and the field gets focus, so the user lands on
    // the problem.
    EXPECT_EQ(child<QTabWidget>("TntPageControlSettings")->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), edit("TntEditTCPPort"));
    EXPECT_EQ(TCPPort, 9100);
    EXPECT_EQ(LogFilePrefix, QStringLiteral("server_"));
    EXPECT_EQ(qmtest::ReadTextFile(iniPath()), file);
    EXPECT_TRUE(child<QPushButton>("TntButtonOK")->isEnabled());

    // Of two failing fields only the first is reported.
    boxes.boxes.clear();
    // With the port valid again, the empty backup filename on page 1 is reported, not the empty
    // host. The backup name is checked first, and the checks stop at the first failure.
    edit("TntEditTCPPort")->setText(QStringLiteral("8099"));
    edit("TntEditQuillmarkBackupFile")->clear();
    edit("TntEditHost")->clear();
    apply();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Quillmark Filename field is empty."));
    EXPECT_EQ(child<QTabWidget>("TntPageControlSettings")->currentIndex(), 1);
}

// The checks accept any integer, including -1 and 0. They reject only empty text, without
// trimming, so a name of two spaces is stored as it is.
TEST_F(FormSettingsTest, NumbersAreStoredAsTyped)
{
    form->show();
    edit("TntEditTCPPort")->setText(QStringLiteral("-1"));
    edit("TntEditTCPReadTimeout")->setText(QStringLiteral("0"));
    edit("TntEditQuillmarkBackupFile")->setText(QStringLiteral("  "));
    apply();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_EQ(TCPPort, -1);
    EXPECT_EQ(TCPReadTimeout, 0);
    EXPECT_EQ(BackupFilePrefix, QStringLiteral("  "));
    EXPECT_EQ(iniValue("Connection", "TCPPort"), QStringLiteral("-1"));
}

TEST_F(FormSettingsTest, DefaultThenApplyStoresTheDefaults)
{
    form->show();
    // Default only refills the controls and enables Apply. The globals keep the loaded values
    // until Apply is pressed, as the port 9100 check shows.
    child<QPushButton>("TntButtonDefault")->click();
    EXPECT_TRUE(child<QPushButton>("TntButtonOK")->isEnabled());
    EXPECT_EQ(hooks.statusTexts.last(), QString::fromUtf8(MsgResetSettings));
    EXPECT_EQ(TCPPort, 9100);   // nothing stored before Apply
    child<QPushButton>("TntButtonOK")->click();

    EXPECT_FALSE(RunAsService);
    EXPECT_TRUE(AutoUpdatePC);
    EXPECT_FALSE(AutoSaveConfig);
    EXPECT_EQ(BackupFilePath, ReportDirectory);
    EXPECT_EQ(BackupFilePrefix, QStringLiteral("QuillMk_"));
    EXPECT_EQ(LogFilePrefix, QStringLiteral("system_"));
    EXPECT_EQ(HouseKeepDay, 7);
    EXPECT_EQ(TCPPort, 8099);
    EXPECT_EQ(TCPConnectionTimeout, 5000);
    EXPECT_EQ(TCPReadTimeout, 5000);
    EXPECT_EQ(WMINamespace, QStringLiteral("root\\CIMV2"));
    // The WMI user name and password keep their loaded values after Default, while the namespace
    // and the database fields are reset.
    EXPECT_EQ(WMIUsername, QStringLiteral("CORP\\scanner"));
    EXPECT_EQ(WMIPassword, QStringLiteral("wmi-secret"));
    EXPECT_EQ(DBHost, QStringLiteral("localhost"));
    EXPECT_EQ(DBPort, QStringLiteral("3306"));
    EXPECT_EQ(DBUsername, QStringLiteral("root"));
    EXPECT_EQ(DBPassword, QString());
    const std::array<bool, InventoryCategoryCount> defaults = DefaultOptionsShowFlags();
    for (int i = 0; i < InventoryCategoryCount; ++i)
        EXPECT_EQ(InventoryCategories[i].Show, defaults[i]) << CategorySpecs[i].DisplayName;
    EXPECT_EQ(iniValue("Database", "DBPassword"), QString());
    EXPECT_EQ(iniValue("Harddisk", "Show"), QStringLiteral("0"));
    EXPECT_EQ(iniValue("Sound Card", "Show"), QStringLiteral("1"));
}

// Cancel after Default leaves the globals and the file as they were, restores the main window's
// menus and tool buttons, and the next showing loads the stored values again.
TEST_F(FormSettingsTest, DefaultThenCancelKeepsEverySetting)
{
    const OptionsFields before = OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories);
    const QString file = qmtest::ReadTextFile(iniPath());
    form->show();
    child<QPushButton>("TntButtonDefault")->click();
    child<QPushButton>("TntButtonCancel")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories), before);
    EXPECT_EQ(qmtest::ReadTextFile(iniPath()), file);
    EXPECT_EQ(hooks.statusTexts.last(), QString::fromUtf8(MsgOptionsCancelled));
    EXPECT_TRUE(hooks.menuEnabled);
    EXPECT_TRUE(hooks.toolButtonsEnabled);

    // The next showing loads the stored values again.
    form->show();
    EXPECT_EQ(form->Controls(), before);
}

TEST_F(FormSettingsTest, TheCategoryListChangesWhatTheViewsShow)
{
    form->show();
    auto *showingData = child<QCheckBox>("TntCheckBoxShowingData");
    // The showing-data box checks all 33 categories when clicked once and unchecks them all when
    // clicked again. After that, only Memory and Printer are checked by hand.
    showingData->click();
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(child<QTreeWidget>("ListViewInformation")->topLevelItem(i)->checkState(0), Qt::Checked);
    showingData->click();
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(child<QTreeWidget>("ListViewInformation")->topLevelItem(i)->checkState(0), Qt::Unchecked);

    category("Memory")->setCheckState(0, Qt::Checked);
    category("Printer")->setCheckState(0, Qt::Checked);
    // The tree is the field entered, so Apply becomes enabled through the category list itself.
    apply(child<QTreeWidget>("ListViewInformation"));
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        const bool shown = i == categoryIndex("Memory") || i == categoryIndex("Printer");
        EXPECT_EQ(InventoryCategories[i].Show, shown) << CategorySpecs[i].DisplayName;
    }
    EXPECT_EQ(iniValue("Printer", "Show"), QStringLiteral("1"));
    EXPECT_EQ(iniValue("Window OS", "Show"), QStringLiteral("0"));
}

// 1200 is not in the housekeeping list, so no entry is selected (index -1). Apply must then keep
// the loaded value, not take one from the empty selection.
TEST_F(FormSettingsTest, AHouseKeepDayOutsideTheListKeepsItsValue)
{
    qmtest::WriteTextFile(iniPath(), QString(kSettingsFile).replace(QStringLiteral("HouseKeepDay=30"),
                                                                     QStringLiteral("HouseKeepDay=1200")));
    LoadSettings();
    ASSERT_EQ(HouseKeepDay, 1200);
    form->show();
    EXPECT_EQ(child<QComboBox>("TntComboBoxSystemLogHouseKeepDay")->currentIndex(), -1);
    apply();
    EXPECT_EQ(HouseKeepDay, 1200);
    EXPECT_EQ(iniValue("System Log", "HouseKeepDay"), QStringLiteral("1200"));
}

TEST_F(FormSettingsTest, TheBackupFolderComesFromTheChosenFile)
{
    QString askedFolder;
    QString askedName;
    QString answer = folder.sub(QStringLiteral("Backups/x.xml"));
    // The chooser receives the title, the folder holding the settings file as its starting point,
    // and the current backup prefix as the file name. It returns the chosen path, or an empty
    // string when cancelled.
    SetImportFileChooser([&](QWidget *, const QString &title, const QString &initial, const QString &name) {
        EXPECT_EQ(title, QString::fromUtf8(MsgSelectBackupPath));
        askedFolder = initial;
        askedName = name;
        return answer;
    });
    form->show();
    child<QToolButton>("TntSpeedButtonQuillmarkBackupFile")->click();
    // Only the folder of the chosen file is kept, with a trailing slash. Choosing a file does not
    // enable Apply.
    EXPECT_EQ(edit("TntEditQuillmarkBackupFilePath")->text(), folder.sub(QStringLiteral("Backups/")));
    EXPECT_EQ(askedFolder, folder.sub(QStringLiteral("conf")));
    EXPECT_EQ(askedName, QStringLiteral("QM_"));
    EXPECT_FALSE(child<QPushButton>("TntButtonOK")->isEnabled());

    answer.clear();   // cancelled: nothing changes
    child<QToolButton>("TntSpeedButtonQuillmarkBackupFile")->click();
    EXPECT_EQ(edit("TntEditQuillmarkBackupFilePath")->text(), folder.sub(QStringLiteral("Backups/")));
}

TEST_F(FormSettingsTest, AnUnwritableSettingsFileIsReportedAndTheValuesKept)
{
    QDir(folder.sub(QStringLiteral("conf"))).removeRecursively();
    // A file where the folder should be: the folder can be neither found nor made.
    qmtest::WriteTextFile(folder.sub(QStringLiteral("conf")), QStringLiteral("not a folder"));
    form->show();
    edit("TntEditSystemFile")->setText(QStringLiteral("renamed_"));
    apply();
    // The new value reaches the globals even though the file cannot be written. The failure shows
    // as a warning starting with ERR00203, and the status still says the options were saved.
    EXPECT_EQ(LogFilePrefix, QStringLiteral("renamed_"));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QString::fromUtf8(ERR00203))) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(form->StatusText(), QString::fromUtf8(MsgOptionsSaved));
}

} // namespace

TEST_F(FormSettingsTest, WithoutATrayRunAsWindowTrayIsOffAndKeptAsRead)
{
    // Each pass rebuilds the dialog under a different tray answer. Without a tray the
    // run-as-service box is disabled and shows a hint. Either way it shows the loaded value,
    // checked.
    for (const bool tray : {false, true}) {
        SetSystemTraySource([tray] { return tray; });
        form = std::make_unique<TFormSettings>();
        form->show();
        auto *box = child<QCheckBox>("TntCheckBoxRunAsService");
        EXPECT_EQ(box->isEnabled(), tray);
        EXPECT_EQ(box->toolTip(), tray ? QString() : QString::fromLatin1(NoSystemTrayHint));
        EXPECT_TRUE(box->isChecked());
        // Applying the other settings stores it as it was read.
        RunAsService = false;
        apply();
        EXPECT_TRUE(RunAsService);
    }
    // The tray source is reset so later tests see the default answer.
    SetSystemTraySource({});
}
