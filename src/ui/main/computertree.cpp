#include "ui/main/computertree.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/textutil.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace qm {

namespace {

constexpr int NodeKindRole = Qt::UserRole;

QIcon StateImage(TreeNodeKind kind)
{
    if (kind == TreeNodeKind::AllComputers || !qApp)
        return QIcon();
    return qApp->style()->standardIcon(kind == TreeNodeKind::Group ? QStyle::SP_DirIcon : QStyle::SP_ComputerIcon);
}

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

} // namespace

QTreeWidgetItem *NewTreeNode(TreeNodeKind kind, const QString &caption)
{
    auto *item = new QTreeWidgetItem(QStringList(caption));
    item->setData(0, NodeKindRole, int(kind));
    item->setIcon(0, StateImage(kind));
    return item;
}

TreeNodeKind NodeKind(const QTreeWidgetItem *item)
{
    if (!item)
        return TreeNodeKind::AllComputers;
    const int kind = item->data(0, NodeKindRole).toInt();
    return kind == int(TreeNodeKind::Group) || kind == int(TreeNodeKind::Computer) ? TreeNodeKind(kind)
                                                                                    : TreeNodeKind::AllComputers;
}

QString ComputerStatusCaption(const QString &address, int status)
{
    return ComputerNodeCaption(address, QString::fromLatin1(status == ComputerStatusActive ? StatusActive : StatusInactive));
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
    const QString wanted = TrimBlanks(address);
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree)) {
        if (NodeKind(item) == TreeNodeKind::Computer && FirstWord(item->text(0)) == wanted)
            return item;
    }
    return nullptr;
}

QTreeWidgetItem *FindGroupNode(const QTreeWidget *tree, const QString &groupName)
{
    const QString wanted = TrimBlanks(groupName);
    for (QTreeWidgetItem *item : TreeNodesInOrder(tree)) {
        if (NodeKind(item) == TreeNodeKind::Group && TrimBlanks(item->text(0)) == wanted)
            return item;
    }
    return nullptr;
}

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

void ComputerTreeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const CaptionStyle style = NodeCaptionStyle(option->text);
    if (style.color.isValid()) {
        option->palette.setColor(QPalette::Text, style.color);
        option->palette.setColor(QPalette::HighlightedText, style.color);
    }
    option->font.setBold(style.bold);
}

} // namespace qm
