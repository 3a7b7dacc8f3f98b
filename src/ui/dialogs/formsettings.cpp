/*
 * Edits the program's options on four tabs built once in the constructor. Every showing refills
 * the controls from CurrentSettings() and InventoryCategories, passing through an OptionsFields
 * record. Apply runs the reverse path: Controls() collects every control into OptionsFields,
 * ValidateOptionsFields checks it, and StoreSettings applies it to copies of the settings and
 * categories, commits them and saves the file. Default loads DefaultOptionsFields into the
 * controls without storing anything. The anonymous helpers lay out each tab's groups as rows of
 * mark, label and control.
 */
#include "ui/dialogs/formsettings.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "ui/common/desktopseams.h"
#include "ui/common/windowframe.h"
#include "ui/common/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr char kCaption[] = "Options";
// Serves both as the tooltip of the two filename edits and as the note under the system log
// filename.
constexpr char kFileNameNote[] =
    "The filename uses for backup, _<timestamp>.log will be appended to the end of the filename.";
constexpr char kBackupNote[] =
    "The filename uses for Quillmark Server backup file, <Filename><IP>.log will be appended to the end of the filename.";
constexpr char kDatabaseNote[] =
    "Note : After saving the database connection values, it will be effective when startup next time.";
// Used in the warning when CheckConfigDirectory fails during StoreSettings.
constexpr char kConfigFolderMissing[] = "the configuration folder is missing and cannot be created";

QLabel *PlainLabel(const QString &text, QWidget *parent, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps captions and notes from being read as rich text; wrap is set only for the
    // long notes.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QLineEdit *NewEdit(const char *objectName, const char *hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    // The database edits pass nullptr and so get no tooltip.
    if (hint)
        edit->setToolTip(QString::fromUtf8(hint));
    return edit;
}

// One row of a group: the "*" mark of a required field (or room for it), the label, the
// control. The mark and the label are named after the control's buddy ("<name>Mark",
// "<name>Label").
void AddRow(QGridLayout *grid, const char *label, QWidget *control, bool required = false, QWidget *buddy = nullptr)
{
    // Each call appends below the rows already in use, so rows appear in call order.
    const int row = grid->rowCount();
    QWidget *parent = grid->parentWidget();
    // With a buddy, a composite row is named after its edit. For example, the path panel's label
    // becomes "TntEditQuillmarkBackupFilePathLabel".
    const QString name = (buddy ? buddy : control)->objectName();
    if (required) {
        QLabel *mark = PlainLabel(QStringLiteral("*"), parent);
        mark->setObjectName(name + QLatin1String("Mark"));
        mark->setStyleSheet(QStringLiteral("color: red;"));
        grid->addWidget(mark, row, 0);
    }
    QLabel *caption = PlainLabel(QString::fromUtf8(label), parent);
    caption->setObjectName(name + QLatin1String("Label"));
    // The label's mnemonic moves focus to the buddy edit, not to the panel around it.
    caption->setBuddy(buddy ? buddy : control);
    grid->addWidget(caption, row, 1);
    grid->addWidget(control, row, 2);
}

void AddNote(QGridLayout *grid, const char *objectName, const char *text)
{
    QLabel *note = PlainLabel(QString::fromUtf8(text), grid->parentWidget(), true);
    note->setObjectName(QString::fromLatin1(objectName));
    // A note gets its own row under the controls, in the control column.
    grid->addWidget(note, grid->rowCount(), 2);
}

QGridLayout *NewGroup(const char *objectName, const char *caption, QWidget *page, QVBoxLayout *pageLayout)
{
    auto *group = new QGroupBox(QString::fromUtf8(caption), page);
    group->setObjectName(QString::fromLatin1(objectName));
    auto *grid = new QGridLayout(group);
    // Column 0 keeps room for a "*" mark even in groups without required fields, so labels line up
    // across groups.
    grid->setColumnMinimumWidth(0, 8);
    grid->setColumnStretch(2, 1);
    pageLayout->addWidget(group);
    return grid;
}

} // namespace

