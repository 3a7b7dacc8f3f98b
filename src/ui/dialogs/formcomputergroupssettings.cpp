/*
 * A modeless dialog that creates, edits and deletes computer groups and picks each group's member
 * computers from two lists. CreateControls builds the name, details and status fields, the
 * Available and Selected lists with four move buttons, the Save/Delete/Clear/Cancel panel and the
 * group list, then wires every signal to a handler. FormShow, Clear, Delete and a new save return
 * the form to "new" mode. Double-clicking a group loads it and switches to "update" mode. FGroupId
 * carries the loaded group's id from that double-click to Save and Delete. After each successful
 * save or delete the tree hook, when one was given, rebuilds its tree, and the group list is
 * reloaded.
 */
#include "ui/dialogs/formcomputergroupssettings.h"

#include "core/store/computersql.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/store/computergroups.h"
#include "ui/common/windowhelpers.h"
#include "ui/dialogs/computertreehooks.h"
#include "ui/common/dialogfields.h"
#include "ui/common/formmenusupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr char kCaption[] = "Computer Groups Options";
// SetEditMode tests only for "new"; any other mode string, including "update", gives update mode.
constexpr char kModeNew[] = "new";
constexpr char kModeUpdate[] = "update";
// QLineEdit stops typed or pasted details at this many characters.
constexpr int kDetailsMaxLength = 150;

// Returns the texts in list order, or an empty list for an empty widget; the result is used for
// moving every entry and as the saved member list.
QStringList Entries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

// Walks the list from its last entry to its first; each selected entry goes to the target.
void MoveSelectedItems(QListWidget *list, QListWidget *target)
{
    // Going backward keeps the indexes still to visit valid, because takeItem shifts every later
    // row up by one. Both lists use single selection, so at most one entry moves per call; it goes
    // to the end of the target.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!list->item(i)->isSelected())
            continue;
        target->addItem(list->item(i)->text());
        // takeItem detaches the item and hands it back, so it must be deleted here; the target
        // already got a new item built from its text.
        delete list->takeItem(i);
    }
}

// Appends the entries in their order and then empties the source; no check is made for an entry
// already in the target.
void MoveAllItems(QListWidget *list, QListWidget *target)
{
    target->addItems(Entries(list));
    list->clear();
}

// Auto-default is off, so the button never becomes the dialog's default button when it takes the
// focus.
QPushButton *BoldButton(const char *objectName, const char *caption, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setAutoDefault(false);
    button->setFixedWidth(40);
    return button;
}

} // namespace

// m_tree may be null; Save and Delete test it before each use.
TFormComputerGroupsSettings::TFormComputerGroupsSettings(ComputerTreeHooks *tree, QWidget *parent)
    : TModelessDialog("FormComputerGroupsSettings", kCaption, parent), m_tree(tree)
{
    CreateControls();
    FitClientArea(QSize(492, 539));
    CentreOnScreen(this);
}

