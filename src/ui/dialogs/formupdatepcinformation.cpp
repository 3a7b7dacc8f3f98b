/*
 * Edits one row of table computer. FormShow clears every control and forgets the edited row.
 * LoadPCInformation fills the controls from the row found by address, and only at its end records
 * that row's id and address. TntButtonDoneClick refuses to write while no id is recorded;
 * otherwise it validates the controls, builds a ComputerRecord from them, saves it and asks the
 * tree hooks to move the node from the loaded address to the saved one. The WMI fields are enabled
 * only for the WMI and localhost methods, and focus entering most controls enables Save.
 */
#include "ui/dialogs/formupdatepcinformation.h"

#include "core/ipaddress.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/store/computeredit.h"
#include "core/store/computerfields.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/computertreehooks.h"
#include "ui/common/dialogfields.h"
#include "ui/common/formmenusupport.h"
#include "ui/common/helpwindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr char kCaption[] = "Update PC information";
// The status combo is filled with StatusActive and then StatusInactive, so index 0 means active
// and index 1 inactive; loading and saving both map the stored status through these two indices.
constexpr int kStatusActiveIndex = 0;
constexpr int kStatusInactiveIndex = 1;

} // namespace

TFormUpdatePCInformation::TFormUpdatePCInformation(ComputerTreeHooks *tree, QWidget *parent)
    : TModelessDialog("FormUpdatePCInformation", kCaption, parent, ClosingMenus::Leave), m_tree(tree)
{
    CreateControls();
    // The layout is fixed-size, so the size is computed first and the centring then uses the final
    // size.
    adjustSize();
    CentreOnScreen(this);
}

void TFormUpdatePCInformation::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GroupBoxPCInformation = new QGroupBox(QStringLiteral("PC Information"), this);
    GroupBoxPCInformation->setObjectName(QStringLiteral("GroupBoxPCInformation"));
    auto *grid = new QGridLayout(GroupBoxPCInformation);
    grid->setColumnMinimumWidth(2, 260);
    int row = 0;
    // Each edit is limited through LimitToColumn by its column of table computer, which is given
    // by the third argument.
    auto newEdit = [&](const char *objectName, const char *hint, const char *column) {
        auto *edit = new QLineEdit(GroupBoxPCInformation);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setToolTip(QString::fromLatin1(hint));
        LimitToColumn(edit, QStringLiteral("computer"), QString::fromLatin1(column));
        return edit;
    };
    auto newCombo = [&](const char *objectName, const char *hint, const QStringList &items) {
        auto *combo = new QComboBox(GroupBoxPCInformation);
        combo->setObjectName(QString::fromLatin1(objectName));
        // A null hint leaves the combo without a tooltip, as for the group combo.
        if (hint)
            combo->setToolTip(QString::fromLatin1(hint));
        combo->addItems(items);
        return combo;
    };

    TntEditIP = newEdit("TntEditIP", "IP of the PC...", "_ip");
    AddFormRow(grid, row, QStringLiteral("IP"), TntEditIP, true);
    TntEditCurrentUsername = newEdit("TntEditCurrentUsername", "Current Username of the PC...", "_current_username");
    AddFormRow(grid, row, QStringLiteral("Current Username"), TntEditCurrentUsername, false);
    TntEditComputerName = newEdit("TntEditComputerName", "Computer Name of the PC...", "_computer_name");
    AddFormRow(grid, row, QStringLiteral("Computer Name"), TntEditComputerName, false);
    // The group combo is created empty; FormShow refills it on every showing, so groups added in
    // between are offered.
    TntComboBoxComputerGroup = newCombo("TntComboBoxComputerGroup", nullptr, {});
    AddFormRow(grid, row, QStringLiteral("Computer Group"), TntComboBoxComputerGroup, false);
    TntComboBoxMethod = newCombo("TntComboBoxMethod", "Retrieving PC information Method, WMI or TCP...",
                                 {QStringLiteral("Please Select..."), QStringLiteral("TCP (through Quillmark Client)"),
                                  QStringLiteral("WMI (directly access to this PC)"),
                                  QStringLiteral("Localhost (WMI access)")});
    AddFormRow(grid, row, QStringLiteral("Retrieve Info Method"), TntComboBoxMethod, true);
    WMIFields = AddWmiFields(grid, row, GroupBoxPCInformation);
    TntComboBoxStatus = newCombo("TntComboBoxStatus", "PC status...",
                                 {QString::fromLatin1(StatusActive), QString::fromLatin1(StatusInactive)});
    AddFormRow(grid, row, QStringLiteral("Status"), TntComboBoxStatus, false);
    layout->addWidget(GroupBoxPCInformation);

    TntButtonHelp = NewButton("TntButtonHelp", "Help", nullptr);
    TntButtonDone = NewButton("TntButtonDone", "Save", "Save this PC information...");
    TntButtonCancel = NewButton("TntButtonCancel", "Cancel", "Click to cancel changes and close the window...");
    TntButtonDefault = NewButton("TntButtonDefault", "Default", "Click to reset the settings to default...");
    // Save starts disabled and is enabled only through enableApplyButton.
    TntButtonDone->setEnabled(false);
    AddButtonPanel(layout, {TntButtonHelp}, {TntButtonDone, TntButtonCancel, TntButtonDefault});
    AddStatusBar(layout);

    // The focus entering a field, a combo box or "Default" enables "Save".
    EnableApplyOnFocus({TntEditIP, TntEditCurrentUsername, TntEditComputerName, TntComboBoxComputerGroup,
                        TntComboBoxMethod, TntComboBoxStatus, TntButtonDefault});
    // The WMI edits come from the WmiFields group, so they are registered one by one.
    for (QLineEdit *edit : WMIFields.edits())
        EnableApplyOnFocus(edit);

    // QComboBox::activated is emitted only on a user's choice and not on setCurrentIndex, so
    // LoadPCInformation calls the handler itself.
    connect(TntComboBoxMethod, &QComboBox::activated, this, &TFormUpdatePCInformation::TntComboBoxMethodSelect);
    connect(TntButtonDefault, &QPushButton::clicked, this, &TFormUpdatePCInformation::TntButtonDefaultClick);
    connect(TntButtonDone, &QPushButton::clicked, this, &TFormUpdatePCInformation::TntButtonDoneClick);
    // Cancel only closes the dialog; nothing is written.
    connect(TntButtonCancel, &QPushButton::clicked, this, &QDialog::close);
    // The help opens above this dialog, which stays on top of the other windows.
    connect(TntButtonHelp, &QPushButton::clicked, this,
            [this] { OpenHelp(QString::fromLatin1(HelpTopicUpdatePCInformation), this); });
}

