/*
 * Builds one tab per hardware category from the category table and the parallel table of widget
 * names. LoadComputer sets the tabs' visibility and calls LoadHardware, whose worker result
 * reaches ShowLoad; ShowLoad hands each tab its part through fillTab. A double click on an
 * instance reloads one tab's properties, and a double click on a property fills the tab's box of
 * meanings. Every load takes a new serial from m_serial, and replies of superseded loads are
 * dropped.
 */
#include "ui/views/framehardware.h"

#include "core/categories.h"
#include "inventory/propertypairing.h"
#include "platform/textutil.h"
#include "ui/views/captionedlabel.h"
#include "ui/views/viewfailure.h"
#include "ui/views/wrappingtabbar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

QString Latin(const char *text)
{
    return QString::fromLatin1(text);
}

InventoryListView *NewList(const QString &name, const QList<ListColumn> &columns, QWidget *parent)
{
    // Every list uses the class-wide direction table from SortFlags(), so all tabs, in every
    // instance of this frame, share one table.
    auto *list = new InventoryListView({&TFrameHardwareInformation::SortFlags(), false, true}, parent);
    list->setObjectName(name);
    list->setColumns(columns);
    list->header()->setStretchLastSection(true);
    list->popupMenu()->setObjectName(name + QStringLiteral("Popup"));
    return list;
}

// The header or summary group: bold captions beside value labels that start as hyphens.
QGroupBox *LabelGroup(const HardwareCategory &category, const HardwareTabNames &names, QWidget *parent)
{
    auto *group = new QGroupBox(parent);
    group->setObjectName(QStringLiteral("GroupBoxHardware%1Header").arg(Latin(category.key())));
    auto *grid = new QGridLayout(group);
    int row = 0, column = 0;
    // Walks names.labelNames in step with category.labels, so the names row needs at least as many
    // entries as the category has labels.
    std::size_t position = 0;
    for (const HardwareLabel &label : category.labels) {
        const auto [caption, value] = NewCaptionedLabel(Latin(label.caption), Latin(names.labelNames[position++]),
                                                        label.wide ? 89 : 25, group);
        // Hidden labels are still created and placed, so fillTab can find them by name and set
        // their text; they are only not shown.
        caption->setVisible(!label.hidden);
        value->setVisible(!label.hidden);
        // Wide values take a row of their own; the others stand two to a row.
        if (label.wide && column != 0) {
            ++row;
            column = 0;
        }
        grid->addWidget(caption, row, column, Qt::AlignLeft);
        grid->addWidget(value, row, column + 1, 1, label.wide ? 3 : 1, Qt::AlignLeft);
        // Narrow, narrow, wide, narrow: the first goes to row 0 column 0, the second to row 0
        // column 2 and closes the row, the wide one fills row 1 with its value spanning columns 1
        // to 3, and the last starts row 2. Narrow then wide: the wide one first moves down to row
        // 1.
        if (label.wide || column == 2) {
            ++row;
            column = 0;
        } else {
            column = 2;
        }
    }
    // Only the last value column stretches, so extra width goes to the right-hand values and the
    // captions keep their size.
    grid->setColumnStretch(3, 1);
    return group;
}

} // namespace

SortFlagTable &TFrameHardwareInformation::SortFlags()
{
    static SortFlagTable flags;
    return flags;
}

TFrameHardwareInformation::TFrameHardwareInformation(QWidget *parent)
    : QFrame(parent), m_pages(new WrappingTabWidget(this))
{
    setObjectName(QStringLiteral("FrameHardwareInformation"));
    m_pages->setObjectName(QStringLiteral("TntPageControlHardware"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // Sized before any tab is built, because buildTab keeps references into m_tabs and derives
    // each tab's index from its address, and growing the vector would move them.
    m_tabs.resize(HardwareCategories().size());
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i].category = &HardwareCategories()[i];
        // Tab i takes row i of both tables, so the category table and the name table must list the
        // categories in the same order.
        m_tabs[i].names = &HardwareTabNameRows()[i];
        m_pages->addTab(buildTab(m_tabs[i]), Latin(m_tabs[i].category->tabCaption));
    }
    m_pages->setCurrentIndex(0);
}

