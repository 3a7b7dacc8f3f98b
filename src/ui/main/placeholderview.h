#pragma once

// A view of the main window's right-hand panel whose content comes later: an empty frame that
// takes the loads the main window gives it and counts them.

#include <QFrame>
#include <QString>

namespace qm {

class TPlaceholderView : public QFrame
{
    Q_OBJECT
public:
    TPlaceholderView(const QString &objectName, QWidget *parent = nullptr);

    // One computer's view, loaded for an address.
    void LoadComputer(const QString &address);
    // An all-computer view.
    void LoadAll();
    // The all-software view's rebuild of the software counts.
    void RebuildSoftwareInventory();

    int LoadCount = 0;
    QString LoadedAddress;
    int RebuildCount = 0;
};

} // namespace qm
