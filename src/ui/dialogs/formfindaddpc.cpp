/*
 * A dialog that adds PCs to the store in one of two ways: by pinging a range of IPv4 addresses, or
 * by typing one address. In range mode, TntButtonSearchClick checks both addresses and starts a
 * PingSweep. Each reply adds an unchecked row to the list. The user picks a row, sets its group,
 * method and WMI values on the right, and applies them with "Set these values to this IP"; Add
 * PC(s) then stores every checked row. In the other mode a single address is checked and inserted.
 * m_sweep holds the running sweep; StopScan and a hide triggered by the application cancel it, and
 * signals from any other sweep are ignored. Each stored computer is also passed to the tree hook
 * when one is present.
 */
#include "ui/dialogs/formfindaddpc.h"

#include "core/ipaddress.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/pingsweep.h"
#include "core/settings.h"
#include "core/store/computerfields.h"
#include "core/store/computersql.h"
#include "ui/dialogs/computertreehooks.h"
#include "ui/common/dialogfields.h"
#include "ui/common/formmenusupport.h"
#include "ui/common/helpwindow.h"
#include "ui/common/windowhelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QHideEvent>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace qm {

namespace {

constexpr char kCaption[] = "Find / Add PC(s)";
// TntLabelIP shows this until a row is clicked or an address is typed.
constexpr char kNoAddressSelected[] = "please select from the below list";
// Used when WMI is chosen or applied with an empty namespace field.
constexpr char kDefaultNamespace[] = "root\\CIMV2";
// The Password column shows this for a password; the password itself stays in the row's data.
constexpr char kPasswordMask[] = "******";
// Also sizes the octet column: 4 × 34 + 40 = 176 pixels at least.
constexpr int kOctetEditWidth = 34;

// A function-local static, so one factory serves every dialog; it is empty until SetPingerFactory
// sets it.
TFormFindAddPC::PingerFactory &PingerSource()
{
    static TFormFindAddPC::PingerFactory factory;
    return factory;
}

// Uses the installed factory if there is one, otherwise opens an ICMP pinger; either may throw,
// and TntButtonSearchClick catches that.
std::shared_ptr<Pinger> NewPinger()
{
    if (PingerSource())
        return PingerSource()();
    return std::shared_ptr<Pinger>(IcmpPinger::Open());
}

QLabel *BoldDot(QWidget *parent, const QString &objectName)
{
    QLabel *dot = PlainLabel(QStringLiteral("."), parent);
    dot->setObjectName(objectName);
    QFont font = dot->font();
    font.setBold(true);
    dot->setFont(font);
    return dot;
}

// The real password sits in the Password column's Qt::UserRole data, not in its text.
QString PasswordOfRow(const QTreeWidgetItem *item)
{
    return item->data(ColumnPassword, Qt::UserRole).toString();
}

void SetPasswordOfRow(QTreeWidgetItem *item, const QString &password)
{
    item->setData(ColumnPassword, Qt::UserRole, password);
    // An empty password leaves the cell blank, so the mask appears only when a password is stored.
    item->setText(ColumnPassword, password.isEmpty() ? QString() : QString::fromLatin1(kPasswordMask));
}

} // namespace

TFormFindAddPC::TFormFindAddPC(ComputerTreeHooks *tree, QWidget *parent)
    : TModelessDialog("FormFindAddPC", kCaption, parent, ClosingMenus::Leave), m_tree(tree)
{
    CreateControls();
    FitClientArea(QSize(617, 496));
    CentreOnScreen(this);
}

TFormFindAddPC::~TFormFindAddPC() = default;

// Replaces the factory for every later scan in every dialog; an empty factory brings back the ICMP
// pinger.
void TFormFindAddPC::SetPingerFactory(PingerFactory factory)
{
    PingerSource() = std::move(factory);
}

