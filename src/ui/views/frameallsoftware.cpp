/*
 * Runs the all-software view: a product list with licence counts beside the list of computers that
 * have the chosen product. Every database task goes through one SerialViewWork queue, keyed by the
 * work kinds below. Refreshes may join a waiting refresh, and writes are appended and finished
 * even at program end. The pop-up menu opens one shared TFormUpdateSoftwareProduct, which writes
 * back through InsertSoftwareProduct or UpdateAvailableLicenses and then calls
 * LoadSoftwareProducts. Each completion reports its failure under its own code and emits its
 * signal.
 */
#include "ui/views/frameallsoftware.h"

#include "core/store/softwareproducts.h"
#include "core/store/softwarerefresh.h"
#include "platform/integerparse.h"
#include "ui/views/formupdatesoftwareproduct.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/serialviewwork.h"
#include "ui/views/viewfailure.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

// The kinds of the frame's database work.
enum WorkKind { RefreshWork, ProductsWork, ComputersWork, WriteWork };

// Product row positions.
constexpr int NamePosition = 1;
// These are text positions in a product row, matching the constructor's columns after Key; the
// product id is taken from the row's caption instead.
constexpr int VersionPosition = 2;
constexpr int PublisherPosition = 3;
constexpr int AvailablePosition = 4;
constexpr int UsedPosition = 5;

// The hint doubles as the status tip and shows in the menu because the constructor turns tooltips
// on.
QAction *MenuItem(QMenu *menu, const char *caption, const char *objectName, const char *hint)
{
    QAction *action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(objectName));
    action->setToolTip(QString::fromLatin1(hint));
    action->setStatusTip(action->toolTip());
    return action;
}

// Widens the columns whose caption does not fit the width they were given.
void FitCaptions(InventoryListView *list)
{
    QHeaderView *header = list->header();
    const QList<ListColumn> &columns = list->listModel()->columns();
    // For example, "No of available licenses" given 130 keeps 130 unless its caption needs more,
    // then takes the header's hint; fixed-width columns stay as set.
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].fixedWidth)
            header->resizeSection(c, std::max(columns[c].width, header->sectionSizeHint(c)));
    }
}

// Returns fallback when the text is not an integer, as for "12a".
int IntegerOr(const QString &text, int fallback)
{
    int value = 0;
    return TryParseInteger(text, value) ? value : fallback;
}

} // namespace

SortFlagTable &TFrameAllSoftwareInformation::SortFlags()
{
    static SortFlagTable flags;
    return flags;
}

