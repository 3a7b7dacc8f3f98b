#pragma once

// The computer tree of the main window: its three kinds of node, how a node's caption is
// coloured, the ordering of addresses in the tree's queries, and finding nodes by address or
// group name. A node keeps its kind in its data, so that only computer nodes are ever taken
// for computers (a group whose name begins with an address is still a group).

#include <QColor>
#include <QFont>
#include <QList>
#include <QStyledItemDelegate>

class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

enum class TreeNodeKind { AllComputers = 1, Group = 2, Computer = 3 };

// The caption of the node for all computers.
inline constexpr char AllComputersCaption[] = "ALL PC";
// The first word of that caption, which the double click tests.
inline constexpr char AllComputersWord[] = "ALL";

// What a node keeps besides its caption, in item data roles of column 0: its kind, and for a
// computer node its address and its state ("Active", "Processing", "Fail", ...). The caption
// shows them ("10.0.0.5 [Active]"); nothing reads them back out of the caption.
inline constexpr int NodeKindRole = Qt::UserRole;
inline constexpr int NodeAddressRole = Qt::UserRole + 1;
inline constexpr int NodeStateRole = Qt::UserRole + 2;
// A computer node's row id (__id of table computer; 0 when not known).
inline constexpr int NodeComputerIdRole = Qt::UserRole + 3;

// A new node of a kind with its caption and its state image (computers 1, groups 2). Every
// node's tool tip is its whole caption.
QTreeWidgetItem *NewTreeNode(TreeNodeKind kind, const QString &caption);
// A new computer node of an address in a state, for the computer row with that id.
QTreeWidgetItem *NewComputerNode(const QString &address, const QString &state, int computerId = 0);
// Sets a computer node's address and state, and its caption from them.
void SetComputerNodeState(QTreeWidgetItem *item, const QString &address, const QString &state);
// The kind of a node (AllComputers for a node without one).
TreeNodeKind NodeKind(const QTreeWidgetItem *item);
// A computer node's address (the first word of the address as set) and state; empty for
// other nodes.
QString NodeAddress(const QTreeWidgetItem *item);
QString NodeState(const QTreeWidgetItem *item);

// The state of a computer status: "Active" for ComputerStatusActive, "Inactive" for any other.
QString ComputerStatusState(int status);

// The caption of a computer node with the state of a computer status: "Active" for
// ComputerStatusActive, "Inactive" for any other value.
QString ComputerStatusCaption(const QString &address, int status);

// Every node of the tree in item order (each node before its children).
QList<QTreeWidgetItem *> TreeNodesInOrder(const QTreeWidget *tree);
// The first computer node whose caption's first word is the address with its surrounding
// blanks removed; nullptr when there is none. Through the index of a ComputerTreeWidget
// (computertreewidget.h), else by a walk.
QTreeWidgetItem *FindComputerNode(const QTreeWidget *tree, const QString &address);
// The first computer node of the computer row with that id (nonzero); nullptr when there is none.
QTreeWidgetItem *FindComputerNodeById(const QTreeWidget *tree, int computerId);
// The first group node whose caption, trimmed, equals the trimmed group name.
QTreeWidgetItem *FindGroupNode(const QTreeWidget *tree, const QString &groupName);

// How a caption is drawn: a caption holding "Fail" after its first character red and bold,
// else "Inactive" dark yellow, else "Processing" green; otherwise the tree's own colours
// (an invalid colour).
struct CaptionStyle
{
    QColor color;
    bool bold = false;
};
CaptionStyle NodeCaptionStyle(const QString &caption);

// Draws each node of the tree in the style of its caption. Every node is as high as one with a
// state image, "ALL PC" too: the tree gives all its rows the height of the first.
class ComputerTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    mutable QFont m_plainFont;
    mutable QFont m_boldFont;
};

} // namespace qm
