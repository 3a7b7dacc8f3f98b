/*
 * Creates and reads the nodes of the computer tree and draws their captions. Each node keeps its
 * kind, and a computer node also its address, state and row id, in column-0 data roles, and every
 * lookup reads those roles. The finders use a ComputerTreeWidget's own index when the tree is one,
 * and otherwise walk every node in pre-order, so the first match is the topmost.
 * ComputerTreeDelegate colours each caption through NodeCaptionStyle and keeps one bold font it
 * makes again only when the base font changes.
 */
#include "ui/main/computertree.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/textutil.h"
#include "ui/main/computertreewidget.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace qm {

namespace {


// The all-computers node gets no image. Without an application object there is no style to ask, so
// no image is cached either.
QIcon StateImage(TreeNodeKind kind)
{
    if (kind == TreeNodeKind::AllComputers || !qApp)
        return QIcon();
    // One image of each kind, shared by all nodes: the style makes a new one on each request.
    static const QIcon group = qApp->style()->standardIcon(QStyle::SP_DirIcon);
    static const QIcon computer = qApp->style()->standardIcon(QStyle::SP_ComputerIcon);
    return kind == TreeNodeKind::Group ? group : computer;
}

// Depth-first: a node is appended before its children, so the list follows the rows from the top
// down.
void CollectNodes(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &nodes)
{
    nodes.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        CollectNodes(item->child(i), nodes);
}

// Whether the caption holds the word after its first character.
bool HoldsAfterFirst(const QString &caption, const char *word)
{
    return caption.indexOf(QLatin1String(word), 1) > 0;
}

// The caption, and the same text as the node's tool tip: the tree's panel is narrower than
// many captions.
void SetNodeCaption(QTreeWidgetItem *item, const QString &caption)
{
    item->setText(0, caption);
    item->setToolTip(0, caption);
}

} // namespace

QTreeWidgetItem *NewTreeNode(TreeNodeKind kind, const QString &caption)
{
    // The item has no parent or tree yet; the caller inserts it or deletes it.
    auto *item = new QTreeWidgetItem;
    SetNodeCaption(item, caption);
    item->setData(0, NodeKindRole, int(kind));
    item->setIcon(0, StateImage(kind));
    return item;
}

QTreeWidgetItem *NewComputerNode(const QString &address, const QString &state, int computerId)
{
    // The caption starts empty; SetComputerNodeState sets it and the address and state roles.
    QTreeWidgetItem *item = NewTreeNode(TreeNodeKind::Computer, QString());
    SetComputerNodeState(item, address, state);
    item->setData(0, NodeComputerIdRole, computerId);
    return item;
}

QTreeWidgetItem *FindComputerNodeById(const QTreeWidget *tree, int computerId)
{
    if (const auto *indexed = qobject_cast<const ComputerTreeWidget *>(tree))
        return indexed->ComputerNodeById(computerId);
    // Id 0 means the row is not known and never matches. The indexed lookup above also returns
    // nullptr for 0.
    if (computerId == 0)
        return nullptr;
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree))
        if (NodeKind(item) == TreeNodeKind::Computer && item->data(0, NodeComputerIdRole).toInt() == computerId)
            return item;
    return nullptr;
}

void SetComputerNodeState(QTreeWidgetItem *item, const QString &address, const QString &state)
{
    const QString caption = ComputerNodeCaption(address, state);
    SetNodeCaption(item, caption);
    item->setData(0, NodeAddressRole, FirstWord(caption));
    item->setData(0, NodeStateRole, TextInBrackets(caption));
}

QString NodeAddress(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeAddressRole).toString() : QString();
}

QString NodeState(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NodeStateRole).toString() : QString();
}

QString ComputerStatusState(int status)
{
    // Only the exact value ComputerStatusActive maps to the active state.
    return QString::fromLatin1(status == ComputerStatusActive ? StatusActive : StatusInactive);
}

TreeNodeKind NodeKind(const QTreeWidgetItem *item)
{
    if (!item)
        return TreeNodeKind::AllComputers;
    // A node without the role reads 0. That, or any value other than Group or Computer, falls back
    // to AllComputers.
    const int kind = item->data(0, NodeKindRole).toInt();
    return kind == int(TreeNodeKind::Group) || kind == int(TreeNodeKind::Computer) ? TreeNodeKind(kind)
                                                                                    : TreeNodeKind::AllComputers;
}

QString ComputerStatusCaption(const QString &address, int status)
{
    return ComputerNodeCaption(address, ComputerStatusState(status));
}

QList<QTreeWidgetItem *> TreeNodesInOrder(const QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    if (!tree)
        return nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        CollectNodes(tree->topLevelItem(i), nodes);
    return nodes;
}

QTreeWidgetItem *FindComputerNode(const QTreeWidget *tree, const QString &address)
{
    if (const auto *indexed = qobject_cast<const ComputerTreeWidget *>(tree))
        return indexed->ComputerNode(address);
    // The stored address is a caption's first word, so it has no surrounding blanks to match
    // against.
    const QString wanted = TrimBlanks(address);
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree)) {
        if (NodeKind(item) == TreeNodeKind::Computer && NodeAddress(item) == wanted)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem *FindGroupNode(const QTreeWidget *tree, const QString &groupName)
{
    const QString wanted = TrimBlanks(groupName);
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree)) {
        // Both sides are trimmed and the whole caption is compared, so a group matches only by its
        // full name.
        if (NodeKind(item) == TreeNodeKind::Group && TrimBlanks(item->text(0)) == wanted)
            return item;
    }
    return nullptr;
}

// The checks run in this order, so a caption holding both "Fail" and "Inactive" is drawn red and
// bold. Only "Fail" makes it bold.
CaptionStyle NodeCaptionStyle(const QString &caption)
{
    // Colours of the blue-green-red bytes $000000FF, $0000BFBF and $00008000.
    if (HoldsAfterFirst(caption, StatusFail))
        return {QColor(0xFF, 0x00, 0x00), true};
    if (HoldsAfterFirst(caption, StatusInactive))
        return {QColor(0xBF, 0xBF, 0x00), false};
    if (HoldsAfterFirst(caption, StatusProcessing))
        return {QColor(0x00, 0x80, 0x00), false};
    return {};
}

QSize ComputerTreeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A copy, so the caller's option is not changed by the measuring.
    QStyleOptionViewItem measured = option;
    initStyleOption(&measured, index);
    if (measured.icon.isNull()) {
        // Measured with the place of a state image.
        measured.features |= QStyleOptionViewItem::HasDecoration;
        measured.decorationSize = option.decorationSize;
    }
    const QWidget *widget = option.widget;
    // The view's own style when there is a view, otherwise the application's.
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &measured, QSize(), widget);
}

void ComputerTreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills in the text, font and icon from the item first; the lines below only
    // override them.
    QStyledItemDelegate::initStyleOption(option, index);
    const CaptionStyle style = NodeCaptionStyle(option->text);
    // Setting both roles keeps a selected row in its status colour.
    if (style.color.isValid()) {
        option->palette.setColor(QPalette::Text, style.color);
        option->palette.setColor(QPalette::HighlightedText, style.color);
    }
    if (style.bold) {
        // One bold font kept for the base font: a font made bold anew for each node would be
        // matched again for each node it measures and draws.
        if (!(option->font == m_plainFont)) {
            // The fonts are mutable because initStyleOption is const.
            m_plainFont = option->font;
            m_boldFont = option->font;
            m_boldFont.setBold(true);
        }
        option->font = m_boldFont;
    } else {
        // Every other caption is forced to plain weight, whatever font the item carried.
        option->font.setBold(false);
    }
}

} // namespace qm
