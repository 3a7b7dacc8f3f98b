#pragma once

// The "Find / Add PC(s)" dialog: registers computers in table computer, either found by a ping
// scan of an address range (every answering address is listed, the administrator checks the
// rows to add and gives each its group, retrieve method and WMI values) or given by one address.
// The scan runs off the main thread (PingSweep); the list and the progress bar follow it on the
// main thread, and closing the dialog stops it.

#include "core/store/computeradd.h"
#include "platform/icmppinger.h"
#include "ui/common/modelessdialog.h"
#include "ui/common/dialogfields.h"

#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class ComputerTreeHooks;
class PingSweep;

// Failure codes of the dialog's operations.
inline constexpr char ERR90149[] = "ERR90149";       // showing (the group query)
inline constexpr char ERR90150[] = "ERR90150";       // ping scan
inline constexpr char ERR90151_1[] = "ERR90151-1";   // adding, range mode
inline constexpr char ERR90151_2[] = "ERR90151-2";   // adding, specified mode

// The columns of the list of PCs.
enum FoundColumn { ColumnIP, ColumnGroup, ColumnMethod, ColumnComp, ColumnNamespace, ColumnUsername, ColumnPassword };

class TFormFindAddPC : public TModelessDialog
{
    Q_OBJECT
public:
    // The time-out of one ping.
    static constexpr int PingTimeoutMs = 1000;
    using PingerFactory = std::function<std::shared_ptr<Pinger>()>;

    explicit TFormFindAddPC(ComputerTreeHooks *tree, QWidget *parent = nullptr);
    ~TFormFindAddPC() override;

    // Where the scan's pinger comes from (the ICMP pinger unless replaced); it throws when no
    // pinger can be had. An empty function restores the ICMP pinger.
    static void SetPingerFactory(PingerFactory factory);

    // Whether a scan is running.
    bool IsScanning() const;
    // The rows of the list, top to bottom, with the password from the row's data.
    QList<FoundComputerRow> ListRows() const;

    // ---- Event handlers
    void TntRadioButtonIPRangeClick();
    void TntRadioButtonSpecifiedIPClick();
    void TntButtonSearchClick();
    void TntListViewListOfPCClick();
    void TntButtonSetMethodClick();
    void TntComboBoxMethodSelect();
    void TntButtonClearClick();
    void TntButtonAddPCClick();
    void SelectAllClick();
    void UnselectAllClick();

    void FormShow() override;
    void enableApplyButton() override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void CreateControls();
    void ShowIPRangeControls(bool on);
    void ShowSpecifiedIPControls(bool on);
    bool ValidateInput();
    void AddRangeComputers();
    void AddSpecifiedComputer();
    void SweepVisited(quint64 count, quint64 total, quint32 address, int bytes);
    void SweepFinished(PingSweep *sweep, bool cancelled);
    void StopScan();
    void InsertFoundRow(const QString &address);
    QTreeWidgetItem *SelectedRow() const;

    ComputerTreeHooks *m_tree;
    QList<QWidget *> m_rangeControls;
    QList<QWidget *> m_specifiedControls;
    QPointer<PingSweep> m_sweep;
    int m_lastProgress = -1;

    // ---- Controls (tests find them by object name)
    QGroupBox *TntGroupBox1 = nullptr;
    QRadioButton *TntRadioButtonIPRange = nullptr;
    QLineEdit *TntEditFromIP[4] = {};
    QLineEdit *TntEditToIP[4] = {};
    QPushButton *TntButtonSearch = nullptr;
    QRadioButton *TntRadioButtonSpecifiedIP = nullptr;
    QLineEdit *TntEditSpecifiedIP = nullptr;
    QGroupBox *TntGroupBox2 = nullptr;
    QLabel *TntLabelIP = nullptr;
    QComboBox *TntComboBoxComputerGroup = nullptr;
    QComboBox *TntComboBoxMethod = nullptr;
    QLabel *TntLabel6 = nullptr;
    WmiFields WMIFields;   // TntEditWMIComp, TntEditWMINamespace, TntEditWMIUsername, TntEditWMIPassword
    QPushButton *TntButtonSetMethod = nullptr;
    QGroupBox *TntGroupBoxListOfIP = nullptr;
    QTreeWidget *TntListViewListOfPC = nullptr;
    QMenu *TntPopupPCListMenu = nullptr;
    QPushButton *TntButtonHelp = nullptr;
    QPushButton *TntButtonClear = nullptr;
    QPushButton *TntButtonAddPC = nullptr;
    QPushButton *TntButtonCancel = nullptr;
    QProgressBar *ProgressBar = nullptr;   // panel 1 of the status bar
};

} // namespace qm
