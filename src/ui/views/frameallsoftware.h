#pragma once

// The all-software view: the software products of the whole network (name, version,
// publisher, licences owned and installed copies) and, beside them, the computers that have
// the chosen product installed. Its pop-up menu adds products, edits the licences owned and
// deletes the products installed nowhere (through TFormUpdateSoftwareProduct), and exports the
// list. It also holds the software refresh, which rebuilds products, mappings and counts from
// the latest scans of all computers.
//
// All database work runs on a worker, in the order it was asked for (serialviewwork.h): a load
// asked while the refresh runs shows the refreshed counts, a load after a write reads it back.
// A refresh asked while one runs runs once more afterwards; several asked meanwhile run once
// (and whoever asked for them hears of that one's end).
// Failures show and log their codes: "ERR90080 : " the refresh, "ERR90081 : " the products,
// "ERR90082 : " the list of PCs, "ERR90083 : " a product to delete whose key is no number,
// "ERR90084 : " / "ERR90085 : " / "ERR90086 : " the insert, the update and the deletion.

#include "ui/views/inventorylistview.h"
#include "ui/views/inventoryview.h"
#include "ui/views/listsort.h"

#include <QFrame>
#include <deque>
#include <functional>
#include <vector>

class QAction;
class QGroupBox;

namespace qm {

class DbConnection;
class SerialViewWork;
class TFormUpdateSoftwareProduct;

inline constexpr char ERR90080[] = "ERR90080 : ";
inline constexpr char ERR90081[] = "ERR90081 : ";
inline constexpr char ERR90082[] = "ERR90082 : ";
inline constexpr char ERR90083[] = "ERR90083 : ";
// The codes of the writes share their numbers with the PC information window's loads.
inline constexpr char ERR90084Insert[] = "ERR90084 : ";
inline constexpr char ERR90085Update[] = "ERR90085 : ";
inline constexpr char ERR90086Delete[] = "ERR90086 : ";

class TFrameAllSoftwareInformation : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    explicit TFrameAllSoftwareInformation(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    void LoadAll() override { LoadAllSoftware(); }
    void LoadComputer(const QString &) override {}
    void RebuildSoftwareInventory(std::function<void()> whenDone = {}) override;
    // The products' load (LoadAllSoftware) asked so far has ended.
    void WhenLoaded(std::function<void()> done) override;

    void LoadAllSoftware();
    // The products, then the computers of the first one (when there is one).
    void LoadSoftwareProducts();
    void LoadComputersOfProduct(const QString &name, const QString &version);

    // The writes; each reports its own failure.
    void InsertSoftwareProduct(const QString &name, const QString &version, const QString &publisher, int available);
    void UpdateAvailableLicenses(int productId, int available);
    void DeleteSoftwareProduct(int productId);

    // Whether database work is running or waiting.
    bool isBusy() const;
    // Whether the software refresh is running.
    bool isRefreshing() const;

    InventoryListView *productList() const { return m_products; }
    InventoryListView *computerList() const { return m_computers; }
    // The product dialog, once the menu has created it.
    TFormUpdateSoftwareProduct *productDialog() const { return m_dialog; }

    // ---- Handlers
    void TntListViewAllSoftwareDblClick();
    void TntPopupSoftwarePopup();
    void AddSoftwareProductClick();
    void UpdateNoOfAvailableLicenseClick();
    void DeleteSoftwareProductClick();

    static SortFlagTable &SortFlags();

signals:
    // The products (and the computers of the first) are shown, or their failure reported.
    void loaded();
    // The list of PCs of a double-clicked product is shown, or its failure reported.
    void computersLoaded();
    // A software refresh has ended.
    void refreshed();
    // A write has ended.
    void written();

private:
    // The selected product row, or nullptr.
    const ListRow *selectedProduct() const;
    TFormUpdateSoftwareProduct *showProductDialog();
    void showComputers(ListRows rows);
    void write(const char *code, std::function<void(DbConnection &)> work);

    InventoryListView *m_products;
    QGroupBox *m_groupBoxPC;
    InventoryListView *m_computers;
    QAction *m_deleteAction;
    SerialViewWork *m_work;
    // Per refresh running or waiting, in their order: what runs when it has ended.
    std::deque<std::vector<std::function<void()>>> m_refreshWaiters;
    TFormUpdateSoftwareProduct *m_dialog = nullptr;   // a child of the frame once created
};

} // namespace qm
