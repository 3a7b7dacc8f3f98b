#pragma once

// A stand-in for a view of the main window's right-hand panel in the main window's tests: an
// empty frame that takes the loads the main window gives it and counts them, and never reads
// the database.

#include "ui/views/inventoryview.h"

#include <QFrame>
#include <QString>

namespace qm {

class TPlaceholderView : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    TPlaceholderView(const QString &objectName, QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    // One computer's view, loaded for an address.
    void LoadComputer(const QString &address) override;
    // An all-computer view.
    void LoadAll() override;
    // The all-software view's rebuild of the software counts (done at once).
    void RebuildSoftwareInventory(std::function<void()> whenDone = {}) override;

    int LoadCount = 0;
    QString LoadedAddress;
    int RebuildCount = 0;
};

// An all-software view whose rebuild of the software counts fails as the database's would.
class TFailingSoftwareView : public TPlaceholderView
{
    Q_OBJECT
public:
    TFailingSoftwareView();
    void RebuildSoftwareInventory(std::function<void()> whenDone = {}) override;
};

} // namespace qm
