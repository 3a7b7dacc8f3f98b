#pragma once

// What the computer dialogs change in the main window's computer tree after they have written
// the database. The main window implements it; tests record the calls.

#include <QString>

namespace qm {

class ComputerTreeHooks
{
public:
    virtual ~ComputerTreeHooks() = default;
    // Adds the node of a new computer (under its group's node, or at the root without a group).
    virtual void AddComputerNode(int computerId, const QString &address, const QString &groupName, int status) = 0;
    // Replaces the node of the computer with that row id after its row was edited.
    virtual void UpdateComputerNode(int computerId, const QString &oldAddress, const QString &newAddress,
                                    const QString &groupName, int status) = 0;
    // Clears and refills the whole tree.
    virtual void BuildComputerTree() = 0;
};

} // namespace qm
