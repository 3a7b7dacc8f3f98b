/*
 * Builds the one-computer software view as five tabs. The Window OS tab holds a header of labels
 * and a property list, three tabs pair a record list with one record's properties, and the last is
 * a drivers list. LoadComputer reads every shown category on a worker, and ShowLoad fills the
 * tabs, reporting each part's failure under the code set it is given. A double click on a record
 * reloads that tab's properties alone. Each load takes a new serial, and replies of superseded
 * loads are dropped.
 */
#include "ui/views/framesoftware.h"

#include "ui/views/captionedlabel.h"
#include "ui/views/viewfailure.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace qm {

namespace {

QString Latin(const char *text)
{
    return QString::fromLatin1(text);
}

InventoryListView *NewList(const char *name, const QList<ListColumn> &columns, QWidget *parent)
{
    // Every list of the class shares the one static direction table.
    auto *list = new InventoryListView({&TFrameSoftwareInformation::SortFlags(), false, true}, parent);
    list->setObjectName(Latin(name));
    list->setColumns(columns);
    list->header()->setStretchLastSection(true);   // the last column takes the width left
    list->popupMenu()->setObjectName(Latin(name) + QStringLiteral("Popup"));
    return list;
}

QList<ListColumn> PropertyColumns()
{
    return {{QStringLiteral("Fields"), 200, false}, {QStringLiteral("Values"), 250, false}};
}

QWidget *NewSheet(const char *name, QWidget *content)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(Latin(name));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return sheet;
}

// A property list's rows; its "Fields" column widens to its longest caption (the property
// names of the operating system are long), never narrower than it was set.
void SetPropertyRows(InventoryListView *list, ListRows rows)
{
    int wanted = 0;
    for (const ListRow &row : rows)
        wanted = std::max(wanted, list->fontMetrics().horizontalAdvance(row.caption));
    list->setRows(std::move(rows));
    // The padding is two focus-frame margins plus 12 pixels. A widest caption of 180 pixels with a
    // margin of 2 asks for 196, so a column set to 200 stays at 200. With no rows, only the
    // padding is asked for.
    wanted += 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    if (wanted > list->columnWidth(0))
        list->setColumnWidth(0, wanted);
}

QString CodeText(const char *code)
{
    // A code "X" becomes "X : ", the text the failure message follows.
    return Latin(code) + QStringLiteral(" : ");
}

} // namespace

SortFlagTable &TFrameSoftwareInformation::SortFlags()
{
    static SortFlagTable flags;
    return flags;
}