QWidget *TFrameHardwareInformation::buildTab(Tab &tab)
{
    const HardwareCategory &category = *tab.category;
    const HardwareTabNames &names = *tab.names;
    // The tab's position in m_tabs; the double-click lambdas capture this index, not the Tab's
    // address.
    const int index = int(&tab - m_tabs.data());
    auto *sheet = new QWidget;
    sheet->setObjectName(Latin(names.tabSheet));
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);

    const QString key = Latin(category.key());
    auto *vertical = new QSplitter(Qt::Vertical, sheet);
    vertical->setObjectName(QStringLiteral("SplitterHardware%1Header").arg(key));
    if (!category.labels.empty())
        vertical->addWidget(LabelGroup(category, names, vertical));
    auto *horizontal = new QSplitter(Qt::Horizontal, vertical);
    horizontal->setObjectName(QStringLiteral("SplitterHardware%1List").arg(key));
    vertical->addWidget(horizontal);
    vertical->setStretchFactor(vertical->count() - 1, 1);
    layout->addWidget(vertical);

    // A single-instance category gets no instance list and tab.instances stays null; fillTab and
    // InstanceListDblClick check for that.
    if (!category.singleInstance()) {
        QList<ListColumn> columns{{QStringLiteral("Key"), 1, true}, {QStringLiteral("Name"), 180, false}};
        if (category.size != SizeColumn::None)
            columns.append({QStringLiteral("Size"), 70, false});
        tab.instances = NewList(Latin(names.instanceList), columns, horizontal);
        horizontal->addWidget(tab.instances);
        connect(tab.instances, &QAbstractItemView::doubleClicked, this, [this, index] { InstanceListDblClick(index); });
    }
    // The property list and, where the tab has one, the box of decoded meanings at its right.
    auto *right = new QSplitter(Qt::Horizontal, horizontal);
    right->setObjectName(QStringLiteral("SplitterHardware%1Properties").arg(key));
    tab.properties = NewList(Latin(names.propertyList),
                             {{QStringLiteral("Fields"), 200, false}, {QStringLiteral("Values"), 250, false}}, right);
    right->addWidget(tab.properties);
    horizontal->addWidget(right);
    horizontal->setStretchFactor(horizontal->count() - 1, 1);
    // Only tabs with a box stem get the box, the tooltip and the property double click; the box
    // starts hidden.
    if (names.boxStem) {
        right->setObjectName(QStringLiteral("SplitterHardware") + Latin(names.boxStem));
        tab.properties->setToolTip(Latin(category.hint));
        tab.box = new QGroupBox(Latin(category.tabCaption), right);
        tab.box->setObjectName(QStringLiteral("GroupBoxHardware") + Latin(names.boxStem));
        tab.memo = new QPlainTextEdit(tab.box);
        tab.memo->setObjectName(QStringLiteral("TntMemoHardware") + Latin(names.boxStem));
        tab.memo->setReadOnly(true);
        tab.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto *boxLayout = new QVBoxLayout(tab.box);
        boxLayout->setContentsMargins(2, 2, 2, 2);
        boxLayout->addWidget(tab.memo);
        right->addWidget(tab.box);
        right->setStretchFactor(0, 1);
        // The property list starts at 400 pixels and the box at 150; stretch factor 1 on index 0
        // gives later growth to the list.
        right->setSizes({400, 150});
        tab.box->hide();
        connect(tab.properties, &QAbstractItemView::doubleClicked, this, [this, index] { PropertyListDblClick(index); });
    }
    horizontal->setSizes({220, 600});
    return sheet;
}

void TFrameHardwareInformation::SetTabsShown(const CategoryShowFlags &show)
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        m_pages->setTabVisible(int(i), show[CategoryIndex(m_tabs[i].category->category)]);
}

void TFrameHardwareInformation::LoadComputer(const QString &address)
{
    const CategoryShowFlags show = CurrentCategoryShowFlags();
    SetTabsShown(show);
    LoadHardware(address, show, HardwareCodes::Frame, 90016);
}

void TFrameHardwareInformation::LoadHardware(const QString &address, const CategoryShowFlags &show,
                                             HardwareCodes codes, int lookupCode)
{
    const int serial = m_serial.next();
    m_loading = true;
    auto load = std::make_shared<HardwareLoad>();
    RunViewLoad(
        this, [load, address, show](DbConnection &db) { *load = LoadComputerHardware(db, address, show); },
        [this, load, serial, codes, lookupCode](const QString &failure) {
            // A reply from a superseded load is dropped, leaving m_loading as the newer load set
            // it.
            if (!m_serial.isCurrent(serial))
                return;
            // A failure of the worker itself overrides the load's own, so ShowLoad treats it as a
            // failure of the whole load.
            if (!failure.isEmpty())
                load->failure = failure;
            ShowLoad(*load, codes, lookupCode);
        });
}

