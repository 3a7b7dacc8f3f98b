/*
 * Loads the all-computer general list. The columns are rebuilt at once from the current show
 * flags; then a worker reads one row per main-tree node, and the main thread shows the rows or
 * reports ERR90076.
 */
#include "ui/views/frameallgeneral.h"

#include "core/store/allgeneralstore.h"
#include "ui/views/viewfailure.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace qm {

QStringList WindowTreeTexts(const QWidget *widget)
{
    QStringList texts;
    const auto *tree = widget->window()->findChild<const QTreeWidget *>(QStringLiteral("TntTreeView"));
    if (!tree)
        return texts;
    // The iterator visits every node before its children and needs a non-const tree, hence the
    // cast; only column 0 is read.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

SortFlagTable &TFrameAllGeneralInformation::SortFlags()
{
    // There is one table for every instance, so all lists of this class share their sort
    // directions.
    static SortFlagTable flags;
    return flags;
}

TFrameAllGeneralInformation::TFrameAllGeneralInformation(QWidget *parent)
    : AllComputerListFrame("FrameAllGeneralInformation", "ListViewAllGeneral", &SortFlags(), parent)
{
}

void TFrameAllGeneralInformation::LoadAllGeneral()
{
    // The flags and node texts are read here on the main thread; the worker gets only copies.
    const CategoryShowFlags show = CurrentCategoryShowFlags();
    const QStringList nodes = m_treeSource ? m_treeSource() : WindowTreeTexts(this);
    list()->setColumns(AllComputerColumns(AllGeneralCaptions(show)));
    const int serial = beginLoad();
    auto rows = std::make_shared<ListRows>();
    RunViewLoad(
        this, [rows, nodes, show](DbConnection &db) { *rows = LoadAllGeneralRows(db, nodes, show); },
        [this, rows, serial](const QString &failure) {
            // When finishLoad turns the serial down, nothing is shown and loaded is not emitted.
            if (!finishLoad(serial))
                return;
            if (failure.isEmpty())
                list()->setRows(std::move(*rows));
            else
                ShowAndLogError(QString::fromLatin1(ERR90076) + failure, this);
            emit loaded();
        });
}

} // namespace qm
