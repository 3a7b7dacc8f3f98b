// The computer tree of the main window and the actions of its pop-up menu.

#include "ui/main/formmenu.h"

#include "ui/dialogs/formupdatepcinformation.h"

#include "core/store/computersql.h"
#include "core/store/computerstore.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/db/dberror.h"
#include "core/texthelpers.h"
#include "ui/common/windowhelpers.h"
#include "platform/textutil.h"
#include "ui/main/computertree.h"
#include "ui/main/computertreewidget.h"
#include "ui/common/formmenusupport.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/inventoryview.h"

#include <QAction>
#include <QProgressBar>
#include <QTreeWidget>

namespace qm {

namespace {

// Table and column used to turn a tree node's address into the computer's database id.
const QString kComputerTable = QStringLiteral("computer");
const QString kAddressField = QStringLiteral("_ip");

} // namespace

// Returns the first selected item, or null when nothing is selected. Every caller below takes null
// to mean there is nothing to act on.
QTreeWidgetItem *TFormMenu::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = TntTreeView->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Returns the selected node only when it is a computer node, its address is not AllComputersWord,
// and the database gives a non-zero id for that address. The out-parameters are written only in
// that case, and either may be null. A group node, for example, returns null and leaves *address
// untouched.
QTreeWidgetItem *TFormMenu::SelectedComputer(QString *address, int *computerId) const
{
    QTreeWidgetItem *item = SelectedNode();
    if (!item || NodeKind(item) != TreeNodeKind::Computer)
        return nullptr;
    const QString nodeAddress = NodeAddress(item);
    if (nodeAddress == QLatin1String(AllComputersWord))
        return nullptr;
    // The id stays 0 when the look-up throws, so a lost connection ends in the same null result as
    // an unknown address.
    int id = 0;
    try {
        id = FindIdByField(MainDbConnection(), kComputerTable, kAddressField, nodeAddress);
    } catch (const std::exception &) {
        // Without the connection no computer is found, as with any failing look-up.
    }
    if (id == 0)
        return nullptr;
    if (address)
        *address = nodeAddress;
    if (computerId)
        *computerId = id;
    return item;
}

// Makes one computer node for each row, turning the row's status into a state caption. A null
// parent puts the nodes at the top level.
void TFormMenu::AddComputerRows(const QList<ComputerRow> &rows, QTreeWidgetItem *parent)
{
    for (const ComputerRow &row : rows) {
        QTreeWidgetItem *node = NewComputerNode(row.address, ComputerStatusState(row.status), row.id);
        if (parent)
            parent->addChild(node);
        else
            TntTreeView->addTopLevelItem(node);
    }
}

// Rebuilds the tree from scratch in this order: the "all computers" node, then each active group
// with its computers, then the computers of group id 0 at the top level.
void TFormMenu::BuildComputerTree()
{
    TntTreeView->clear();
    TntTreeView->addTopLevelItem(NewTreeNode(TreeNodeKind::AllComputers, QString::fromLatin1(AllComputersCaption)));
    try {
        DbConnection &connection = MainDbConnection();
        for (const ComputerGroupRow &group : LoadActiveGroups(connection)) {
            QTreeWidgetItem *groupNode = NewTreeNode(TreeNodeKind::Group, group.name);
            TntTreeView->addTopLevelItem(groupNode);
            // A failure while loading one group's computers is only logged. That group's node
            // stays empty and the remaining groups still load.
            try {
                AddComputerRows(LoadComputersOfGroup(connection, group.id), groupNode);
            } catch (const std::exception &e) {
                LogFailure(ERR90003_1, e);
            }
        }
        AddComputerRows(LoadComputersOfGroup(connection, 0), nullptr);
    } catch (const std::exception &e) {
        ReportFailure(ERR90003, e);
    }
    // Runs after a failure too, so a partly built tree is still shown expanded.
    TntTreeView->expandAll();
}

// A group name that is blank after TrimBlanks places the node at the top level. Otherwise the node
// goes under the group node with that name, if the tree has one.
void TFormMenu::AddComputerNode(int computerId, const QString &address, const QString &groupName, int status)
{
    try {
        const QString state = ComputerStatusState(status);
        if (TrimBlanks(groupName).isEmpty()) {
            TntTreeView->addTopLevelItem(NewComputerNode(address, state, computerId));
        } else if (QTreeWidgetItem *group = FindGroupNode(TntTreeView, groupName)) {
            group->addChild(NewComputerNode(address, state, computerId));
        }
        // No node of that group (inactive, or no group of that name): nothing is added.
    } catch (const std::exception &e) {
        ReportFailure(ERR90004, e);
    }
}

// Looks the node up by id, so the old address is not needed. Deleting it and adding it again moves
// the node when its group changes. Deleting a null result is a no-op, so an id with no node just
// gets a new node. If the look-up throws, nothing is added.
void TFormMenu::UpdateComputerNode(int computerId, const QString &oldAddress, const QString &newAddress,
                                   const QString &groupName, int status)
{
    Q_UNUSED(oldAddress);
    try {
        delete TntTreeView->ComputerNodeById(computerId);
    } catch (const std::exception &e) {
        ReportFailure(ERR90005, e);
        return;
    }
    AddComputerNode(computerId, newAddress, groupName, status);
}

// Keeps Selection in step with what is shown: the "all" caption for the "all" node, the computer's
// address for a computer node.
void TFormMenu::TntTreeViewDblClick()
{
    QTreeWidgetItem *item = SelectedNode();
    if (!item)
        return;
    if (NodeKind(item) == TreeNodeKind::AllComputers) {
        Selection = QString::fromLatin1(AllComputersCaption);
        ShowSelection(Selection);
        return;
    }
    QString address;
    if (SelectedComputer(&address)) {
        Selection = address;
        ShowSelection(Selection);
    }
    // A group node: nothing.
}

// The per-computer actions are enabled only for a computer node that is not Processing or Retry
// and still has a database row. Any exception disables them all.
void TFormMenu::TntPopupMenuLeftPopup()
{
    bool enable = false;
    try {
        const QTreeWidgetItem *item = SelectedNode();
        if (item && NodeKind(item) == TreeNodeKind::Computer) {
            const QString state = NodeState(item);
            enable = state != QLatin1String(StatusProcessing) && state != QLatin1String(StatusRetry)
                     && SelectedComputer() != nullptr;
        }
    } catch (...) {
        enable = false;
    }
    // "Find PC(s)" needs no selection and stays as it is.
    for (QAction *item : {UpdatePC, RemovePC, PCInformation, RetrievePCInfo, ActivatePC, InactivatePC})
        item->setEnabled(enable);
}

void TFormMenu::FindAddPCClick()
{
    ActionFindAddPCExecute();
}

// The dialog is created once and reused. It is shown and raised before LoadPCInformation fills it.
void TFormMenu::UpdatePCClick()
{
    try {
        QString address;
        if (!SelectedComputer(&address))
            return;
        if (!FormUpdatePCInformation)
            FormUpdatePCInformation = new TFormUpdatePCInformation(this, this);
        FormUpdatePCInformation->show();
        FormUpdatePCInformation->raise();
        FormUpdatePCInformation->activateWindow();
        FormUpdatePCInformation->LoadPCInformation(address);
    } catch (...) {
        // Failures are ignored.
    }
}

void TFormMenu::PCInformationClick()
{
    // Nothing for "ALL PC", a group node or an address no computer has.
    QString address;
    if (SelectedComputer(&address))
        OpenPCInformationWindow(address);
}

// After confirmation, removes the scan data stored under the flags 1 and 0, then the computer row
// itself. The node is deleted only after all the database steps succeed.
void TFormMenu::RemovePCClick()
{
    QString address;
    QTreeWidgetItem *item = SelectedComputer(&address);
    if (!item)
        return;
    if (!AskYesNo(FormatMessage(MsgConfirmDeletePC, address)))
        return;
    try {
        ProgressBar->show();
        UpdateProgress(10);
        SetStatusText(FormatMessage(MsgRemovingPC, address));
        UpdateProgress(20);
        DbConnection &connection = MainDbConnection();
        // The id is looked up again by address rather than taken from SelectedComputer.
        const int computerId = GetIdByField(connection, kComputerTable, kAddressField, address);
        DeleteComputerScanData(connection, computerId, 1);
        UpdateProgress(30);
        DeleteComputerScanData(connection, computerId, 0);
        UpdateProgress(40);
        DeleteComputer(connection, computerId);
        UpdateProgress(50);
        // While scans are still under way, the refresh after the last one rebuilds the counts.
        if (AllScansFinished()) {
            View(InventoryViewSlot::AllSoftware)->RebuildSoftwareInventory();
            UpdateProgress(60);
        }
        // Deleting the item also removes it from the tree widget.
        delete item;
        UpdateProgress(70);
        // The view is rebuilt only when it showed every computer or the one just removed, and it
        // falls back to "all computers".
        if (Selection == QLatin1String(AllComputersCaption) || Selection == address) {
            Selection = QString::fromLatin1(AllComputersCaption);
            ShowSelection(Selection);
        }
        UpdateProgress(90);
        ProgressBar->hide();
        SetStatusText(FormatMessage(MsgRemovedPC, address));
    } catch (const std::exception &e) {
        ReportFailure(ERR90014, e);
    }
}

void TFormMenu::RetrievePCInfoClick()
{
    QString address;
    QTreeWidgetItem *item = SelectedComputer(&address);
    if (!item)
        return;
    try {
        // A missing row is thrown as a DbError so it gets reported through ERR90002_1, the same as
        // any other database failure.
        const std::optional<ComputerRow> row = FindComputerByAddress(MainDbConnection(), address);
        if (!row)
            throw DbError(QStringLiteral("No current row"));
        // A "local" row is scanned here with its own stored values, as a remote WMI scan.
        const bool busy = QueueComputerScan(*row, false);
        // The node shows Processing when the scan was queued and Fail when it was not.
        SetComputerNodeState(item, address, QString::fromLatin1(busy ? StatusProcessing : StatusFail));
    } catch (const std::exception &e) {
        ReportFailure(ERR90002_1, e);
    }
}

// The caption changes only when a computer is selected and SetComputerStatus reports that the
// status was stored.
void TFormMenu::SetSelectedComputerStatus(int status)
{
    try {
        QString address;
        int computerId = 0;
        QTreeWidgetItem *item = SelectedComputer(&address, &computerId);
        // The caption changes only when the new status was stored.
        if (item && SetComputerStatus(MainDbConnection(), computerId, status))
            SetComputerNodeState(item, address, ComputerStatusState(status));
    } catch (...) {
        // Failures are ignored.
    }
}

void TFormMenu::ActivatePCClick()
{
    SetSelectedComputerStatus(ComputerStatusActive);
}

void TFormMenu::InactivatePCClick()
{
    SetSelectedComputerStatus(ComputerStatusInactive);
}

} // namespace qm
