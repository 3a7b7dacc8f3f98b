#pragma once

// The all-computer hardware view: ten filter lists above a list of every registered computer's
// processor, operating system, BIOS, memory and disk summary. "Search" reloads the list with
// the chosen filters, "Reset" sets every list back to "Please Select..." without reloading.
// Showing "ALL PC" (LoadAll) refills the processor, operating-system and BIOS lists from the
// latest scans, sets them back to "Please Select..." and reloads with the seven fixed filters
// as they stand. The database is read on a worker (viewloader.h); the failures show and log
// "ERR90077 : " (filling the lists) and "ERR90078 : " (loading the rows).

#include "core/store/allhardwarestore.h"
#include "ui/views/allcomputerframe.h"
#include "ui/views/inventoryview.h"

class QComboBox;
class QPushButton;

namespace qm {

inline constexpr char ERR90077[] = "ERR90077 : ";
inline constexpr char ERR90078[] = "ERR90078 : ";

class TFrameAllHardwareInformation : public AllComputerListFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameAllHardwareInformation(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    // FillFilterCombos, then LoadAllHardware, in one pass of the worker.
    void LoadAll() override;
    void LoadComputer(const QString &) override {}
    void WhenLoaded(std::function<void()> done) override { whenLoaded(std::move(done)); }
    // The processor, operating-system and BIOS lists refilled (and set to "Please Select...").
    void FillFilterCombos();
    // Columns at once, rows when read, for the selections as they are now.
    void LoadAllHardware();

    // The selections of the ten lists.
    HardwareFilter currentFilter() const;

    static SortFlagTable &SortFlags();

private:
    void TntButtonSearchClick();
    void TntButtonResetClick();
    void run(bool fill, bool load);

    QComboBox *m_cpu, *m_os, *m_memory, *m_memorySlots, *m_memoryUsedSlots;
    QComboBox *m_cpuCount, *m_bios, *m_disks, *m_diskSpace, *m_diskFreeSpace;
};

} // namespace qm