TFormSettings::TFormSettings(QWidget *parent)
    : TModelessDialog("FormSettings", kCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    TntPageControlSettings = new QTabWidget(this);
    TntPageControlSettings->setObjectName(QStringLiteral("TntPageControlSettings"));
    TntPageControlSettings->setUsesScrollButtons(false);
    // The pages are built before the connect and EnableApplyOnFocus calls below, which use
    // controls these builders create.
    TntTabSheetInformation = CreateInformationPage();
    TntTabSheetGeneral = CreateGeneralPage();
    TntTabSheet1 = CreateConnectionPage();
    TntTabSheetDatabaseConnection = CreateDatabasePage();
    // The order of these tabs gives each page its index; ValidateSettings switches to
    // failure->page as a tab index.
    TntPageControlSettings->addTab(TntTabSheetInformation, QStringLiteral("Information"));
    TntPageControlSettings->addTab(TntTabSheetGeneral, QStringLiteral("General"));
    TntPageControlSettings->addTab(TntTabSheet1, QStringLiteral("TCP / WMI Connection Settings"));
    TntPageControlSettings->addTab(TntTabSheetDatabaseConnection, QStringLiteral("Database Connection"));
    layout->addWidget(TntPageControlSettings, 1);

    TntButtonOK = NewButton("TntButtonOK", "Apply", "Click to save the settings");
    TntButtonCancel = NewButton("TntButtonCancel", "Cancel", "Click to cancel changes and close the window");
    TntButtonDefault = NewButton("TntButtonDefault", "Default", "Click to reset the settings to default");
    AddButtonPanelAndStatusBar(layout, {TntButtonOK, TntButtonCancel, TntButtonDefault});

    // clicked fires only on a user click, not on setChecked, so loading the box from code does not
    // rewrite the list's check states.
    connect(TntCheckBoxShowingData, &QCheckBox::clicked, this, &TFormSettings::TntCheckBoxShowingDataClick);
    connect(TntSpeedButtonQuillmarkBackupFile, &QToolButton::clicked, this,
            &TFormSettings::TntSpeedButtonQuillmarkBackupFileClick);
    connect(TntButtonOK, &QPushButton::clicked, this, &TFormSettings::TntButtonOKClick);
    connect(TntButtonCancel, &QPushButton::clicked, this, &TFormSettings::TntButtonCancelClick);
    connect(TntButtonDefault, &QPushButton::clicked, this, &TFormSettings::TntButtonDefaultClick);

    // Entering any editing control enables Apply.
    EnableApplyOnFocus({ListViewInformation, TntCheckBoxShowingData, TntComboBoxSystemLogHouseKeepDay,
                        TntCheckBoxRunAsService, TntCheckBoxAutoUpdatePC, TntCheckBoxAutoSaveConfig,
                        TntEditQuillmarkBackupFilePath, TntEditQuillmarkBackupFile, TntEditSystemFile, TntEditTCPPort,
                        TntEditTCPConnectionTimeout, TntEditTCPReadTimeout, TntEditWMINamespace, TntEditWMIUsername,
                        TntEditWMIPassword, TntEditHost, TntEditPort, TntEditUsername, TntEditPassword});

    // Loaded once and then kept: later showings stay on the page last shown.
    TntPageControlSettings->setCurrentIndex(0);
    TntButtonOK->setEnabled(false);
    // The client area is sized to 492 by 416 before centring.
    FitClientArea(QSize(492, 416));
    CentreOnScreen(this);
}

// Adds one checkable row per CategorySpecs entry, in that order. Controls and LoadControls address
// rows 0..InventoryCategoryCount-1 by position, so row i stands for category i.
QWidget *TFormSettings::CreateInformationPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TntTabSheetInformation"));
    auto *layout = new QVBoxLayout(page);
    TntCheckBoxShowingData = new QCheckBox(QStringLiteral("Showing Data"), page);
    TntCheckBoxShowingData->setObjectName(QStringLiteral("TntCheckBoxShowingData"));
    layout->addWidget(TntCheckBoxShowingData);

    ListViewInformation = new QTreeWidget(page);
    ListViewInformation->setObjectName(QStringLiteral("ListViewInformation"));
    ListViewInformation->setToolTip(QStringLiteral("Please select any showing data..."));
    ListViewInformation->setColumnCount(1);
    ListViewInformation->setHeaderLabels({QStringLiteral("Showing Data")});
    // The one column's header is hidden; the row texts stand alone.
    ListViewInformation->setHeaderHidden(true);
    ListViewInformation->setRootIsDecorated(false);
    ListViewInformation->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewInformation->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewInformation->setStyleSheet(QStringLiteral("QTreeWidget::item { border-bottom: 1px solid palette(mid); }"));
    ListViewInformation->header()->setStretchLastSection(true);
    for (const CategorySpec &category : CategorySpecs) {
        auto *item = new QTreeWidgetItem(ListViewInformation, {QString::fromUtf8(category.DisplayName)});
        // Rows can be checked and selected but not edited, since no edit flag is set.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    layout->addWidget(ListViewInformation, 1);
    return page;
}