void TFormUpdatePCInformation::enableApplyButton()
{
    TntButtonDone->setEnabled(true);
}

void TFormUpdatePCInformation::FormShow()
{
    // The row of an earlier showing is forgotten: only a complete load names the row to save.
    FEditedComputerId = 0;
    FLoadedIP.clear();
    for (QLineEdit *edit : {TntEditIP, TntEditCurrentUsername, TntEditComputerName})
        edit->clear();
    WMIFields.clear();
    // No method is selected and the WMI fields are disabled, which agree with each other.
    TntComboBoxMethod->setCurrentIndex(MethodIndexNone);
    TntComboBoxStatus->setCurrentIndex(kStatusActiveIndex);
    // ERR90152 is the code reported if the group query fails.
    FillGroupCombo(TntComboBoxComputerGroup, ERR90152);
    WMIFields.setEnabled(false);
    TntButtonDone->setEnabled(false);
}

void TFormUpdatePCInformation::LoadPCInformation(const QString &address)
{
    try {
        // When there is no row, the method returns with the cleared controls and id 0, so Save
        // keeps refusing.
        const std::optional<ComputerRecord> record = LoadComputerRecord(MainDbConnection(), address);
        if (!record)
            return;
        TntEditIP->setText(record->address);
        TntEditCurrentUsername->setText(record->currentUserName);
        TntEditComputerName->setText(record->computerName);
        const int method = MethodIndexOfStored(record->method);
        TntComboBoxMethod->setCurrentIndex(method);
        // The handler is called directly because setCurrentIndex does not emit activated.
        TntComboBoxMethodSelect();
        WMIFields.userName->setText(record->userName);
        WMIFields.password->setText(record->password);
        WMIFields.comp->setText(record->comp);
        WMIFields.nameSpace->setText(record->nameSpace);
        TntComboBoxStatus->setCurrentIndex(record->status == ComputerStatusActive ? kStatusActiveIndex
                                                                                  : kStatusInactiveIndex);
        WMIFields.setEnabled(method == MethodIndexWmi || method == MethodIndexLocal);
        // An inactive group is not offered: then no entry at all is selected.
        TntComboBoxComputerGroup->setCurrentIndex(
            record->groupName.isEmpty() ? 0 : TntComboBoxComputerGroup->findText(record->groupName, Qt::MatchExactly));
        // These are set only after every control is filled, so an exception partway through leaves
        // the id as FormShow left it.
        FLoadedIP = record->address;
        FEditedComputerId = record->id;
    } catch (const std::exception &e) {
        ReportFailure(ERR90153, e);
    }
}

