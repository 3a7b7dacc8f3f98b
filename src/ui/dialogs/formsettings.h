#pragma once

// The "Options" dialog: the settings of SysInit.ini and the categories the views show, on four
// pages. Every showing loads the controls from the settings; Apply checks the required fields
// in a fixed order, then stores every value at once and writes the settings file. "Default"
// puts the default values into the controls without storing them. Created by the main window
// on first use, shown modeless; closing hides it and gives the main window its menu bar and
// tool buttons back. Its parent is the main window, whose size the settings file keeps.

#include "core/optionsrules.h"
#include "ui/common/modelessdialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace qm {

class TFormSettings : public TModelessDialog
{
    Q_OBJECT
public:
    explicit TFormSettings(QWidget *parent = nullptr);

    // The controls' contents, and putting values into them.
    OptionsFields Controls() const;
    void LoadControls(const OptionsFields &fields);

    void FormShow() override;
    void TntCheckBoxShowingDataClick();
    void TntSpeedButtonQuillmarkBackupFileClick();
    void TntButtonOKClick();
    void TntButtonDefaultClick();
    void TntButtonCancelClick();
    bool ValidateSettings();
    void StoreSettings(const OptionsFields &fields);
    void LoadDefaultSettings();
    void enableApplyButton() override;

private:
    QWidget *CreateInformationPage();
    QWidget *CreateGeneralPage();
    QWidget *CreateConnectionPage();
    QWidget *CreateDatabasePage();
    QLineEdit *FieldEdit(OptionsField field) const;

    // ---- Controls (tests find them by object name)
    QTabWidget *TntPageControlSettings = nullptr;
    QWidget *TntTabSheetInformation = nullptr;
    QWidget *TntTabSheetGeneral = nullptr;
    QWidget *TntTabSheet1 = nullptr;
    QWidget *TntTabSheetDatabaseConnection = nullptr;

    QCheckBox *TntCheckBoxShowingData = nullptr;
    QTreeWidget *ListViewInformation = nullptr;

    QCheckBox *TntCheckBoxRunAsService = nullptr;
    QCheckBox *TntCheckBoxAutoUpdatePC = nullptr;
    QCheckBox *TntCheckBoxAutoSaveConfig = nullptr;
    QLineEdit *TntEditQuillmarkBackupFilePath = nullptr;
    QToolButton *TntSpeedButtonQuillmarkBackupFile = nullptr;
    QLineEdit *TntEditQuillmarkBackupFile = nullptr;
    QLineEdit *TntEditSystemFile = nullptr;
    QComboBox *TntComboBoxSystemLogHouseKeepDay = nullptr;

    QLineEdit *TntEditTCPPort = nullptr;
    QLineEdit *TntEditTCPConnectionTimeout = nullptr;
    QLineEdit *TntEditTCPReadTimeout = nullptr;
    QLineEdit *TntEditWMINamespace = nullptr;
    QLineEdit *TntEditWMIUsername = nullptr;
    QLineEdit *TntEditWMIPassword = nullptr;

    QLineEdit *TntEditHost = nullptr;
    QLineEdit *TntEditPort = nullptr;
    QLineEdit *TntEditUsername = nullptr;
    QLineEdit *TntEditPassword = nullptr;

    QPushButton *TntButtonOK = nullptr;
    QPushButton *TntButtonCancel = nullptr;
    QPushButton *TntButtonDefault = nullptr;
};

} // namespace qm