QWidget *TFormSettings::CreateGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TntTabSheetGeneral"));
    auto *layout = new QVBoxLayout(page);

    QGridLayout *settings = NewGroup("TntGroupBoxSettings", "Settings", page, layout);
    TntCheckBoxRunAsService = new QCheckBox(page);
    TntCheckBoxRunAsService->setObjectName(QStringLiteral("TntCheckBoxRunAsService"));
    AddRow(settings, "Run as window tray", TntCheckBoxRunAsService);
    if (!SystemTrayAvailable()) {
        // The setting is kept as read, but here it could only hide the window for good.
        TntCheckBoxRunAsService->setEnabled(false);
        TntCheckBoxRunAsService->setToolTip(QString::fromLatin1(NoSystemTrayHint));
    }
    TntCheckBoxAutoUpdatePC = new QCheckBox(QStringLiteral("It will auto update PC(s) information when startup."), page);
    TntCheckBoxAutoUpdatePC->setObjectName(QStringLiteral("TntCheckBoxAutoUpdatePC"));
    AddRow(settings, "Auto PC update", TntCheckBoxAutoUpdatePC);
    // Shown by no page: nothing acts on the setting, it is only kept.
    TntCheckBoxAutoSaveConfig = new QCheckBox(page);
    TntCheckBoxAutoSaveConfig->setObjectName(QStringLiteral("TntCheckBoxAutoSaveConfig"));
    // The box is added to no layout and is hidden, yet Controls and LoadControls still carry its
    // value, so the stored setting comes back unchanged on Apply.
    TntCheckBoxAutoSaveConfig->setVisible(false);

    QGridLayout *backup = NewGroup("TntGroupBoxBackupFile", "Quillmark Server Backup File", page, layout);
    TntEditQuillmarkBackupFilePath = NewEdit("TntEditQuillmarkBackupFilePath", nullptr, page);
    // The path can only be set through the "..." button (TntSpeedButtonQuillmarkBackupFileClick)
    // or by loading.
    TntEditQuillmarkBackupFilePath->setReadOnly(true);
    TntSpeedButtonQuillmarkBackupFile = new QToolButton(page);
    TntSpeedButtonQuillmarkBackupFile->setObjectName(QStringLiteral("TntSpeedButtonQuillmarkBackupFile"));
    TntSpeedButtonQuillmarkBackupFile->setText(QStringLiteral("..."));
    auto *pathRow = new QWidget(page);
    pathRow->setObjectName(QStringLiteral("PanelQuillmarkBackupFilePath"));
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->addWidget(TntEditQuillmarkBackupFilePath, 1);
    pathLayout->addWidget(TntSpeedButtonQuillmarkBackupFile);
    // Passing the edit as buddy names the label after the edit, not after the panel that holds it.
    AddRow(backup, "File Path", pathRow, false, TntEditQuillmarkBackupFilePath);
    TntEditQuillmarkBackupFile = NewEdit("TntEditQuillmarkBackupFile", kFileNameNote, page);
    AddRow(backup, "Filename", TntEditQuillmarkBackupFile);
    AddNote(backup, "LabelBackupNote", kBackupNote);

    QGridLayout *log = NewGroup("TntGroupBoxSystemLog", "System Log", page, layout);
    TntEditSystemFile = NewEdit("TntEditSystemFile", kFileNameNote, page);
    AddRow(log, "Filename", TntEditSystemFile);
    AddNote(log, "LabelSystemFileNote", kFileNameNote);
    // The items are filled by each FormShow, not here, so the combo is empty until the first
    // showing.
    TntComboBoxSystemLogHouseKeepDay = new QComboBox(page);
    TntComboBoxSystemLogHouseKeepDay->setObjectName(QStringLiteral("TntComboBoxSystemLogHouseKeepDay"));
    TntComboBoxSystemLogHouseKeepDay->setEditable(false);
    TntComboBoxSystemLogHouseKeepDay->setMinimumContentsLength(4);
    TntComboBoxSystemLogHouseKeepDay->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *dayRow = new QWidget(page);
    dayRow->setObjectName(QStringLiteral("PanelSystemLogHouseKeepDay"));
    auto *dayLayout = new QHBoxLayout(dayRow);
    dayLayout->setContentsMargins(0, 0, 0, 0);
    dayLayout->addWidget(TntComboBoxSystemLogHouseKeepDay);
    dayLayout->addStretch();
    AddRow(log, "House keep day", dayRow, false, TntComboBoxSystemLogHouseKeepDay);
    layout->addStretch();
    return page;
}

