#pragma once

// What the three all-computer frames share: one sortable, shaded list filling the frame below
// whatever the frame puts above it, with the hint about the double click, the four export items
// in its pop-up menu, the double click reported with the row's address, and the state of the
// frame's loads (only the newest load's result is shown; `loaded` once it is).

#include "ui/views/inventorylistview.h"
#include "ui/views/listsort.h"
#include "ui/common/viewloader.h"

#include <QFrame>
#include <QStringList>
#include <functional>

class QVBoxLayout;

namespace qm {

// The columns of an all-computer list from its captions: "Key" one pixel wide, the others 100.
QList<ListColumn> AllComputerColumns(const QStringList &captions);

class AllComputerListFrame : public QFrame
{
    Q_OBJECT
public:
    InventoryListView *list() const { return m_list; }
    bool isLoading() const { return m_loading; }

signals:
    // A load has ended (with its rows, or with its failure reported).
    void loaded();
    // A double click on a row: the row's "IP" text.
    void computerActivated(const QString &address);

protected:
    AllComputerListFrame(const char *frameName, const char *listName, SortFlagTable *flags, QWidget *parent);

    // The frame's layout: widgets added before the list go above it.
    QVBoxLayout *frameLayout() const { return m_layout; }
    // Runs `done` once the newest load has ended (at once when none is under way).
    void whenLoaded(std::function<void()> done);
    // A load starts; returns its number.
    int beginLoad();
    // A load's result arrived: whether it is the newest (then the frame is no longer loading).
    bool finishLoad(int serial);

private:
    InventoryListView *m_list;
    QVBoxLayout *m_layout;
    LoadSerial m_serial;
    bool m_loading = false;
};

} // namespace qm