// Called both from the activated signal and from LoadPCInformation.
void TFormUpdatePCInformation::TntComboBoxMethodSelect()
{
    const int method = TntComboBoxMethod->currentIndex();
    WMIFields.setEnabled(method == MethodIndexWmi || method == MethodIndexLocal);
}

void TFormUpdatePCInformation::TntButtonDefaultClick()
{
    // Only namespace, username and password are reset from the settings values; the computer field
    // and the other controls keep their contents.
    WMIFields.nameSpace->setText(WMINamespace);
    WMIFields.userName->setText(WMIUsername);
    WMIFields.password->setText(WMIPassword);
}

// The checks run in this order and stop at the first failure: IP not empty, trimmed IP valid, a
// method chosen, computer field not empty.
bool TFormUpdatePCInformation::ValidateInput()
{
    if (!CheckFieldNotEmpty(TntEditIP, QStringLiteral("IP")))
        return false;
    if (!IsValidIP(TntEditIP->text().trimmed())) {
        ShowInformationBox(QString::fromLatin1(MsgProvideValidIP));
        TntEditIP->setFocus();
        return false;
    }
    if (TntComboBoxMethod->currentIndex() == MethodIndexNone) {
        ShowInformationBox(QString::fromLatin1(MsgSelectRetrieveMethod));
        TntComboBoxMethod->setFocus();
        return false;
    }
    // The computer field is required whatever the method, even when the WMI fields are disabled.
    return CheckFieldNotEmpty(WMIFields.comp, QStringLiteral("Computer Name or IP"));
}

void TFormUpdatePCInformation::TntButtonDoneClick()
{
    // An id of 0 means no load has completed since the last showing.
    if (FEditedComputerId == 0) {
        // Nothing was loaded completely: there is no row to write to.
        setStatus(QString::fromLatin1(MsgNoPCLoaded));
        TntButtonDone->setEnabled(false);
        return;
    }
    if (!ValidateInput())
        return;
    try {
        ComputerRecord record;
        record.id = FEditedComputerId;
        record.address = CanonicalIP(TntEditIP->text()).value_or(QString());
        record.currentUserName = TntEditCurrentUsername->text();
        record.computerName = TntEditComputerName->text();
        record.groupName = ChosenGroupName(TntComboBoxComputerGroup);
        // The group id is looked up by name on the same connection the record is saved to.
        record.groupId = GroupIdByName(MainDbConnection(), record.groupName);
        record.method = StoredMethodOfIndex(TntComboBoxMethod->currentIndex());
        record.comp = WMIFields.comp->text();
        record.nameSpace = WMIFields.nameSpace->text();
        record.userName = WMIFields.userName->text();
        record.password = WMIFields.password->text();
        record.status = TntComboBoxStatus->currentIndex() == kStatusActiveIndex ? ComputerStatusActive
                                                                                : ComputerStatusInactive;
        SaveComputerRecord(MainDbConnection(), record);
        if (m_tree)
            m_tree->UpdateComputerNode(record.id, FLoadedIP, record.address, record.groupName, record.status);
        // The node is now known under the saved address, so the next save must start from it.
        FLoadedIP = record.address;
        // The field shows the canonical form that was saved.
        TntEditIP->setText(record.address);
        const QString text = QString::fromLatin1(MsgPCUpdated);
        SetStatusText(text);
        setStatus(text);
    } catch (const std::exception &e) {
        ReportFailure(ERR90154, e);
    }
    // Reached after both a successful save and a caught failure, but not after a failed
    // validation, which leaves Save enabled.
    TntButtonDone->setEnabled(false);
}

} // namespace qm