TFrameSoftwareInformation::TFrameSoftwareInformation(QWidget *parent) : QFrame(parent), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FrameSoftwareInformation"));
    m_pages->setObjectName(QStringLiteral("TntPageControlSoftware"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Tabs are added in the order of their categories, which SetTabsShown depends on.
    m_pages->addTab(buildWindowOsTab(), QStringLiteral("Window OS"));
    m_pages->addTab(buildListTab(SoftwareList::InstalledSoftware, "TntTabSheetInstalledSoftwares",
                                 "ListViewSoftwareInstalledSoftwaresList", "ListViewSoftwareInstalledSoftwares"),
                    QStringLiteral("Installed Software"));
    m_pages->addTab(buildListTab(SoftwareList::InstalledPacks, "TntTabSheetInstalledPacks",
                                 "ListViewSoftwareInstalledPacksList", "ListViewSoftwareInstalledPacks"),
                    QStringLiteral("Installed Update/Hotfix/Packs"));
    m_pages->addTab(buildListTab(SoftwareList::RunningServices, "TntTabSheetRunningServices",
                                 "ListViewSoftwareRunningServicesList", "ListViewSoftwareRunningServices"),
                    QStringLiteral("Running Services"));
    m_pages->addTab(buildDriversTab(), QStringLiteral("Drivers"));
    m_pages->setCurrentIndex(0);
}

QWidget *TFrameSoftwareInformation::buildWindowOsTab()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->setObjectName(QStringLiteral("SplitterSoftwareWindowOS"));
    auto *group = new QGroupBox(splitter);
    group->setObjectName(QStringLiteral("GroupBoxSoftwareWindowOS"));
    auto *grid = new QGridLayout(group);
    // Caption, version and service pack on the left; serial number and user on the right.
    const char *const captions[] = {"Caption :", "Version :", "CSD Version :", "Serial Number :", "Registered User :"};
    for (std::size_t i = 0; i < m_osLabels.size(); ++i) {
        const auto [caption, value] = NewCaptionedLabel(Latin(captions[i]), Latin(WindowOsHeaderLabels[i]), 25, group);
        // Entries 0 to 2 fill rows 0 to 2 of the left pair of columns, and entries 3 and 4 fill
        // rows 0 and 1 of the right pair, so "Serial Number :" sits beside "Caption :".
        const int row = i < 3 ? int(i) : int(i) - 3;
        const int column = i < 3 ? 0 : 2;
        grid->addWidget(caption, row, column, Qt::AlignLeft);
        grid->addWidget(value, row, column + 1, Qt::AlignLeft);
        m_osLabels[i] = value;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    splitter->addWidget(group);
    m_windowOs = NewList("TntListViewSoftwareWindowOS", PropertyColumns(), splitter);
    splitter->addWidget(m_windowOs);
    splitter->setStretchFactor(1, 1);
    // The header group cannot be dragged shut, and the list below takes the extra height.
    splitter->setCollapsible(0, false);
    return NewSheet("TntTabSheetWindowOS", splitter);
}

QWidget *TFrameSoftwareInformation::buildListTab(SoftwareList list, const char *sheet, const char *recordsName,
                                                 const char *propertiesName)
{
    // The tab's widgets go to the slot of m_lists named by its SoftwareList value, which is the
    // slot ShowLoad and RecordListDblClick read.
    ListTab &tab = m_lists[std::size_t(list)];
    auto *splitter = new QSplitter(Qt::Horizontal);
    // Drops the first three characters of the sheet name, so "TntTabSheetRunningServices" gives
    // "SplitterTabSheetRunningServices".
    splitter->setObjectName(QStringLiteral("Splitter") + Latin(sheet).mid(3));
    tab.records = NewList(recordsName, {{QStringLiteral("Key"), 1, true}, {QStringLiteral("Name"), 230, false}}, splitter);
    tab.properties = NewList(propertiesName, PropertyColumns(), splitter);
    splitter->addWidget(tab.records);
    splitter->addWidget(tab.properties);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({250, 600});
    connect(tab.records, &QAbstractItemView::doubleClicked, this, [this, list] { RecordListDblClick(list); });
    return NewSheet(sheet, splitter);
}

QWidget *TFrameSoftwareInformation::buildDriversTab()
{
    // Created without a parent; adding it to the sheet's layout in NewSheet makes the sheet its
    // parent.
    m_drivers = NewList("ListViewSoftwareDrivers", {{QStringLiteral("Name"), 200, false}}, nullptr);
    return NewSheet("TntTabSheetDrivers", m_drivers);
}

void TFrameSoftwareInformation::SetTabsShown(const CategoryShowFlags &show)
{
    // The tabs stand in the order of their categories, the first five.
    for (int tab = 0; tab < m_pages->count(); ++tab)
        m_pages->setTabVisible(tab, show[std::size_t(tab)]);
}

void TFrameSoftwareInformation::LoadComputer(const QString &address)
{
    const CategoryShowFlags show = CurrentCategoryShowFlags();
    SetTabsShown(show);
    const int serial = m_serial.next();
    m_loading = true;
    // Shared so that the worker's lambda can fill the result and the reply's lambda can read it
    // afterwards.
    auto load = std::make_shared<SoftwareLoad>();
    RunViewLoad(
        this, [load, address, show](DbConnection &db) { *load = LoadComputerSoftware(db, address, show); },
        [this, load, serial](const QString &failure) {
            // Replies of superseded loads are dropped, leaving m_loading to the newer load.
            if (!m_serial.isCurrent(serial))
                return;
            // A failure of the worker itself overrides any failure in the result and is reported
            // as the whole load's failure.
            if (!failure.isEmpty())
                load->failure = failure;
            ShowLoad(*load, FrameSoftwareCodes);
        });
}

void TFrameSoftwareInformation::ShowLoad(const SoftwareLoad &load, const SoftwareCodes &codes)
{
    m_loading = false;
    // A whole-load failure is reported under the sequence code and leaves every tab as it was, but
    // loaded() is still emitted.
    if (!load.failure.isEmpty()) {
        ShowAndLogError(CodeText(codes.sequence) + load.failure);
        emit loaded();
        return;
    }
    if (load.windowOs.loaded) {
        SetPropertyRows(m_windowOs, load.windowOs.rows);
        // Bounded by both sizes, so a short label list leaves the remaining labels unchanged.
        for (std::size_t i = 0; i < load.windowOs.labels.size() && i < m_osLabels.size(); ++i)
            m_osLabels[i]->setText(load.windowOs.labels[i].second);
        if (!load.windowOs.failure.isEmpty())
            ShowAndLogError(CodeText(codes.windowOs) + load.windowOs.failure);
    }
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // Indexed up to the frame's list count, so the load must hold an entry for each list tab.
        const SoftwareListLoad &list = load.lists[i];
        if (!list.loaded)
            continue;   // a hidden category keeps what it showed
        // Rows are shown before failures are reported; a list failure and a details failure of the
        // same tab are each reported.
        SetPropertyRows(m_lists[i].properties, list.details);
        m_lists[i].records->setRows(list.items);
        if (!list.listFailure.isEmpty())
            ShowAndLogError(CodeText(codes.list[i]) + list.listFailure);
        if (!list.detailsFailure.isEmpty())
            ShowAndLogError(CodeText(codes.details[i]) + list.detailsFailure);
    }
    if (load.drivers.loaded) {
        m_drivers->setRows(load.drivers.drivers);
        if (!load.drivers.failure.isEmpty())
            ShowAndLogError(CodeText(codes.drivers) + load.drivers.failure);
    }
    emit loaded();
}

void TFrameSoftwareInformation::RecordListDblClick(SoftwareList list)
{
    const ListTab &tab = m_lists[std::size_t(list)];
    const QModelIndexList selected = tab.records->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The selected record's caption is the id the details are read by.
    const QString id = tab.records->shownRow(selected.front().row()).caption;
    const int serial = m_serial.next();
    m_loading = true;
    RunRowsLoad(
        this, [list, id](DbConnection &db, ListRows &rows) { LoadSoftwareDetails(db, list, id, rows); },
        [this, list, serial](ListRows rows, const QString &failure) {
            if (!m_serial.isCurrent(serial))
                return;
            m_loading = false;
            // Only this tab's property list changes; its record list is left as it is.
            SetPropertyRows(m_lists[std::size_t(list)].properties, std::move(rows));
            if (!failure.isEmpty())
                ShowAndLogError(CodeText(FrameSoftwareCodes.details[std::size_t(list)]) + failure);
            emit loaded();
        });
}

} // namespace qm
