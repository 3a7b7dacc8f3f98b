#pragma once

// The software product dialog of the all-software view: adds a product by hand (mode 1) or
// edits the licences owned of one product (mode 2; name, version and publisher are shown
// read-only). "Apply" checks the input, writes through the view and reloads its products; the
// dialog stays open in its mode, so a second "Apply" in add mode adds the product again.
// "Cancel" hides it. It stays on top and does not block the main window.

#include "ui/common/modelessdialog.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qm {

class TFrameAllSoftwareInformation;

enum class ProductDialogMode { Add = 1, Update = 2 };

class TFormUpdateSoftwareProduct : public TModelessDialog
{
    Q_OBJECT
public:
    TFormUpdateSoftwareProduct(TFrameAllSoftwareInformation *frame, QWidget *parent = nullptr);

    void SetMode(ProductDialogMode mode) { FMode = mode; }
    ProductDialogMode Mode() const { return FMode; }
    void SetProductId(int productId) { FProductId = productId; }
    int ProductId() const { return FProductId; }

    // Prepares the controls for the current mode.
    void SetupProduct(const QString &name, const QString &version, const QString &publisher, int available);
    // The required fields: on a failure an information box, the focus on the field, false.
    bool ValidateProduct();

    void FormShow() override;
    void enableApplyButton() override;
    void TntButtonApplyClick();
    void TntButtonCancelClick();

    void setVisible(bool visible) override;

protected:
    // The focus a field gets because the window is shown or activated is no entering of it:
    // Apply stays disabled until the user goes into a field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFrameAllSoftwareInformation *m_frame;
    ProductDialogMode FMode = ProductDialogMode::Add;
    int FProductId = 0;
    bool m_showing = false;

    QGroupBox *m_groupBox;
    QLineEdit *m_name, *m_version, *m_publisher, *m_available;
    QPushButton *m_apply, *m_cancel;
};

} // namespace qm
