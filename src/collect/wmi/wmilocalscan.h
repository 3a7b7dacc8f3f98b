#pragma once

// The local WMI scan: the WMI scan of the machine the server runs on, with the three
// sections that no WMI class answers: the installed software and the installed packs (the
// entries of the uninstall key of this machine's registry, on Linux its package database)
// and the drivers (its driver list, on Linux its kernel modules). It fills all 33 inventory
// tables.

#include "collect/wmi/wmiscan.h"

#include <QStringList>
#include <memory>

namespace qm {

class UninstallRegistry;

class ThreadWMILocalReceiver : public WmiScanWorkItem
{
public:
    using WmiScanWorkItem::WmiScanWorkItem;
    void Execute() override;

    // An uninstall entry is a pack when its publisher is exactly "Microsoft Corporation" and
    // its display name or its release type names an update; every other entry with a display
    // name is installed software.
    static bool IsPack(const QString &publisher, const QString &displayName, const QString &releaseType);

protected:
    WorkItemKind Kind() const override { return WorkItemKind::LocalScan; }
    void WriteLocalSection(InventoryDocument &document, const InventorySection &section) override;

    // The registry of this machine (a new access for each pass).
    virtual std::unique_ptr<UninstallRegistry> OpenUninstallRegistry();
    // The service names of this machine's drivers; an empty list when none can be read.
    virtual QStringList ListDrivers();

private:
    void WriteUninstallPass(InventoryDocument &document, const InventorySection &section, bool packs);
    void WriteDrivers(InventoryDocument &document, const InventorySection &section);
};

} // namespace qm