TFrameAllSoftwareInformation::TFrameAllSoftwareInformation(QWidget *parent)
    : QFrame(parent),
      m_products(new InventoryListView({&SortFlags(), true, true}, this)),
      m_groupBoxPC(new QGroupBox(QStringLiteral("List of PC"), this)),
      m_computers(new InventoryListView({nullptr, false, true}, m_groupBoxPC)),
      m_work(new SerialViewWork(this))
{
    setObjectName(QStringLiteral("FrameAllSoftwareInformation"));

    m_products->setObjectName(QStringLiteral("TntListViewAllSoftware"));
    m_products->setToolTip(QStringLiteral("Double click to show the list of PC for this software..."));
    // "Software" takes the room the other columns leave, but never less than its minimum:
    // narrower than its columns (the window at 800 by 600), the list scrolls sideways; it
    // never holds the window wider.
    m_products->setColumns({{QStringLiteral("Key"), 1, true},
                            {QStringLiteral("Software"), 150, false, 150, true},
                            {QStringLiteral("Version"), 70, false, 70},
                            {QStringLiteral("Publisher"), 70, false, 70},
                            {QStringLiteral("No of available licenses"), 130, false},
                            {QStringLiteral("No of used licenses"), 130, false}});
    FitCaptions(m_products);
    connect(m_products, &QAbstractItemView::doubleClicked, this,
            &TFrameAllSoftwareInformation::TntListViewAllSoftwareDblClick);

    // The menu acts on the selected product; TntPopupSoftwarePopup sets the delete item each time
    // the menu opens.
    QMenu *menu = m_products->popupMenu();
    menu->setObjectName(QStringLiteral("TntPopupSoftware"));
    menu->setToolTipsVisible(true);
    connect(MenuItem(menu, "Add new software product...", "AddSoftwareProduct",
                     "Select to add new software product..."),
            &QAction::triggered, this, &TFrameAllSoftwareInformation::AddSoftwareProductClick);
    connect(MenuItem(menu, "Update no of available licenses...", "UpdateNoOfAvailableLicense",
                     "Select to update no of available licenses for selected item..."),
            &QAction::triggered, this, &TFrameAllSoftwareInformation::UpdateNoOfAvailableLicenseClick);
    m_deleteAction = MenuItem(menu, "Delete software product", "DeleteSoftwareProduct",
                              "Delete selected software product...");
    connect(m_deleteAction, &QAction::triggered, this, &TFrameAllSoftwareInformation::DeleteSoftwareProductClick);
    QMenu *exportMenu = menu->addMenu(QStringLiteral("Export to..."));
    exportMenu->setObjectName(QStringLiteral("ExportTo"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("ExportToItem"));
    exportMenu->menuAction()->setToolTip(QStringLiteral("Click to export data to..."));
    m_products->addExportAction(exportMenu, ExportKind::Csv, QStringLiteral("CSV"), QStringLiteral("ExportToCSV"));
    m_products->addExportAction(exportMenu, ExportKind::Excel, QStringLiteral("Excel"), QStringLiteral("ExportToExcel"));
    m_products->addExportAction(exportMenu, ExportKind::Text, QStringLiteral("Text"), QStringLiteral("ExportToText"));
    m_products->addExportAction(exportMenu, ExportKind::Html, QStringLiteral("HTML"), QStringLiteral("ExportToHTML"));
    connect(menu, &QMenu::aboutToShow, this, &TFrameAllSoftwareInformation::TntPopupSoftwarePopup);

    m_groupBoxPC->setObjectName(QStringLiteral("GroupBoxPC"));
    m_computers->setObjectName(QStringLiteral("TntListViewListOfPC"));
    m_computers->popupMenu()->setObjectName(QStringLiteral("PopupMenuListOfPC"));   // no items
    m_computers->setToolTip(QStringLiteral("Double-click to show this PC 's detail information..."));
    m_computers->setColumns(
        {{QStringLiteral("Key"), 1, true}, {QStringLiteral("Computer"), 70, false}, {QStringLiteral("IP"), 70, false}});
    FitCaptions(m_computers);
    connect(m_computers, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Column 2 of the computer list holds the address passed to the new window.
        OpenPCInformationWindow(m_computers->shownRow(index.row()).text(2));
    });
    auto *boxLayout = new QVBoxLayout(m_groupBoxPC);
    boxLayout->setContentsMargins(2, 2, 2, 2);
    boxLayout->addWidget(m_computers);

    // The product list takes the extra width; the computer box keeps its size, cannot collapse and
    // is at least 150 wide.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_products);
    splitter->addWidget(m_groupBoxPC);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({800, 190});
    m_groupBoxPC->setMinimumWidth(150);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

bool TFrameAllSoftwareInformation::isBusy() const
{
    return m_work->isBusy();
}

bool TFrameAllSoftwareInformation::isRefreshing() const
{
    return m_work->isRunning(RefreshWork);
}

void TFrameAllSoftwareInformation::RebuildSoftwareInventory(std::function<void()> whenDone)
{
    // enqueue returns false when this call joined a refresh already waiting instead of queueing a
    // new one.
    const bool queued = m_work->enqueue(
        RefreshWork, SerialViewWork::Merge::JoinWaiting, [](DbConnection &db) { RebuildSoftwareInventorySetBased(db); },
        [this](const QString &failure) {
            // Refreshes end in the order they were queued.
            const std::vector<std::function<void()>> waiters = std::move(m_refreshWaiters.front());
            // The waiters are moved out and popped before they run, so a waiter that starts
            // another refresh adds a new entry and leaves this one alone.
            m_refreshWaiters.pop_front();
            if (!failure.isEmpty())
                ShowAndLogError(QString::fromLatin1(ERR90080) + failure);
            // refreshed is emitted after a failure too, before the waiters run.
            emit refreshed();
            for (const std::function<void()> &waiter : waiters)
                waiter();
        });
    // A refresh that joined the waiting one is done when that one is.
    if (queued)
        m_refreshWaiters.emplace_back();
    // A joined call adds its callback to the last entry, which belongs to the waiting refresh,
    // since any refresh queued after it would have joined it.
    if (whenDone)
        m_refreshWaiters.back().push_back(std::move(whenDone));
}

void TFrameAllSoftwareInformation::WhenLoaded(std::function<void()> done)
{
    // While the queue holds product work, done runs once on the next loaded; otherwise it runs at
    // once.
    if (m_work->hasPiece(ProductsWork))
        connect(this, &TFrameAllSoftwareInformation::loaded, this, std::move(done), Qt::SingleShotConnection);
    else
        done();
}

void TFrameAllSoftwareInformation::LoadAllSoftware()
{
    LoadSoftwareProducts();
}

void TFrameAllSoftwareInformation::LoadSoftwareProducts()
{
    struct Outcome
    {
        bool productsRead = false;
        ListRows products;
        ListRows computers;
        QString computersFailure;
    };
    auto outcome = std::make_shared<Outcome>();
    m_work->enqueue(
        ProductsWork, SerialViewWork::Merge::ReplaceWaiting,
        [outcome](DbConnection &db) {
            outcome->products = LoadSoftwareProductRows(db);
            // This is set only after the products were read without throwing; a throw reaches the
            // completion as failure with productsRead false.
            outcome->productsRead = true;
            if (outcome->products.empty())
                return;
            // The computers of the first product are read in the same pass, so both lists fill
            // from one pass; their failure is caught and reported apart.
            const ListRow &first = outcome->products.front();
            try {
                outcome->computers = LoadComputersOfProductRows(db, first.text(NamePosition), first.text(VersionPosition));
            } catch (const std::exception &e) {
                outcome->computersFailure = FailureMessage(e);
            }
        },
        [this, outcome](const QString &failure) {
            // The product list is replaced even when reading failed, and then it has no rows.
            m_products->setRows(std::move(outcome->products));
            if (!outcome->productsRead) {
                ShowAndLogError(QString::fromLatin1(ERR90081) + failure, this);
            } else if (m_products->rowCountShown() > 0) {
                // With no product, the list of PCs keeps what it shows.
                showComputers(std::move(outcome->computers));
                if (!outcome->computersFailure.isEmpty())
                    ShowAndLogError(QString::fromLatin1(ERR90082) + outcome->computersFailure, this);
            }
            // loaded is emitted on every completion, failed or not.
            emit loaded();
        });
}

void TFrameAllSoftwareInformation::LoadComputersOfProduct(const QString &name, const QString &version)
{
    auto rows = std::make_shared<ListRows>();
    m_work->enqueue(
        ComputersWork, SerialViewWork::Merge::ReplaceWaiting,
        [rows, name, version](DbConnection &db) { *rows = LoadComputersOfProductRows(db, name, version); },
        [this, rows](const QString &failure) {
            showComputers(std::move(*rows));
            if (!failure.isEmpty())
                ShowAndLogError(QString::fromLatin1(ERR90082) + failure);
            emit computersLoaded();
        });
}

// For example, addresses that need 55 pixels still get 70, and ones that need 110 get 110.
void TFrameAllSoftwareInformation::showComputers(ListRows rows)
{
    m_computers->setRows(std::move(rows));
    // Whole addresses rather than the given width.
    m_computers->resizeColumnToContents(2);
    m_computers->header()->resizeSection(2, std::max(70, m_computers->header()->sectionSize(2)));
}

void TFrameAllSoftwareInformation::write(const char *code, std::function<void(DbConnection &)> work)
{
    // A change the user asked for is not lost when the program ends while it is being written.
    m_work->enqueue(
        WriteWork, SerialViewWork::Merge::Append, std::move(work),
        [this, code](const QString &failure) {
            // Every write emits written, failed or not; the code names the write that failed.
            if (!failure.isEmpty())
                ShowAndLogError(QString::fromLatin1(code) + failure);
            emit written();
        },
        AtProgramEnd::Finish);
}

void TFrameAllSoftwareInformation::InsertSoftwareProduct(const QString &name, const QString &version,
                                                         const QString &publisher, int available)
{
    // The values are captured by copy, so the worker reads no widget.
    write(ERR90084Insert, [=](DbConnection &db) { qm::InsertSoftwareProduct(db, name, version, publisher, available); });
}

void TFrameAllSoftwareInformation::UpdateAvailableLicenses(int productId, int available)
{
    write(ERR90085Update, [=](DbConnection &db) { qm::UpdateAvailableLicenses(db, productId, available); });
}

void TFrameAllSoftwareInformation::DeleteSoftwareProduct(int productId)
{
    write(ERR90086Delete, [=](DbConnection &db) { qm::DeleteSoftwareProduct(db, productId); });
}

const ListRow *TFrameAllSoftwareInformation::selectedProduct() const
{
    // Only the first selected row counts; the pointer refers to the list's shown row and holds
    // only while those rows stay as they are.
    const QModelIndexList selected = m_products->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    return &m_products->shownRow(selected.first().row());
}

void TFrameAllSoftwareInformation::TntListViewAllSoftwareDblClick()
{
    if (const ListRow *row = selectedProduct())
        LoadComputersOfProduct(row->text(NamePosition), row->text(VersionPosition));
}

void TFrameAllSoftwareInformation::TntPopupSoftwarePopup()
{
    const ListRow *row = selectedProduct();
    // Delete is allowed only when the used count reads exactly "0"; with no selection it stays
    // enabled and the click does nothing.
    m_deleteAction->setEnabled(!row || row->text(UsedPosition) == QLatin1String("0"));
}

TFormUpdateSoftwareProduct *TFrameAllSoftwareInformation::showProductDialog()
{
    // One dialog is created on first use and reused, so switching between add and update goes
    // through SetMode and SetupProduct.
    if (!m_dialog)
        m_dialog = new TFormUpdateSoftwareProduct(this, this);
    m_dialog->show();
    m_dialog->raise();
    return m_dialog;
}

void TFrameAllSoftwareInformation::AddSoftwareProductClick()
{
    TFormUpdateSoftwareProduct *dialog = showProductDialog();
    // The mode is set before SetupProduct, which reads it to choose between clearing and filling.
    dialog->SetMode(ProductDialogMode::Add);
    dialog->SetupProduct(QString(), QString(), QString(), 0);
}

void TFrameAllSoftwareInformation::UpdateNoOfAvailableLicenseClick()
{
    const ListRow *row = selectedProduct();
    if (!row)
        return;
    // The row is copied, so the values below do not depend on the list keeping that row while the
    // dialog is shown.
    const ListRow product = *row;
    TFormUpdateSoftwareProduct *dialog = showProductDialog();
    dialog->SetMode(ProductDialogMode::Update);
    // A caption that is not an integer gives id 0, and a licence count that does not parse gives
    // 0.
    dialog->SetProductId(IntegerOr(product.caption, 0));
    dialog->SetupProduct(product.text(NamePosition), product.text(VersionPosition), product.text(PublisherPosition),
                         IntegerOr(product.text(AvailablePosition), 0));
}

void TFrameAllSoftwareInformation::DeleteSoftwareProductClick()
{
    const ListRow *row = selectedProduct();
    if (!row)
        return;
    int productId = 0;
    // Unlike the update path, a bad id is reported under ERR90083 and nothing is written.
    if (!TryParseInteger(row->caption, productId)) {
        ShowAndLogError(QString::fromLatin1(ERR90083) + QStringLiteral("'%1' is not a valid integer value").arg(row->caption));
        return;
    }
    // The delete is appended to the write queue, and the product reload is queued after it.
    DeleteSoftwareProduct(productId);
    LoadSoftwareProducts();
}

} // namespace qm