void TFrameHardwareInformation::ShowLoad(const HardwareLoad &load, HardwareCodes codes, int lookupCode)
{
    m_loading = false;
    // A whole-load failure is reported once, under the lookup code, and no tab is touched.
    // Otherwise each tab present in both the frame and the load is filled.
    if (!load.failure.isEmpty()) {
        ShowAndLogError(HardwareCodeText(lookupCode) + load.failure);
    } else {
        for (std::size_t i = 0; i < m_tabs.size() && i < load.tabs.size(); ++i)
            fillTab(i, load.tabs[i], codes);
    }
    emit loaded();
}

QLabel *TFrameHardwareInformation::label(const QString &name) const
{
    return findChild<QLabel *>(name);
}

void TFrameHardwareInformation::fillTab(std::size_t index, const HardwareTabLoad &load, HardwareCodes codes)
{
    if (!load.loaded)
        return;   // a hidden category keeps what it showed
    const Tab &tab = m_tabs[index];
    const HardwareCategory &category = *tab.category;
    const HardwareTabNames &names = *tab.names;
    const bool window = codes == HardwareCodes::Window;
    // The rows are set before any failure of this tab is reported.
    tab.properties->setRows(load.properties);
    if (tab.instances)
        tab.instances->setRows(load.instances);
    if (!load.listFailure.isEmpty()) {
        // A single-instance tab has no list of its own, so its list failure goes under the details
        // code. In the window, such a tab reports windowDetailsCode and a multi-instance tab
        // reports windowListCode.
        const int code = category.singleInstance() ? (window ? names.windowDetailsCode : names.frameDetailsCode)
                                                   : (window ? names.windowListCode : names.frameListCode);
        ShowAndLogError(HardwareCodeText(code) + load.listFailure);
    }
    for (const auto &[ref, text] : load.labels)
        if (QLabel *value = label(HardwareLabelName(ref)))
            value->setText(text);
    if (!load.detailsFailure.isEmpty())
        ShowAndLogError(HardwareCodeText(window ? names.windowDetailsCode : names.frameDetailsCode)
                        + load.detailsFailure);
}

void TFrameHardwareInformation::InstanceListDblClick(int index)
{
    const Tab &tab = m_tabs[std::size_t(index)];
    if (!tab.instances)
        return;
    const QModelIndexList selected = tab.instances->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const HardwareCategory *category = tab.category;
    // For a category marked detailsCheckShow, a double click loads nothing while the category's
    // global Show flag is off.
    if (category->detailsCheckShow && !InventoryCategories[CategoryIndex(category->category)].Show)
        return;
    const QString id = tab.instances->shownRow(selected.front().row()).caption;
    const int serial = m_serial.next();
    m_loading = true;
    RunRowsLoad(
        this, [category, id](DbConnection &db, ListRows &rows) { LoadHardwareDetails(db, *category, id, rows); },
        [this, index, serial](ListRows rows, const QString &failure) {
            if (!m_serial.isCurrent(serial))
                return;
            m_loading = false;
            const Tab &tab = m_tabs[std::size_t(index)];
            tab.properties->setRows(std::move(rows));
            if (!failure.isEmpty())
                ShowAndLogError(HardwareCodeText(tab.names->frameDetailsCode) + failure);
            emit loaded();
        });
}

void TFrameHardwareInformation::PropertyListDblClick(int index)
{
    const Tab &tab = m_tabs[std::size_t(index)];
    if (!tab.box)
        return;
    const QModelIndexList selected = tab.properties->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const ListRow &row = tab.properties->shownRow(selected.front().row());
    bool boxProperty = false;
    // Becomes true once any of the category's box properties equals the caption exactly.
    for (const char *property : tab.category->boxProperties)
        boxProperty = boxProperty || row.caption == QLatin1String(property);
    if (!boxProperty) {
        tab.box->hide();
        return;
    }
    const std::optional<QString> meanings =
        DecodePropertyMeanings(Latin(tab.category->key()), row.caption, TrimBlanks(row.text(1)));
    tab.box->setTitle(row.caption);
    QString text = meanings.value_or(QString());
    // CRLF line ends become single newlines, so each meaning takes one line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    tab.memo->setPlainText(text);
    tab.box->show();
}

} // namespace qm