void TFormComputerGroupsSettings::CreateControls()
{
    auto *dialogLayout = new QVBoxLayout(this);
    QVBoxLayout *layout = AddScrollingBody(dialogLayout);

    auto *fields = new QGridLayout;
    fields->addWidget(PlainLabel(QStringLiteral("Group Name"), this, QStringLiteral("TntEditComputerGroupNameLabel")),
                      0, 0);
    fields->addWidget(RequiredMark(this, QStringLiteral("TntEditComputerGroupNameMark")), 0, 1);
    TntEditComputerGroupName = new QLineEdit(this);
    TntEditComputerGroupName->setObjectName(QStringLiteral("TntEditComputerGroupName"));
    // No longer than the column: a cut name would no longer find its own group.
    LimitToColumn(TntEditComputerGroupName, QStringLiteral("computer_group"), QStringLiteral("_name"));
    fields->addWidget(TntEditComputerGroupName, 0, 2);
    fields->addWidget(PlainLabel(QStringLiteral("Details"), this, QStringLiteral("TntEditComputerGroupDetailsLabel")),
                      1, 0);
    TntEditComputerGroupDetails = new QLineEdit(this);
    TntEditComputerGroupDetails->setObjectName(QStringLiteral("TntEditComputerGroupDetails"));
    TntEditComputerGroupDetails->setMaxLength(kDetailsMaxLength);
    fields->addWidget(TntEditComputerGroupDetails, 1, 2);
    fields->addWidget(PlainLabel(QStringLiteral("Status"), this, QStringLiteral("TntCheckBoxComputerGroupStatusLabel")),
                      2, 0);
    TntCheckBoxComputerGroupStatus = new QCheckBox(
        QStringLiteral("If inactive it, all computers belonging to this group will be inactive as well."), this);
    TntCheckBoxComputerGroupStatus->setObjectName(QStringLiteral("TntCheckBoxComputerGroupStatus"));
    // A new group starts out active; ResetForm checks the box again for the same reason.
    TntCheckBoxComputerGroupStatus->setChecked(true);
    fields->addWidget(TntCheckBoxComputerGroupStatus, 2, 2);
    fields->setColumnStretch(2, 1);
    layout->addLayout(fields);

    auto *lists = new QGridLayout;
    lists->addWidget(
        PlainLabel(QStringLiteral("Available computers"), this, QStringLiteral("TntListBoxAvailableLabel")), 0, 0);
    lists->addWidget(
        PlainLabel(QStringLiteral("Selected computers"), this, QStringLiteral("TntListBoxSelectedLabel")), 0, 2);
    TntListBoxAvailable = new QListWidget(this);
    TntListBoxAvailable->setObjectName(QStringLiteral("TntListBoxAvailable"));
    TntListBoxAvailable->setToolTip(QStringLiteral("Double click on any computer moving to selected computer..."));
    TntListBoxSelected = new QListWidget(this);
    TntListBoxSelected->setObjectName(QStringLiteral("TntListBoxSelected"));
    TntListBoxSelected->setToolTip(QStringLiteral("Double click on any computer to remove in selected computer..."));
    for (QListWidget *list : {TntListBoxAvailable, TntListBoxSelected}) {
        // Single selection means the ">" and "<" buttons each move at most one entry per click.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(190, 170);
    }
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    TntButtonOneGotoSelected = BoldButton("TntButtonOneGotoSelected", ">", this);
    TntButtonAllGotoSelected = BoldButton("TntButtonAllGotoSelected", ">>", this);
    TntButtonAllGotoAvailable = BoldButton("TntButtonAllGotoAvailable", "<<", this);
    TntButtonOneGotoAvailable = BoldButton("TntButtonOneGotoAvailable", "<", this);
    for (QPushButton *button :
         {TntButtonOneGotoSelected, TntButtonAllGotoSelected, TntButtonAllGotoAvailable, TntButtonOneGotoAvailable})
        moves->addWidget(button);
    moves->addStretch();
    // The Selected list starts empty, so nothing can go back yet; UpdateMoveButtons keeps all four
    // buttons in step after each move.
    TntButtonAllGotoAvailable->setEnabled(false);
    TntButtonOneGotoAvailable->setEnabled(false);
    lists->addWidget(TntListBoxAvailable, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(TntListBoxSelected, 1, 2);
    layout->addLayout(lists);

    // The Save caption also stores the mode, and TntButtonSaveClick compares it with
    // SaveNewCaption. Delete stays disabled until SetEditMode switches to update mode.
    TntButtonSave = NewButton("TntButtonSave", SaveNewCaption, nullptr);
    TntButtonDelete = NewButton("TntButtonDelete", "Delete", nullptr);
    TntButtonDelete->setEnabled(false);
    TntButtonClear = NewButton("TntButtonClear", "Clear", nullptr);
    TntButtonCancel = NewButton("TntButtonCancel", "Cancel", nullptr);
    AddButtonPanel(layout, {TntButtonSave, TntButtonDelete, TntButtonClear, TntButtonCancel}, {});

    auto *groupBox = new QGroupBox(QStringLiteral("Computer Group lists"), this);
    groupBox->setObjectName(QStringLiteral("GroupBoxComputerGroupLists"));
    auto *groupLayout = new QVBoxLayout(groupBox);
    TntListViewComputerGroups = new QTreeWidget(groupBox);
    TntListViewComputerGroups->setObjectName(QStringLiteral("TntListViewComputerGroups"));
    TntListViewComputerGroups->setToolTip(QStringLiteral("Select and double click to update this computer group..."));
    TntListViewComputerGroups->setHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Group Name"), QStringLiteral("Details"), QStringLiteral("Status")});
    PrepareReportList(TntListViewComputerGroups);
    // The ID column is hidden but still filled; the double-click handler reads the group's id from
    // it.
    TntListViewComputerGroups->setColumnHidden(GroupColumnId, true);
    TntListViewComputerGroups->setColumnWidth(GroupColumnName, 150);
    TntListViewComputerGroups->setColumnWidth(GroupColumnDetails, 200);
    TntListViewComputerGroups->setColumnWidth(GroupColumnStatus, 80);
    TntListViewComputerGroups->setMinimumHeight(150);
    groupLayout->addWidget(TntListViewComputerGroups);
    layout->addWidget(groupBox);

    AddStatusBar(dialogLayout);

    connect(TntListViewComputerGroups, &QTreeWidget::itemDoubleClicked, this,
            &TFormComputerGroupsSettings::TntListViewComputerGroupsDblClick);
    connect(TntButtonOneGotoSelected, &QPushButton::clicked, this,
            &TFormComputerGroupsSettings::TntButtonOneGotoSelectedClick);
    // Double-clicking an available entry runs the same handler as ">", moving the selected entry.
    connect(TntListBoxAvailable, &QListWidget::itemDoubleClicked, this,
            &TFormComputerGroupsSettings::TntButtonOneGotoSelectedClick);
    connect(TntButtonOneGotoAvailable, &QPushButton::clicked, this,
            &TFormComputerGroupsSettings::TntButtonOneGotoAvailableClick);
    // Double-clicking a selected entry runs the same handler as "<".
    connect(TntListBoxSelected, &QListWidget::itemDoubleClicked, this,
            &TFormComputerGroupsSettings::TntButtonOneGotoAvailableClick);
    connect(TntButtonAllGotoSelected, &QPushButton::clicked, this,
            &TFormComputerGroupsSettings::TntButtonAllGotoSelectedClick);
    connect(TntButtonAllGotoAvailable, &QPushButton::clicked, this,
            &TFormComputerGroupsSettings::TntButtonAllGotoAvailableClick);
    connect(TntButtonSave, &QPushButton::clicked, this, &TFormComputerGroupsSettings::TntButtonSaveClick);
    connect(TntButtonDelete, &QPushButton::clicked, this, &TFormComputerGroupsSettings::TntButtonDeleteClick);
    connect(TntButtonClear, &QPushButton::clicked, this, &TFormComputerGroupsSettings::TntButtonClearClick);
    connect(TntButtonCancel, &QPushButton::clicked, this, &TFormComputerGroupsSettings::TntButtonCancelClick);
}

void TFormComputerGroupsSettings::FormShow()
{
    // Resetting comes first, so FGroupId is 0 and the lists are refilled before the mode and group
    // list are set.
    ResetForm();
    SetEditMode(QString::fromLatin1(kModeNew));
    LoadComputerGroups();
}

void TFormComputerGroupsSettings::enableApplyButton()
{
    // No control of this dialog waits for the focus.
}

void TFormComputerGroupsSettings::SetStatus(const QString &text)
{
    SetStatusText(text);
    setStatus(text);
}

void TFormComputerGroupsSettings::ResetForm()
{
    // 0 means no group is loaded.
    FGroupId = 0;
    TntEditComputerGroupName->clear();
    TntEditComputerGroupDetails->clear();
    TntCheckBoxComputerGroupStatus->setChecked(true);
    TntListBoxAvailable->clear();
    TntListBoxSelected->clear();
    try {
        // The Available list gets every known computer address; if the query throws, both lists
        // stay empty and the failure is reported, but the text fields are still cleared.
        TntListBoxAvailable->addItems(AllComputerAddresses(MainDbConnection()));
    } catch (const std::exception &e) {
        ReportFailure(ERR91504, e);
    }
    TntEditComputerGroupName->setFocus();
}

void TFormComputerGroupsSettings::SetEditMode(const QString &mode)
{
    const bool isNew = mode == QLatin1String(kModeNew);
    TntButtonDelete->setEnabled(!isNew);
    TntButtonSave->setText(QString::fromLatin1(isNew ? SaveNewCaption : SaveUpdateCaption));
}

void TFormComputerGroupsSettings::LoadComputerGroups()
{
    // Clearing first keeps a reload from doubling the rows.
    TntListViewComputerGroups->clear();
    try {
        for (const GroupListRow &group : LoadGroupListRows(MainDbConnection())) {
            auto *item = new QTreeWidgetItem;
            item->setText(GroupColumnId, QString::number(group.id));
            item->setText(GroupColumnName, group.name);
            item->setText(GroupColumnDetails, group.details);
            // Any nonzero status shows as active; the double-click handler maps the text back,
            // treating anything other than StatusInactive as active.
            item->setText(GroupColumnStatus,
                          QString::fromLatin1(group.status != 0 ? StatusActive : StatusInactive));
            // Each row goes on top: the list shows the groups in the reverse of the query's order.
            TntListViewComputerGroups->insertTopLevelItem(0, item);
        }
    } catch (const std::exception &e) {
        ReportFailure(ERR91505, e);
    }
}

void TFormComputerGroupsSettings::UpdateMoveButtons()
{
    // Each pair follows its source list. For example, after ">>" the Available list is empty, so
    // ">" and ">>" turn off while "<<" and "<" turn on.
    const bool available = TntListBoxAvailable->count() > 0;
    const bool selected = TntListBoxSelected->count() > 0;
    TntButtonOneGotoSelected->setEnabled(available);
    TntButtonAllGotoSelected->setEnabled(available);
    TntButtonAllGotoAvailable->setEnabled(selected);
    TntButtonOneGotoAvailable->setEnabled(selected);
}

void TFormComputerGroupsSettings::TntButtonOneGotoSelectedClick()
{
    MoveSelectedItems(TntListBoxAvailable, TntListBoxSelected);
    UpdateMoveButtons();
}

void TFormComputerGroupsSettings::TntButtonOneGotoAvailableClick()
{
    MoveSelectedItems(TntListBoxSelected, TntListBoxAvailable);
    UpdateMoveButtons();
}

void TFormComputerGroupsSettings::TntButtonAllGotoSelectedClick()
{
    MoveAllItems(TntListBoxAvailable, TntListBoxSelected);
    UpdateMoveButtons();
}

void TFormComputerGroupsSettings::TntButtonAllGotoAvailableClick()
{
    MoveAllItems(TntListBoxSelected, TntListBoxAvailable);
    UpdateMoveButtons();
}

void TFormComputerGroupsSettings::TntListViewComputerGroupsDblClick()
{
    const QList<QTreeWidgetItem *> selected = TntListViewComputerGroups->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem *row = selected.first();
    // The id comes from the hidden column; text that is not a number gives 0.
    FGroupId = row->text(GroupColumnId).toInt();
    TntEditComputerGroupName->setText(row->text(GroupColumnName));
    TntEditComputerGroupDetails->setText(row->text(GroupColumnDetails));
    // Only the exact StatusInactive text unchecks the box.
    TntCheckBoxComputerGroupStatus->setChecked(row->text(GroupColumnStatus) != QLatin1String(StatusInactive));
    TntListBoxSelected->clear();
    TntListBoxAvailable->clear();
    try {
        // If the member query throws, both lists stay empty; if only the second one throws,
        // Selected is filled and Available stays empty. In both cases the form still switches to
        // update mode below.
        TntListBoxSelected->addItems(GroupMemberAddresses(MainDbConnection(), FGroupId));
        TntListBoxAvailable->addItems(NonMemberAddresses(MainDbConnection(), FGroupId));
    } catch (const std::exception &e) {
        ReportFailure(ERR91501, e);
    }
    SetEditMode(QString::fromLatin1(kModeUpdate));
    SetStatus(QString::fromLatin1(MsgGroupCanUpdate));
}

bool TFormComputerGroupsSettings::ValidateInput()
{
    // Only emptiness is checked, so a name of spaces passes here.
    if (!TntEditComputerGroupName->text().isEmpty())
        return true;
    TntEditComputerGroupName->setFocus();
    ShowInformationBox(QString::fromLatin1(MsgGroupNameCompulsory));
    return false;
}

void TFormComputerGroupsSettings::TntButtonSaveClick()
{
    if (!ValidateInput())
        return;
    // The mode is read back from the Save caption set by SetEditMode.
    const bool isNew = TntButtonSave->text() == QLatin1String(SaveNewCaption);
    try {
        const QString name = TntEditComputerGroupName->text();
        // Uniqueness is checked only for a new group; in update mode the name is saved as typed.
        if (isNew
            && !IsValueUnique(MainDbConnection(), QStringLiteral("computer_group"), QStringLiteral("_name"), name)) {
            TntEditComputerGroupName->setFocus();
            ShowInformationBox(QString::fromLatin1(MsgGroupNameUnique));
            return;
        }
        ComputerGroupEdit group;
        // A new group is sent with id 0. SaveComputerGroup returns the stored id, which replaces
        // FGroupId, so a later Delete in update mode targets the saved group.
        group.id = isNew ? 0 : FGroupId;
        group.name = name;
        group.details = TntEditComputerGroupDetails->text();
        group.active = TntCheckBoxComputerGroupStatus->isChecked();
        // Members are every entry of the Selected list, in display order.
        group.members = Entries(TntListBoxSelected);
        FGroupId = SaveComputerGroup(MainDbConnection(), group);
    } catch (const std::exception &e) {
        ReportFailure(ERR91502, e);
        // On failure the tree and group list are left alone and the form keeps what was typed.
        return;
    }
    if (m_tree)
        m_tree->BuildComputerTree();
    LoadComputerGroups();
    // After a new save the form starts blank for the next group. An update leaves the group loaded
    // and stays in update mode.
    if (isNew) {
        ResetForm();
        SetEditMode(QString::fromLatin1(kModeNew));
        SetStatus(QString::fromLatin1(MsgGroupSaved));
    } else {
        SetStatus(QString::fromLatin1(MsgGroupUpdated));
    }
}

void TFormComputerGroupsSettings::TntButtonDeleteClick()
{
    try {
        // Uses FGroupId, which the double-click or a save has set; Delete is enabled only in
        // update mode.
        DeleteComputerGroup(MainDbConnection(), FGroupId);
    } catch (const std::exception &e) {
        ReportFailure(ERR91503, e);
        return;
    }
    if (m_tree)
        m_tree->BuildComputerTree();
    LoadComputerGroups();
    ResetForm();
    SetEditMode(QString::fromLatin1(kModeNew));
    SetStatus(QString::fromLatin1(MsgGroupDeleted));
}

void TFormComputerGroupsSettings::TntButtonClearClick()
{
    ResetForm();
    SetEditMode(QString::fromLatin1(kModeNew));
    SetStatus(QString::fromLatin1(MsgFieldsCleared));
}

void TFormComputerGroupsSettings::TntButtonCancelClick()
{
    // Cancel writes MsgOptionsCancelled to the status text and then closes the dialog.
    SetStatusText(QString::fromLatin1(MsgOptionsCancelled));
    close();
}

} // namespace qm