QWidget *TFormSettings::CreateConnectionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TntTabSheet1"));
    auto *layout = new QVBoxLayout(page);

    QGridLayout *tcp = NewGroup("TntGroupBoxTCPSettings", "TCP Settings", page, layout);
    TntEditTCPPort = NewEdit("TntEditTCPPort", "TCP connection port...", page);
    // The three TCP values are marked required; the check itself is ValidateOptionsFields's.
    AddRow(tcp, "Port", TntEditTCPPort, true);
    TntEditTCPConnectionTimeout = NewEdit("TntEditTCPConnectionTimeout", "TCP connection timeout...", page);
    AddRow(tcp, "Connection Timeout", TntEditTCPConnectionTimeout, true);
    TntEditTCPReadTimeout = NewEdit("TntEditTCPReadTimeout", "TCP read timeout...", page);
    AddRow(tcp, "Read Timeout", TntEditTCPReadTimeout, true);

    QGridLayout *wmi = NewGroup("TntGroupBoxWMISettings", "WMI Default Settings", page, layout);
    TntEditWMINamespace = NewEdit("TntEditWMINamespace", "'root\\CIMV2' as default value...", page);
    AddRow(wmi, "Default Namespace", TntEditWMINamespace);
    TntEditWMIUsername = NewEdit("TntEditWMIUsername", "Username for WMI connection...", page);
    AddRow(wmi, "Default Username", TntEditWMIUsername);
    TntEditWMIPassword = NewEdit("TntEditWMIPassword", "Password for WMI connection...", page);
    TntEditWMIPassword->setEchoMode(QLineEdit::Password);
    AddRow(wmi, "Default Password", TntEditWMIPassword);
    layout->addStretch();
    return page;
}

QWidget *TFormSettings::CreateDatabasePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TntTabSheetDatabaseConnection"));
    auto *layout = new QVBoxLayout(page);

    QGridLayout *database = NewGroup("TntGroupBoxDatabaseConnection", "Database Connection", page, layout);
    TntEditHost = NewEdit("TntEditHost", nullptr, page);
    // Host and port are marked required; username and password may be left empty.
    AddRow(database, "Host", TntEditHost, true);
    TntEditPort = NewEdit("TntEditPort", nullptr, page);
    AddRow(database, "Port", TntEditPort, true);
    TntEditUsername = NewEdit("TntEditUsername", nullptr, page);
    AddRow(database, "Username", TntEditUsername);
    TntEditPassword = NewEdit("TntEditPassword", nullptr, page);
    TntEditPassword->setEchoMode(QLineEdit::Password);
    AddRow(database, "Password", TntEditPassword);
    AddNote(database, "LabelDatabaseNote", kDatabaseNote);
    layout->addStretch();
    return page;
}

