/*
 * Builds and drives the add-or-update dialog for one software product. The frame calls SetMode and
 * then SetupProduct, which clears or fills the four edits and locks name, version and publisher in
 * update mode. Apply stays disabled until a field is entered or update mode enables it. It then
 * validates, hands the write to the frame and asks the frame to reload, leaving the dialog open.
 * setVisible marks the span of showing, so focus the window gives a field then does not count as
 * entering it.
 */
#include "ui/views/formupdatesoftwareproduct.h"

#include "core/messageboxes.h"
#include "core/store/softwareproducts.h"
#include "platform/integerparse.h"
#include "ui/common/dialogfields.h"
#include "ui/common/windowhelpers.h"
#include "ui/views/frameallsoftware.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The add caption is also the first title; SetupProduct picks between the two captions on every
// call.
constexpr char kAddCaption[] = "Add new software product";
constexpr char kUpdateCaption[] = "Update software product";

} // namespace

TFormUpdateSoftwareProduct::TFormUpdateSoftwareProduct(TFrameAllSoftwareInformation *frame, QWidget *parent)
    : TModelessDialog("FormUpdateSoftwareProduct", kAddCaption, parent, ClosingMenus::Leave), m_frame(frame)
{
    auto *layout = new QVBoxLayout(this);
    m_groupBox = new QGroupBox(QStringLiteral("Software Information"), this);
    m_groupBox->setObjectName(QStringLiteral("GroupBoxSoftwareInformation"));
    auto *grid = new QGridLayout(m_groupBox);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(2, 1);
    auto newEdit = [this](const char *objectName, const char *column) {
        auto *edit = new QLineEdit(m_groupBox);
        edit->setObjectName(QString::fromLatin1(objectName));
        LimitToColumn(edit, QStringLiteral("software_inventory"), QString::fromLatin1(column));
        return edit;
    };
    int row = 0;
    m_name = newEdit("TntEditSoftwareName", "_DisplayName");
    // The true flag goes with the two fields ValidateProduct checks, name and available licences.
    AddFormRow(grid, row, QString::fromLatin1(SoftwareNameLabel), m_name, true);
    m_version = newEdit("TntEditVersion", "_DisplayVersion");
    AddFormRow(grid, row, QStringLiteral("Version"), m_version, false);
    m_publisher = newEdit("TntEditPublisher", "_Publisher");
    AddFormRow(grid, row, QStringLiteral("Publisher"), m_publisher, false);
    m_available = newEdit("TntEditNoOfAvailableLicenses", "_no_of_available_license");
    AddFormRow(grid, row, QString::fromLatin1(AvailableLicensesLabel), m_available, true);
    layout->addWidget(m_groupBox);

    m_apply = NewButton("TntButtonApply", "Apply", "");
    m_cancel = NewButton("TntButtonCancel", "Cancel", "");
    AddButtonPanel(layout, {}, {m_apply, m_cancel});
    connect(m_apply, &QPushButton::clicked, this, &TFormUpdateSoftwareProduct::TntButtonApplyClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFormUpdateSoftwareProduct::TntButtonCancelClick);

    // Entering any of the four edits enables Apply; in update mode SetupProduct removes this from
    // the three locked edits.
    EnableApplyOnFocus({m_name, m_version, m_publisher, m_available});
    setFixedSize(434, 175);
    CentreOnScreen(this);
}

void TFormUpdateSoftwareProduct::FormShow()
{
    // Apply starts disabled whenever the form is shown, until a field is entered or update mode
    // enables it.
    m_apply->setEnabled(false);
}

void TFormUpdateSoftwareProduct::setVisible(bool visible)
{
    // m_showing is true only while the base class shows or hides the dialog, so eventFilter can
    // tell focus events sent during that call apart.
    m_showing = visible;
    TModelessDialog::setVisible(visible);
    m_showing = false;
}

bool TFormUpdateSoftwareProduct::eventFilter(QObject *watched, QEvent *event)
{
    // A focus-in caused by showing or by activating the window skips TModelessDialog's handling
    // and goes to QDialog's, so it does not enable Apply; every other event takes the normal path.
    if (event->type() == QEvent::FocusIn
        && (m_showing || static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason))
        return QDialog::eventFilter(watched, event);
    return TModelessDialog::eventFilter(watched, event);
}

void TFormUpdateSoftwareProduct::enableApplyButton()
{
    m_apply->setEnabled(true);
}

void TFormUpdateSoftwareProduct::SetupProduct(const QString &name, const QString &version, const QString &publisher,
                                              int available)
{
    const bool adding = FMode == ProductDialogMode::Add;
    setWindowTitle(QString::fromLatin1(adding ? kAddCaption : kUpdateCaption));
    m_name->setText(adding ? QString() : name);
    m_version->setText(adding ? QString() : version);
    m_publisher->setText(adding ? QString() : publisher);
    m_available->setText(QString::number(adding ? 0 : available));
    const struct
    {
        QLineEdit *edit;
        const char *hint;
    } fixed[] = {{m_name, "Software Name cannot be updated..."},
                 {m_version, "Software Version cannot be updated..."},
                 {m_publisher, "Publisher cannot be updated..."}};
    for (const auto &field : fixed) {
        field.edit->setReadOnly(!adding);
        // The palette is copied from the licence field each time, so add mode gets the ordinary
        // background back and update mode greys only the Base colour.
        QPalette palette = m_available->palette();
        if (!adding)
            palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
        field.edit->setPalette(palette);
        field.edit->setToolTip(adding ? QString() : QString::fromLatin1(field.hint));
        // In add mode the field enables Apply on focus again; in update mode the dialog is removed
        // as its filter, so its focus no longer reaches eventFilter.
        if (adding)
            EnableApplyOnFocus(field.edit);
        else
            field.edit->removeEventFilter(this);
    }
    // In update mode the licence count is the only editable field, so it gets the focus and Apply
    // is enabled at once.
    if (!adding) {
        m_available->setFocus();
        enableApplyButton();
    }
}

bool TFormUpdateSoftwareProduct::ValidateProduct()
{
    const ProductCheck check = CheckSoftwareProduct(m_name->text(), m_available->text());
    if (check.field == ProductField::None)
        return true;
    ShowInformationBox(check.message);
    (check.field == ProductField::Name ? m_name : m_available)->setFocus();
    return false;
}

void TFormUpdateSoftwareProduct::TntButtonApplyClick()
{
    if (!ValidateProduct())
        return;
    int available = 0;
    // available stays 0 when the text does not parse.
    TryParseInteger(m_available->text(), available);
    // Add inserts all four values; update writes only the licence count for FProductId.
    if (FMode == ProductDialogMode::Add)
        m_frame->InsertSoftwareProduct(m_name->text(), m_version->text(), m_publisher->text(), available);
    else
        m_frame->UpdateAvailableLicenses(FProductId, available);
    m_frame->LoadSoftwareProducts();
}

void TFormUpdateSoftwareProduct::TntButtonCancelClick()
{
    // Nothing is written, and the edits keep their text until the next SetupProduct.
    close();
}

} // namespace qm