void TFormFindAddPC::CreateControls()
{
    auto *dialogLayout = new QVBoxLayout(this);
    QVBoxLayout *layout = AddScrollingBody(dialogLayout);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    // ---- Left: the finding method
    TntGroupBox1 = new QGroupBox(QStringLiteral("Please select below PC finding method"), this);
    TntGroupBox1->setObjectName(QStringLiteral("TntGroupBox1"));
    auto *left = new QGridLayout(TntGroupBox1);
    TntRadioButtonIPRange = new QRadioButton(QStringLiteral("IP Range"), TntGroupBox1);
    TntRadioButtonIPRange->setObjectName(QStringLiteral("TntRadioButtonIPRange"));
    // Auto-exclusive radios cannot be unchecked in code once checked, but FormShow unchecks both;
    // the two click handlers set both states themselves instead.
    TntRadioButtonIPRange->setAutoExclusive(false);
    left->addWidget(TntRadioButtonIPRange, 0, 0, 1, 3);

    // Each row gets a label, a mark, four edits named prefix1 to prefix4 and three bold dots
    // numbered from firstDot. "From IP" gets dots 1–3 and "To IP" gets dots 4–6. Every control
    // goes into m_rangeControls so the whole row shows and hides with the range mode.
    auto addOctetRow = [&](int row, const QString &caption, QLineEdit **edits, const char *editPrefix, int firstDot) {
        QLabel *label = PlainLabel(caption, TntGroupBox1, QLatin1String(editPrefix) + QLatin1String("Label"));
        QLabel *mark = RequiredMark(TntGroupBox1, QLatin1String(editPrefix) + QLatin1String("Mark"));
        auto *octets = new QHBoxLayout;
        octets->setSpacing(2);
        m_rangeControls << label << mark;
        for (int k = 0; k < 4; ++k) {
            edits[k] = new QLineEdit(TntGroupBox1);
            edits[k]->setObjectName(QString::fromLatin1(editPrefix) + QString::number(k + 1));
            edits[k]->setMaxLength(3);
            edits[k]->setFixedWidth(kOctetEditWidth);
            octets->addWidget(edits[k]);
            m_rangeControls << edits[k];
            if (k < 3) {
                QLabel *dot = BoldDot(TntGroupBox1, QStringLiteral("TntLabelDot%1").arg(firstDot + k));
                octets->addWidget(dot);
                m_rangeControls << dot;
            }
        }
        octets->addStretch();
        left->addWidget(label, row, 0);
        left->addWidget(mark, row, 1);
        left->addLayout(octets, row, 2);
    };
    addOctetRow(1, QStringLiteral("From IP"), TntEditFromIP, "TntEditFromIP", 1);
    addOctetRow(2, QStringLiteral("To IP"), TntEditToIP, "TntEditToIP", 4);

    TntButtonSearch = new QPushButton(QStringLiteral("Scan the network..."), TntGroupBox1);
    TntButtonSearch->setObjectName(QStringLiteral("TntButtonSearch"));
    left->addWidget(TntButtonSearch, 3, 2, Qt::AlignLeft);
    // The scan button belongs to the range controls, so it is hidden in specified mode.
    m_rangeControls << TntButtonSearch;

    TntRadioButtonSpecifiedIP = new QRadioButton(QStringLiteral("Specified IP"), TntGroupBox1);
    TntRadioButtonSpecifiedIP->setObjectName(QStringLiteral("TntRadioButtonSpecifiedIP"));
    TntRadioButtonSpecifiedIP->setAutoExclusive(false);
    left->addWidget(TntRadioButtonSpecifiedIP, 4, 0, 1, 3);
    QLabel *ipLabel = PlainLabel(QStringLiteral("IP"), TntGroupBox1, QStringLiteral("TntEditSpecifiedIPLabel"));
    QLabel *ipMark = RequiredMark(TntGroupBox1, QStringLiteral("TntEditSpecifiedIPMark"));
    TntEditSpecifiedIP = new QLineEdit(TntGroupBox1);
    TntEditSpecifiedIP->setObjectName(QStringLiteral("TntEditSpecifiedIP"));
    // 15 characters is the longest dotted address, as in 255.255.255.255.
    TntEditSpecifiedIP->setMaxLength(15);
    left->addWidget(ipLabel, 5, 0);
    left->addWidget(ipMark, 5, 1);
    left->addWidget(TntEditSpecifiedIP, 5, 2);
    m_specifiedControls << ipLabel << ipMark << TntEditSpecifiedIP;
    left->setRowStretch(6, 1);
    left->setColumnMinimumWidth(2, 4 * kOctetEditWidth + 40);
    top->addWidget(TntGroupBox1);

    // ---- Right: the retrieve method of the selected address
    TntGroupBox2 = new QGroupBox(QStringLiteral("Retrieve information method"), this);
    TntGroupBox2->setObjectName(QStringLiteral("TntGroupBox2"));
    auto *right = new QGridLayout(TntGroupBox2);
    int row = 0;
    TntLabelIP = PlainLabel(QString::fromLatin1(kNoAddressSelected), TntGroupBox2);
    TntLabelIP->setObjectName(QStringLiteral("TntLabelIP"));
    AddFormRow(right, row, QStringLiteral("IP"), TntLabelIP, false);
    TntComboBoxComputerGroup = new QComboBox(TntGroupBox2);
    TntComboBoxComputerGroup->setObjectName(QStringLiteral("TntComboBoxComputerGroup"));
    AddFormRow(right, row, QStringLiteral("Computer Group"), TntComboBoxComputerGroup, false);
    TntComboBoxMethod = new QComboBox(TntGroupBox2);
    TntComboBoxMethod->setObjectName(QStringLiteral("TntComboBoxMethod"));
    TntComboBoxMethod->setToolTip(QStringLiteral("Retrieving PC information Method, WMI or TCP..."));
    TntComboBoxMethod->addItems({QStringLiteral("Please Select..."), QStringLiteral("TCP (through Quillmark Client)"),
                                 QStringLiteral("WMI (directly access to this PC)")});
    AddFormRow(right, row, QStringLiteral("Retrieve Method"), TntComboBoxMethod, false);
    TntLabel6 = PlainLabel(QStringLiteral("It is suggested to use TCP method because it can retrieve more information "
                                          "such as software information."),
                           TntGroupBox2);
    TntLabel6->setObjectName(QStringLiteral("TntLabel6"));
    TntLabel6->setWordWrap(true);
    QFont noteFont = TntLabel6->font();
    noteFont.setBold(true);
    noteFont.setUnderline(true);
    TntLabel6->setFont(noteFont);
    right->addWidget(TntLabel6, row++, 0, 1, 3);

    // The WMI field bundle keeps its widgets together so that setEnabled and clear act on all of
    // them at once.
    WMIFields = AddWmiFields(right, row, TntGroupBox2);
    TntButtonSetMethod = new QPushButton(QStringLiteral("Set these values to this IP"), TntGroupBox2);
    TntButtonSetMethod->setObjectName(QStringLiteral("TntButtonSetMethod"));
    right->addWidget(TntButtonSetMethod, row++, 2, Qt::AlignRight);
    right->setColumnMinimumWidth(2, 200);
    top->addWidget(TntGroupBox2, 1);

    // ---- Bottom: the list of PCs
    TntGroupBoxListOfIP = new QGroupBox(QStringLiteral("List of PC(s)"), this);
    TntGroupBoxListOfIP->setObjectName(QStringLiteral("TntGroupBoxListOfIP"));
    auto *listLayout = new QVBoxLayout(TntGroupBoxListOfIP);
    TntListViewListOfPC = new QTreeWidget(TntGroupBoxListOfIP);
    TntListViewListOfPC->setObjectName(QStringLiteral("TntListViewListOfPC"));
    TntListViewListOfPC->setToolTip(QStringLiteral(
        "Please select the PC(s) and its retrieving method, or right-click to select/unselect all..."));
    TntListViewListOfPC->setHeaderLabels({QStringLiteral("IP"), QStringLiteral("Computer Group"),
                                          QStringLiteral("Retrieve Method"), QStringLiteral("Comp"),
                                          QStringLiteral("Namespace"), QStringLiteral("Username"),
                                          QStringLiteral("Password")});
    PrepareReportList(TntListViewListOfPC);
    // Wide enough for the captions and for a domain user name.
    const int widths[] = {105, 110, 110, 95, 95, 105, 70};
    for (int column = ColumnIP; column <= ColumnPassword; ++column)
        TntListViewListOfPC->setColumnWidth(column, widths[column]);
    // Narrower than its columns, the list scrolls sideways.
    TntListViewListOfPC->setMinimumHeight(120);
    // Right-clicks raise customContextMenuRequested, which opens TntPopupPCListMenu below.
    TntListViewListOfPC->setContextMenuPolicy(Qt::CustomContextMenu);
    listLayout->addWidget(TntListViewListOfPC);
    layout->addWidget(TntGroupBoxListOfIP, 1);

    TntPopupPCListMenu = new QMenu(this);
    TntPopupPCListMenu->setObjectName(QStringLiteral("TntPopupPCListMenu"));
    QAction *selectAll = TntPopupPCListMenu->addAction(QStringLiteral("Select all"));
    selectAll->setObjectName(QStringLiteral("SelectAll"));
    QAction *unselectAll = TntPopupPCListMenu->addAction(QStringLiteral("Un-select all"));
    unselectAll->setObjectName(QStringLiteral("UnselectAll"));

    // ---- Buttons and status bar
    TntButtonHelp = NewButton("TntButtonHelp", "Help", nullptr);
    TntButtonClear = NewButton("TntButtonClear", "Clear", nullptr);
    TntButtonAddPC = NewButton("TntButtonAddPC", "Add PC(s)", nullptr);
    TntButtonCancel = NewButton("TntButtonCancel", "Cancel", nullptr);
    AddButtonPanel(dialogLayout, {TntButtonHelp}, {TntButtonClear, TntButtonAddPC, TntButtonCancel});
    AddStatusBar(dialogLayout);
    // The bar lives in the status bar and stays hidden until a scan starts; its value is a
    // percentage.
    ProgressBar = new QProgressBar(TntStatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setFixedWidth(120);
    ProgressBar->hide();
    TntStatusBar->addPermanentWidget(ProgressBar);

    // The focus entering one of the nine address edits enables "Add PC(s)".
    EnableApplyOnFocus(TntEditSpecifiedIP);
    for (int k = 0; k < 4; ++k)
        EnableApplyOnFocus({TntEditFromIP[k], TntEditToIP[k]});

    // Three characters in an octet edit move on to the next field.
    QWidget *const order[] = {TntEditFromIP[0], TntEditFromIP[1], TntEditFromIP[2], TntEditFromIP[3], TntEditToIP[0],
                              TntEditToIP[1],   TntEditToIP[2],   TntEditToIP[3],   TntButtonSearch};
    // Entries 0 to 7 are the eight octet edits, so the cast holds, and the last "To" octet passes
    // the focus on to the scan button.
    for (int i = 0; i < 8; ++i) {
        auto *edit = static_cast<QLineEdit *>(order[i]);
        QWidget *next = order[i + 1];
        connect(edit, &QLineEdit::textChanged, this, [edit, next] {
            if (edit->text().size() >= 3)
                next->setFocus();
        });
    }

    connect(TntRadioButtonIPRange, &QRadioButton::clicked, this, &TFormFindAddPC::TntRadioButtonIPRangeClick);
    connect(TntRadioButtonSpecifiedIP, &QRadioButton::clicked, this, &TFormFindAddPC::TntRadioButtonSpecifiedIPClick);
    connect(TntButtonSearch, &QPushButton::clicked, this, &TFormFindAddPC::TntButtonSearchClick);
    connect(TntListViewListOfPC, &QTreeWidget::itemClicked, this, &TFormFindAddPC::TntListViewListOfPCClick);
    // A double-click goes to the same handler as a single click.
    connect(TntListViewListOfPC, &QTreeWidget::itemDoubleClicked, this, &TFormFindAddPC::TntListViewListOfPCClick);
    connect(TntListViewListOfPC, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        TntPopupPCListMenu->popup(TntListViewListOfPC->viewport()->mapToGlobal(at));
    });
    connect(selectAll, &QAction::triggered, this, &TFormFindAddPC::SelectAllClick);
    connect(unselectAll, &QAction::triggered, this, &TFormFindAddPC::UnselectAllClick);
    connect(TntButtonSetMethod, &QPushButton::clicked, this, &TFormFindAddPC::TntButtonSetMethodClick);
    // activated fires only on a user's choice, not on setCurrentIndex, so TntListViewListOfPCClick
    // sets the WMI fields' state itself.
    connect(TntComboBoxMethod, &QComboBox::activated, this, &TFormFindAddPC::TntComboBoxMethodSelect);
    // textEdited ignores changes made in code, so clearing the edit does not touch the label or
    // the Comp field.
    connect(TntEditSpecifiedIP, &QLineEdit::textEdited, this, [this](const QString &text) {
        TntLabelIP->setText(text);
        WMIFields.comp->setText(text);
    });
    // The help opens above this dialog, which stays on top of the other windows.
    connect(TntButtonHelp, &QPushButton::clicked, this,
            [this] { OpenHelp(QString::fromLatin1(HelpTopicFindAddPC), this); });
    connect(TntButtonClear, &QPushButton::clicked, this, &TFormFindAddPC::TntButtonClearClick);
    connect(TntButtonAddPC, &QPushButton::clicked, this, &TFormFindAddPC::TntButtonAddPCClick);
    // Closing runs hideEvent, which stops a running scan.
    connect(TntButtonCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TFormFindAddPC::enableApplyButton()
{
    // Makes Add PC(s) clickable again after FormShow disabled it.
    TntButtonAddPC->setEnabled(true);
}

void TFormFindAddPC::hideEvent(QHideEvent *event)
{
    // Closing stops a scan; the pings in flight end within their time-out.
    if (!event->spontaneous())
        StopScan();
    TModelessDialog::hideEvent(event);
}

void TFormFindAddPC::FormShow()
{
    // The scan is stopped first, so no late reply can add a row to the list cleared below.
    StopScan();
    ShowIPRangeControls(false);
    ShowSpecifiedIPControls(false);
    TntEditSpecifiedIP->clear();
    for (int k = 0; k < 4; ++k) {
        TntEditFromIP[k]->clear();
        TntEditToIP[k]->clear();
    }
    TntLabelIP->setText(QString::fromLatin1(kNoAddressSelected));
    TntComboBoxMethod->setCurrentIndex(MethodIndexNone);
    WMIFields.comp->clear();
    WMIFields.nameSpace->setText(WMINamespace);
    WMIFields.userName->setText(WMIUsername);
    WMIFields.password->setText(WMIPassword);
    WMIFields.setEnabled(false);
    TntListViewListOfPC->clear();
    TntButtonAddPC->setEnabled(false);
    // Refills the group choices each time the dialog is shown, reporting failures under ERR90149.
    FillGroupCombo(TntComboBoxComputerGroup, ERR90149);
    ProgressBar->hide();
    // Neither radio is checked now, so both sets of address controls stay hidden until a method is
    // picked.
    setStatus(QString::fromLatin1(MsgSelectFindMethod));
}

void TFormFindAddPC::ShowIPRangeControls(bool on)
{
    TntRadioButtonIPRange->setChecked(on);
    for (QWidget *control : m_rangeControls)
        control->setVisible(on);
}

void TFormFindAddPC::ShowSpecifiedIPControls(bool on)
{
    TntRadioButtonSpecifiedIP->setChecked(on);
    for (QWidget *control : m_specifiedControls)
        control->setVisible(on);
}

void TFormFindAddPC::TntRadioButtonIPRangeClick()
{
    ShowIPRangeControls(true);
    ShowSpecifiedIPControls(false);
    TntButtonSetMethod->show();
    TntGroupBoxListOfIP->show();
    setStatus(QString::fromLatin1(MsgProvideRange));
}

void TFormFindAddPC::TntRadioButtonSpecifiedIPClick()
{
    ShowIPRangeControls(false);
    ShowSpecifiedIPControls(true);
    TntButtonSetMethod->hide();
    // Specified mode uses neither the list nor the Set button.
    TntGroupBoxListOfIP->hide();
    setStatus(QString::fromLatin1(MsgProvideSpecifiedIP));
}

// ---- Ping scan ------------------------------------------------------------------------------

bool TFormFindAddPC::IsScanning() const
{
    // A sweep that has been cancelled but not yet forgotten does not count as scanning.
    return m_sweep && !m_sweep->isCancelled();
}

void TFormFindAddPC::TntButtonSearchClick()
{
    // OctetValues gives no value for an invalid address, which stops the scan before anything
    // changes.
    const auto from = OctetValues(TntEditFromIP[0]->text(), TntEditFromIP[1]->text(), TntEditFromIP[2]->text(),
                                  TntEditFromIP[3]->text());
    if (!from) {
        TntEditFromIP[0]->setFocus();
        ShowInformationBox(QString::fromLatin1(MsgProvideValidIP));
        return;
    }
    const auto to = OctetValues(TntEditToIP[0]->text(), TntEditToIP[1]->text(), TntEditToIP[2]->text(),
                                TntEditToIP[3]->text());
    if (!to) {
        TntEditToIP[0]->setFocus();
        ShowInformationBox(QString::fromLatin1(MsgProvideValidIP));
        return;
    }
    // Only one sweep is current; an older one is cancelled and its signals are ignored from here
    // on.
    StopScan();
    std::shared_ptr<Pinger> pinger;
    try {
        pinger = NewPinger();
    } catch (const std::exception &e) {
        // No pinger at all: one box says why, and nothing is listed.
        ReportFailure(ERR90150, e);
        return;
    }
    setStatus(QString::fromLatin1(MsgScanningPatience));
    // -1 matches no percentage, so the first visited address always updates the bar.
    m_lastProgress = -1;
    ProgressBar->setValue(0);
    ProgressBar->show();
    TntButtonSearch->setEnabled(false);
    auto *sweep = new PingSweep(std::move(pinger), AddressBox(*from, *to), PingTimeoutMs, PingSweep::DefaultParallelism,
                                this);
    m_sweep = sweep;
    connect(sweep, &PingSweep::visited, this, &TFormFindAddPC::SweepVisited);
    // The lambda passes the sweep itself along, so SweepFinished can tell a stale sweep from the
    // current one.
    connect(sweep, &PingSweep::finished, this, [this, sweep](bool cancelled) { SweepFinished(sweep, cancelled); });
    sweep->start();
}

void TFormFindAddPC::SweepVisited(quint64 count, quint64 total, quint32 address, int bytes)
{
    // Drops signals from a sweep that StopScan has already given up.
    if (sender() != m_sweep)
        return;
    const int percent = ScanProgressPercent(count, total);
    // The bar is only redrawn when the whole percentage changes.
    if (percent != m_lastProgress) {
        m_lastProgress = percent;
        ProgressBar->setValue(percent);
    }
    // Only an address that answered with data gets a row.
    if (bytes > 0)
        InsertFoundRow(DottedAddress(address));
}

void TFormFindAddPC::SweepFinished(PingSweep *sweep, bool cancelled)
{
    // A stale sweep changes nothing on screen; only the current one re-enables the scan button and
    // clears m_sweep. Every sweep is deleted once it reports finished.
    if (sweep == m_sweep) {
        if (!cancelled)
            ProgressBar->hide();
        TntButtonSearch->setEnabled(true);
        m_sweep = nullptr;
    }
    sweep->deleteLater();
}

void TFormFindAddPC::StopScan()
{
    if (!m_sweep)
        return;
    // The sweep deletes itself once its last ping has ended.
    m_sweep->cancel();
    // With m_sweep cleared, the cancelled sweep's later signals fail the checks in SweepVisited
    // and SweepFinished. The progress bar is left as it is.
    m_sweep = nullptr;
    TntButtonSearch->setEnabled(true);
}

void TFormFindAddPC::InsertFoundRow(const QString &address)
{
    auto *item = new QTreeWidgetItem;
    // Rows are checkable and start unchecked; Add PC(s) stores only checked rows.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(ColumnIP, Qt::Unchecked);
    item->setText(ColumnIP, address);
    // A found row starts with no group, the TCP method and the configured WMI defaults.
    item->setText(ColumnGroup, QString::fromLatin1(FoundNoGroup));
    item->setText(ColumnMethod, QString::fromLatin1(FoundMethodTcp));
    item->setText(ColumnComp, address);
    item->setText(ColumnNamespace, WMINamespace);
    item->setText(ColumnUsername, WMIUsername);
    SetPasswordOfRow(item, WMIPassword);
    // The newest found address is always the first row.
    TntListViewListOfPC->insertTopLevelItem(0, item);
}

// ---- The list and the right panel -----------------------------------------------------------

QTreeWidgetItem *TFormFindAddPC::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = TntListViewListOfPC->selectedItems();
    // Returns the first selected row, or null when none is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

void TFormFindAddPC::TntListViewListOfPCClick()
{
    const QTreeWidgetItem *row = SelectedRow();
    if (!row)
        return;
    const QString address = row->text(ColumnIP);
    TntLabelIP->setText(address);
    const QString group = row->text(ColumnGroup);
    // The no-group marker selects the first combo entry. A group name not in the combo makes
    // findText return -1, which leaves no entry selected.
    TntComboBoxComputerGroup->setCurrentIndex(group == QLatin1String(FoundNoGroup)
                                                  ? 0
                                                  : TntComboBoxComputerGroup->findText(group, Qt::MatchExactly));
    // Any method text other than the TCP marker shows as WMI.
    const bool tcp = row->text(ColumnMethod) == QLatin1String(FoundMethodTcp);
    TntComboBoxMethod->setCurrentIndex(tcp ? MethodIndexTcp : MethodIndexWmi);
    WMIFields.setEnabled(!tcp);
    // Empty cells fall back to the defaults; the Comp field falls back to the row's own address.
    auto orDefault = [](const QString &value, const QString &fallback) { return value.isEmpty() ? fallback : value; };
    WMIFields.comp->setText(orDefault(row->text(ColumnComp), address));
    WMIFields.nameSpace->setText(orDefault(row->text(ColumnNamespace), WMINamespace));
    WMIFields.userName->setText(orDefault(row->text(ColumnUsername), WMIUsername));
    WMIFields.password->setText(orDefault(PasswordOfRow(row), WMIPassword));
}

void TFormFindAddPC::TntButtonSetMethodClick()
{
    const QTreeWidgetItem *selected = SelectedRow();
    // Nothing happens without a selected row.
    if (TntListViewListOfPC->topLevelItemCount() == 0 || !selected)
        return;
    if (WMIFields.comp->text().isEmpty()) {
        WMIFields.comp->setFocus();
        ShowInformationBox(QString::fromLatin1(MsgProvideValidNameOrIP));
        return;
    }
    // With duplicate rows, the first row of that address receives the values.
    const QList<QTreeWidgetItem *> matches =
        TntListViewListOfPC->findItems(selected->text(ColumnIP), Qt::MatchExactly, ColumnIP);
    if (matches.isEmpty())
        return;
    QTreeWidgetItem *row = matches.first();
    // The selection moves to the row that receives the values.
    TntListViewListOfPC->setCurrentItem(row);
    const QString group = ChosenGroupName(TntComboBoxComputerGroup);
    // An empty group choice is stored back as the no-group marker.
    row->setText(ColumnGroup, group.isEmpty() ? QString::fromLatin1(FoundNoGroup) : group);
    // With no method chosen, the method cells are left as they were. Choosing TCP changes only the
    // method text and keeps any WMI values already in the row.
    switch (TntComboBoxMethod->currentIndex()) {
    case MethodIndexTcp:
        row->setText(ColumnMethod, QString::fromLatin1(FoundMethodTcp));
        break;
    case MethodIndexWmi:
        row->setText(ColumnMethod, QString::fromLatin1(FoundMethodWmi));
        row->setText(ColumnComp, WMIFields.comp->text());
        row->setText(ColumnNamespace, WMIFields.nameSpace->text().isEmpty() ? QString::fromLatin1(kDefaultNamespace)
                                                                            : WMIFields.nameSpace->text());
        row->setText(ColumnUsername, WMIFields.userName->text());
        SetPasswordOfRow(row, WMIFields.password->text());
        break;
    default:
        break;
    }
}

void TFormFindAddPC::TntComboBoxMethodSelect()
{
    // Only the WMI choice enables the WMI fields.
    const bool wmi = TntComboBoxMethod->currentIndex() == MethodIndexWmi;
    WMIFields.setEnabled(wmi);
    if (wmi && WMIFields.nameSpace->text().isEmpty())
        WMIFields.nameSpace->setText(QString::fromLatin1(kDefaultNamespace));
}

void TFormFindAddPC::SelectAllClick()
{
    for (int i = 0; i < TntListViewListOfPC->topLevelItemCount(); ++i)
        TntListViewListOfPC->topLevelItem(i)->setCheckState(ColumnIP, Qt::Checked);
}

void TFormFindAddPC::UnselectAllClick()
{
    for (int i = 0; i < TntListViewListOfPC->topLevelItemCount(); ++i)
        TntListViewListOfPC->topLevelItem(i)->setCheckState(ColumnIP, Qt::Unchecked);
}

// A running scan is not stopped, so addresses it still finds appear in the emptied list. The IP
// label and the Add button are left as they are.
void TFormFindAddPC::TntButtonClearClick()
{
    for (int k = 0; k < 4; ++k) {
        TntEditFromIP[k]->clear();
        TntEditToIP[k]->clear();
    }
    TntEditSpecifiedIP->clear();
    WMIFields.clear();
    TntComboBoxComputerGroup->setCurrentIndex(0);
    TntComboBoxMethod->setCurrentIndex(MethodIndexNone);
    WMIFields.setEnabled(false);
    TntListViewListOfPC->clear();
}

QList<FoundComputerRow> TFormFindAddPC::ListRows() const
{
    // Rows come in display order, newest found first, and carry the real passwords rather than the
    // mask.
    QList<FoundComputerRow> rows;
    for (int i = 0; i < TntListViewListOfPC->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = TntListViewListOfPC->topLevelItem(i);
        FoundComputerRow row;
        row.checked = item->checkState(ColumnIP) == Qt::Checked;
        row.address = item->text(ColumnIP);
        row.groupColumn = item->text(ColumnGroup);
        row.methodColumn = item->text(ColumnMethod);
        row.comp = item->text(ColumnComp);
        row.nameSpace = item->text(ColumnNamespace);
        row.userName = item->text(ColumnUsername);
        row.password = PasswordOfRow(item);
        rows.append(row);
    }
    return rows;
}

// ---- Adding ---------------------------------------------------------------------------------

bool TFormFindAddPC::ValidateInput()
{
    // Range mode needs a non-empty list with at least one checked row; each row already holds its
    // own group and method.
    if (TntRadioButtonIPRange->isChecked()) {
        if (TntListViewListOfPC->topLevelItemCount() == 0) {
            TntEditFromIP[0]->setFocus();
            ShowInformationBox(QString::fromLatin1(MsgIPListEmpty));
            return false;
        }
        const QList<FoundComputerRow> rows = ListRows();
        if (std::none_of(rows.begin(), rows.end(), [](const FoundComputerRow &row) { return row.checked; })) {
            TntListViewListOfPC->setFocus();
            ShowInformationBox(QString::fromLatin1(MsgSelectAnyPC));
            return false;
        }
        return true;
    }
    // Every other state goes down the specified-address path, including when neither radio is
    // checked.
    if (!CheckFieldNotEmpty(TntEditSpecifiedIP, QStringLiteral("IP")))
        return false;
    // Surrounding blanks are trimmed before the address is checked.
    if (!IsValidIP(TntEditSpecifiedIP->text().trimmed())) {
        TntEditSpecifiedIP->setFocus();
        ShowInformationBox(QString::fromLatin1(MsgProvideValidIP));
        return false;
    }
    if (TntComboBoxMethod->currentIndex() == MethodIndexNone) {
        ShowInformationBox(QString::fromLatin1(MsgSelectRetrieveMethod));
        TntComboBoxMethod->setFocus();
        return false;
    }
    return true;
}

void TFormFindAddPC::TntButtonAddPCClick()
{
    if (!ValidateInput())
        return;
    if (TntRadioButtonIPRange->isChecked())
        AddRangeComputers();
    else
        AddSpecifiedComputer();
}

void TFormFindAddPC::AddRangeComputers()
{
    try {
        // The callback runs once for each added computer, so the tree gets a node for each one.
        // The saved status appears only if the whole call returns without throwing.
        AddCheckedComputers(MainDbConnection(), ListRows(), [this](const AddedComputer &computer) {
            if (m_tree)
                m_tree->AddComputerNode(computer.id, computer.address, computer.groupName, ComputerStatusActive);
        });
        setStatus(QString::fromLatin1(MsgNewPCSaved));
    } catch (const std::exception &e) {
        ReportFailure(ERR90151_1, e);
    }
}

void TFormFindAddPC::AddSpecifiedComputer()
{
    try {
        // Stored in the form rebuilt from its four numbers, whatever blanks or signs were typed.
        const QString address = CanonicalIP(TntEditSpecifiedIP->text()).value_or(QString());
        DbConnection &connection = MainDbConnection();
        // A duplicate address is reported both in a box and in the status line, and nothing is
        // stored.
        if (ComputerIpExists(connection, address)) {
            const QString text = FormatMessage(MsgIPExists, address);
            ShowInformationBox(text);
            setStatus(text);
            return;
        }
        const QString groupName = ChosenGroupName(TntComboBoxComputerGroup);
        ComputerRow computer;
        computer.address = address;
        // The group id is looked up by the name chosen in the combo.
        computer.groupId = GroupIdByName(connection, groupName);
        computer.method = StoredMethodOfIndex(TntComboBoxMethod->currentIndex());
        computer.comp = WMIFields.comp->text();
        computer.nameSpace = WMIFields.nameSpace->text();
        computer.userName = WMIFields.userName->text();
        computer.status = ComputerStatusActive;
        // The password is passed apart from the row; an id of 0 is treated as a failed insert and
        // reported through the catch below.
        const int id = InsertComputer(connection, computer, WMIFields.password->text());
        if (id == 0)
            throw std::runtime_error("The PC information could not be saved; the system log holds the reason.");
        setStatus(QString::fromLatin1(MsgNewPCSaved));
        if (m_tree)
            m_tree->AddComputerNode(id, address, groupName, ComputerStatusActive);
    } catch (const std::exception &e) {
        ReportFailure(ERR90151_2, e);
    }
}

} // namespace qm