OptionsFields TFormSettings::Controls() const
{
    // Every value is taken as it stands, text unparsed; checking it is left to
    // ValidateOptionsFields.
    OptionsFields fields;
    fields.runAsService = TntCheckBoxRunAsService->isChecked();
    fields.autoUpdatePC = TntCheckBoxAutoUpdatePC->isChecked();
    fields.autoSaveConfig = TntCheckBoxAutoSaveConfig->isChecked();
    fields.backupFilePath = TntEditQuillmarkBackupFilePath->text();
    fields.backupFilePrefix = TntEditQuillmarkBackupFile->text();
    fields.logFilePrefix = TntEditSystemFile->text();
    fields.houseKeepIndex = TntComboBoxSystemLogHouseKeepDay->currentIndex();
    fields.tcpPort = TntEditTCPPort->text();
    fields.tcpConnectionTimeout = TntEditTCPConnectionTimeout->text();
    fields.tcpReadTimeout = TntEditTCPReadTimeout->text();
    fields.wmiNamespace = TntEditWMINamespace->text();
    fields.wmiUsername = TntEditWMIUsername->text();
    fields.wmiPassword = TntEditWMIPassword->text();
    fields.dbHost = TntEditHost->text();
    fields.dbPort = TntEditPort->text();
    fields.dbUsername = TntEditUsername->text();
    fields.dbPassword = TntEditPassword->text();
    for (int i = 0; i < InventoryCategoryCount; ++i)
        fields.show[i] = ListViewInformation->topLevelItem(i)->checkState(0) == Qt::Checked;
    return fields;
}

void TFormSettings::LoadControls(const OptionsFields &fields)
{
    TntCheckBoxRunAsService->setChecked(fields.runAsService);
    TntCheckBoxAutoUpdatePC->setChecked(fields.autoUpdatePC);
    TntCheckBoxAutoSaveConfig->setChecked(fields.autoSaveConfig);
    TntEditQuillmarkBackupFilePath->setText(fields.backupFilePath);
    TntEditQuillmarkBackupFile->setText(fields.backupFilePrefix);
    TntEditSystemFile->setText(fields.logFilePrefix);
    // houseKeepIndex is a position in the combo, not a day count; FormShow fills the items before
    // this runs.
    TntComboBoxSystemLogHouseKeepDay->setCurrentIndex(fields.houseKeepIndex);
    TntEditTCPPort->setText(fields.tcpPort);
    TntEditTCPConnectionTimeout->setText(fields.tcpConnectionTimeout);
    TntEditTCPReadTimeout->setText(fields.tcpReadTimeout);
    TntEditWMINamespace->setText(fields.wmiNamespace);
    TntEditWMIUsername->setText(fields.wmiUsername);
    TntEditWMIPassword->setText(fields.wmiPassword);
    TntEditHost->setText(fields.dbHost);
    TntEditPort->setText(fields.dbPort);
    TntEditUsername->setText(fields.dbUsername);
    TntEditPassword->setText(fields.dbPassword);
    for (int i = 0; i < InventoryCategoryCount; ++i)
        ListViewInformation->topLevelItem(i)->setCheckState(0, fields.show[i] ? Qt::Checked : Qt::Unchecked);
}

void TFormSettings::FormShow()
{
    TntButtonOK->setEnabled(false);
    // The items are rebuilt on every showing as "1".."HouseKeepDayItems", so index 6 shows "7".
    // Filling them before LoadControls lets houseKeepIndex select an existing item.
    TntComboBoxSystemLogHouseKeepDay->clear();
    for (int day = 1; day <= HouseKeepDayItems; ++day)
        TntComboBoxSystemLogHouseKeepDay->addItem(QString::number(day));
    // Edits left from an earlier showing that was not applied are replaced here by the values in
    // force.
    LoadControls(OptionsFieldsFromSettings(CurrentSettings(), InventoryCategories));
    SetStatusText(QString::fromUtf8(MsgUpdatingSettings));
}

void TFormSettings::TntCheckBoxShowingDataClick()
{
    const Qt::CheckState state = TntCheckBoxShowingData->isChecked() ? Qt::Checked : Qt::Unchecked;
    // The state goes one way, from box to rows; checking rows by hand does not change the box.
    for (int i = 0; i < ListViewInformation->topLevelItemCount(); ++i)
        ListViewInformation->topLevelItem(i)->setCheckState(0, state);
}

void TFormSettings::TntSpeedButtonQuillmarkBackupFileClick()
{
    // The file dialog opens in the ini file's folder, or in AppPath when IniFilePath is empty.
    const QString folder = IniFilePath.isEmpty() ? AppPath : QFileInfo(IniFilePath).absolutePath();
    const QString chosen = ChooseImportFile(this, QString::fromUtf8(MsgSelectBackupPath), folder, BackupFilePrefix);
    if (chosen.isEmpty())
        return;
    // Only the chosen file's folder is kept; the file's name is dropped.
    QString path = QFileInfo(chosen).absolutePath();
    // absolutePath ends in "/" only at a root. For example, "C:/x.log" gives "C:/", which is kept
    // as is, while "C:/data/x.log" gives "C:/data", which becomes "C:/data/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    TntEditQuillmarkBackupFilePath->setText(path);
}

