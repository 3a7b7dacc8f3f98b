#pragma once

// The all-computer general view: one row per computer node of the main tree with the
// computer's name, address, operating system, serial number and registered user, and one
// column per shown hardware category. The rows are read on a worker (viewloader.h) and shown
// when they arrive; a failure shows and logs "ERR90076 : " and the message. The list sorts and
// shades its rows and exports them through its pop-up menu.

#include "ui/views/allcomputerframe.h"
#include "ui/views/inventoryview.h"

#include <QStringList>
#include <functional>

namespace qm {

inline constexpr char ERR90076[] = "ERR90076 : ";

class TFrameAllGeneralInformation : public AllComputerListFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameAllGeneralInformation(QWidget *parent = nullptr);

    // The texts of the main tree's nodes in tree order, "ALL PC" first, read when a load starts.
    // Without a source, the tree of the window the frame sits in (the tree widget named
    // "TntTreeView"), read node by node in tree order.
    void setTreeSource(std::function<QStringList()> source) { m_treeSource = std::move(source); }

    // Rebuilds the columns at once (the Show flags as they are now) and the rows when the
    // worker has read them.
    void LoadAllGeneral();

    QWidget *Widget() override { return this; }
    void LoadAll() override { LoadAllGeneral(); }
    void LoadComputer(const QString &) override {}
    void WhenLoaded(std::function<void()> done) override { whenLoaded(std::move(done)); }

    // The direction flags shared by every list of this frame class.
    static SortFlagTable &SortFlags();

private:
    std::function<QStringList()> m_treeSource;
};

// The texts of the nodes of the main tree ("TntTreeView") of the widget's window, every node
// before its children; empty when the window has no such tree.
QStringList WindowTreeTexts(const QWidget *widget);

} // namespace qm
