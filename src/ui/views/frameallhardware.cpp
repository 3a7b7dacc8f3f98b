/*
 * Builds the hardware filter box above the all-computer list and runs its loads. Every load goes
 * through run. Its two flags choose refilling the processor, operating-system and BIOS lists,
 * loading rows, or both, in one worker pass. The filter is read from the lists on the main thread
 * before the worker starts. Results and failures come back on the main thread, where finishLoad
 * can drop them.
 */
#include "ui/views/frameallhardware.h"

#include "ui/views/viewfailure.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace qm {

namespace {

// Entry 0 is always the placeholder, so index 0 means no choice; the six-character minimum keeps
// long entries from widening the box.
QComboBox *FilterList(const char *objectName, const QStringList &entries, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->addItem(QString::fromLatin1(PleaseSelectEntry));
    list->addItems(entries);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(6);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return list;
}

// Replaces the entries but keeps the placeholder first and selects it, so a refilled list never
// keeps an old choice.
void Refill(QComboBox *list, const QStringList &entries)
{
    list->clear();
    list->addItem(QString::fromLatin1(PleaseSelectEntry));
    list->addItems(entries);
    list->setCurrentIndex(0);
}

} // namespace

SortFlagTable &TFrameAllHardwareInformation::SortFlags()
{
    static SortFlagTable flags;
    return flags;
}