// Maps each field that validation can report to the edit that holds it; ValidateSettings focuses
// the result directly.
QLineEdit *TFormSettings::FieldEdit(OptionsField field) const
{
    switch (field) {
    case OptionsField::BackupFilePath:
        return TntEditQuillmarkBackupFilePath;
    case OptionsField::BackupFilePrefix:
        return TntEditQuillmarkBackupFile;
    case OptionsField::TCPPort:
        return TntEditTCPPort;
    case OptionsField::TCPConnectionTimeout:
        return TntEditTCPConnectionTimeout;
    case OptionsField::TCPReadTimeout:
        return TntEditTCPReadTimeout;
    case OptionsField::DBHost:
        return TntEditHost;
    case OptionsField::DBPort:
        return TntEditPort;
    }
    return nullptr;
}

bool TFormSettings::ValidateSettings()
{
    // Validation looks at the collected values, so the same rules apply however the controls were
    // filled.
    const std::optional<OptionsFieldFailure> failure = ValidateOptionsFields(Controls());
    if (!failure)
        return true;
    ShowInformationBox(failure->message);
    // Switches to the tab holding the failing field before focusing it, so the field is visible;
    // nothing is stored.
    TntPageControlSettings->setCurrentIndex(failure->page);
    FieldEdit(failure->field)->setFocus();
    return false;
}

void TFormSettings::StoreSettings(const OptionsFields &fields)
{
    // The edited copy is put in force in one step, the categories' Show flags with it.
    Settings settings = CurrentSettings();
    InventoryCategoryRecords categories = InventoryCategories;
    ApplyOptionsFields(fields, settings, categories);
    CommitSettings(settings);
    // The categories are assigned only after CommitSettings, so the committed settings and the
    // Show flags change together.
    InventoryCategories = categories;
    if (CheckConfigDirectory()) {
        // The file holds the main window's outer size as it is now.
        const QWidget *mainWindow = parentWidget() ? parentWidget()->window() : nullptr;
        // Without a parent window, the stored size falls back to WindowWidth by WindowHeight.
        SaveSettings(mainWindow ? OuterWindowSize(mainWindow) : QSize(WindowWidth, WindowHeight));
        return;
    }
    // The values hold in memory; say that the file keeps the old ones.
    const QString text = WithFailure(ERR00203, QString::fromLatin1(kConfigFolderMissing));
    // The same ERR00203 text is shown as a warning and written to the system log at warning level.
    ShowWarningBox(text);
    WriteSystemLog(text, LogLevelWarning);
}

void TFormSettings::TntButtonOKClick()
{
    if (!ValidateSettings())
        return;
    // Controls() is read again after validation; the controls cannot change in between because
    // both run in this handler.
    StoreSettings(Controls());
    const QString text = QString::fromUtf8(MsgOptionsSaved);
    // The text goes to the main window's status (SetStatusText) and to the dialog's own status bar
    // (setStatus).
    SetStatusText(text);
    setStatus(text);
    TntButtonOK->setEnabled(false);
}

void TFormSettings::LoadDefaultSettings()
{
    // DefaultOptionsFields starts from the controls as they stand and from ReportDirectory.
    // Nothing is stored until Apply, so Apply is enabled here.
    LoadControls(DefaultOptionsFields(Controls(), ReportDirectory));
    enableApplyButton();
}

void TFormSettings::TntButtonDefaultClick()
{
    LoadDefaultSettings();
    SetStatusText(QString::fromUtf8(MsgResetSettings));
}

void TFormSettings::TntButtonCancelClick()
{
    // The edits stay in the controls only until the next FormShow reloads the values in force.
    SetStatusText(QString::fromUtf8(MsgOptionsCancelled));
    close();
}

void TFormSettings::enableApplyButton()
{
    TntButtonOK->setEnabled(true);
}

} // namespace qm