TFrameAllHardwareInformation::TFrameAllHardwareInformation(QWidget *parent)
    : AllComputerListFrame("FrameAllHardwareInformation", "TntListViewAllHardware", &SortFlags(), parent)
{
    // The box keeps a height of 190 and does not grow with the frame.
    auto *box = new QGroupBox(QStringLiteral("Filtering Options"), this);
    box->setObjectName(QStringLiteral("TntGroupBoxFilteringOptions"));
    box->setFixedHeight(190);
    // The processor, operating-system and BIOS lists start with only the placeholder and are
    // filled from the database by run; the other seven get fixed entries.
    m_cpu = FilterList("TntComboBoxCPU", {}, box);
    m_os = FilterList("TntComboBoxOS", {}, box);
    m_memory = FilterList("TntComboBoxPhysicalMemory", MemoryFilterEntries(), box);
    m_memorySlots = FilterList("TntComboBoxMemorySlots", CountFilterEntries(), box);
    m_memoryUsedSlots = FilterList("TntComboBoxMemoryUsedSlots", CountFilterEntries(), box);
    m_cpuCount = FilterList("TntComboBoxNoOfCPU", CountFilterEntries(), box);
    m_bios = FilterList("TntComboBoxBIOS", {}, box);
    m_disks = FilterList("TntComboBoxNoOfHD", CountFilterEntries(), box);
    m_diskSpace = FilterList("TntComboBoxHDSpace", DiskFilterEntries(), box);
    m_diskFreeSpace = FilterList("TntComboBoxHDFreespace", DiskFilterEntries(), box);

    // Labels sit in columns 0 and 2 with their lists in 1 and 3, which share the spare width; the
    // two buttons take column 4 of the last two rows.
    auto *grid = new QGridLayout(box);
    const struct
    {
        const char *label;
        const char *labelName;
        QComboBox *list;
        int row, column;
    } cells[] = {
        {"CPU :", "TntLabelCPU", m_cpu, 0, 0},
        {"OS :", "TntLabelOS", m_os, 1, 0},
        {"Physical Memory :", "TntLabelPhysicalMemory", m_memory, 2, 0},
        {"Memory Slots :", "TntLabelMemorySlots", m_memorySlots, 3, 0},
        {"Memory Used Slots :", "TntLabelMemoryUsedSlots", m_memoryUsedSlots, 4, 0},
        {"No of CPU :", "TntLabelNoOfCPU", m_cpuCount, 0, 2},
        {"BIOS :", "TntLabelBIOS", m_bios, 1, 2},
        {"No of HD :", "TntLabelNoOfHD", m_disks, 2, 2},
        {"HD Space :", "TntLabelHDSpace", m_diskSpace, 3, 2},
        {"HD Freespace :", "TntLabelHDFreespace", m_diskFreeSpace, 4, 2},
    };
    for (const auto &cell : cells) {
        auto *label = new QLabel(QString::fromLatin1(cell.label), box);
        label->setObjectName(QString::fromLatin1(cell.labelName));
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setBuddy(cell.list);
        grid->addWidget(label, cell.row, cell.column, Qt::AlignRight);
        grid->addWidget(cell.list, cell.row, cell.column + 1);
    }
    auto *search = new QPushButton(QStringLiteral("Search"), box);
    search->setObjectName(QStringLiteral("TntButtonSearch"));
    search->setToolTip(QStringLiteral("Click to search..."));
    auto *reset = new QPushButton(QStringLiteral("Reset"), box);
    reset->setObjectName(QStringLiteral("TntButtonReset"));
    reset->setToolTip(QStringLiteral("Click to reset the filtering options..."));
    grid->addWidget(search, 3, 4);
    grid->addWidget(reset, 4, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    connect(search, &QPushButton::clicked, this, &TFrameAllHardwareInformation::TntButtonSearchClick);
    connect(reset, &QPushButton::clicked, this, &TFrameAllHardwareInformation::TntButtonResetClick);

    // Index 0 puts the box above the list.
    frameLayout()->insertWidget(0, box);
}

HardwareFilter TFrameAllHardwareInformation::currentFilter() const
{
    HardwareFilter filter;
    // Every list passes its index; the three filled from the database also pass their text.
    filter.cpu = m_cpu->currentIndex();
    filter.cpuText = m_cpu->currentText();
    filter.cpuCount = m_cpuCount->currentIndex();
    filter.os = m_os->currentIndex();
    filter.osText = m_os->currentText();
    filter.bios = m_bios->currentIndex();
    filter.biosText = m_bios->currentText();
    filter.memory = m_memory->currentIndex();
    filter.memorySlots = m_memorySlots->currentIndex();
    filter.memoryUsedSlots = m_memoryUsedSlots->currentIndex();
    filter.disks = m_disks->currentIndex();
    filter.diskSpace = m_diskSpace->currentIndex();
    filter.diskFreeSpace = m_diskFreeSpace->currentIndex();
    return filter;
}

void TFrameAllHardwareInformation::LoadAll()
{
    run(true, true);
}

void TFrameAllHardwareInformation::FillFilterCombos()
{
    run(true, false);
}

void TFrameAllHardwareInformation::LoadAllHardware()
{
    run(false, true);
}

void TFrameAllHardwareInformation::run(bool fill, bool load)
{
    // The refill starts from "Please Select..." in the three lists, so the load that follows
    // does not filter on them.
    if (fill) {
        for (QComboBox *list : {m_cpu, m_os, m_bios})
            Refill(list, {});
    }
    if (load)
        list()->setColumns(AllComputerColumns(AllHardwareCaptions()));
    // This is read after the refill, so with fill set the processor, OS and BIOS filters are at
    // index 0.
    const HardwareFilter filter = currentFilter();
    const int serial = beginLoad();
    struct Outcome
    {
        HardwareFilterValues values;
        bool fillRan = false;   // false when the connection failed before the fill
        QString fillFailure;
        ListRows rows;
    };
    auto outcome = std::make_shared<Outcome>();
    RunViewLoad(
        this,
        [outcome, filter, fill, load](DbConnection &db) {
            // A failed fill is caught and kept apart, so the row load still runs in the same pass;
            // a row failure is not caught here.
            if (fill) {
                outcome->fillRan = true;
                try {
                    LoadHardwareFilterValues(db, outcome->values);
                } catch (const std::exception &e) {
                    outcome->fillFailure = FailureMessage(e);
                }
            }
            if (load)
                LoadAllHardwareRows(db, filter, outcome->rows);
        },
        [this, outcome, serial, fill, load](const QString &failure) {
            if (!finishLoad(serial))
                return;
            if (fill) {
                // The three lists are refilled even when the fill failed, with whatever values
                // were read, and start again at the placeholder.
                Refill(m_cpu, outcome->values.cpus);
                Refill(m_os, outcome->values.systems);
                Refill(m_bios, outcome->values.bioses);
                // When the worker never reached the fill because the connection failed, the
                // overall failure is reported for it. For example, a connection failure with both
                // flags set shows ERR90077 and ERR90078 with the same message.
                const QString fillFailure = outcome->fillRan ? outcome->fillFailure : failure;
                if (!fillFailure.isEmpty())
                    ShowAndLogError(QString::fromLatin1(ERR90077) + fillFailure, this);
            }
            if (load) {
                // The rows are set even after a failure, so the list holds whatever the worker
                // read before it, and none if it never ran.
                list()->setRows(std::move(outcome->rows));
                if (!failure.isEmpty())
                    ShowAndLogError(QString::fromLatin1(ERR90078) + failure, this);
            }
            // loaded follows every pass that finishLoad accepts, failed or not.
            emit loaded();
        });
}

void TFrameAllHardwareInformation::TntButtonSearchClick()
{
    LoadAllHardware();
}

void TFrameAllHardwareInformation::TntButtonResetClick()
{
    // Only the selections change; nothing is reloaded until Search.
    for (QComboBox *list : {m_cpu, m_os, m_memory, m_memorySlots, m_memoryUsedSlots, m_cpuCount, m_bios, m_disks,
                            m_diskSpace, m_diskFreeSpace})
        list->setCurrentIndex(0);
}

} // namespace qm
