#pragma once

// The "Update PC information" dialog: edits one row of table computer (address, current user,
// computer name, group, retrieve method, WMI values, status) and moves the computer's node in
// the main window's tree after saving. Only a complete load names the row that Save writes:
// every showing forgets the row of the showing before.

#include "ui/common/modelessdialog.h"
#include "ui/common/dialogfields.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qm {

class ComputerTreeHooks;

inline constexpr char ERR90152[] = "ERR90152";   // showing (the group query)
inline constexpr char ERR90153[] = "ERR90153";   // loading
inline constexpr char ERR90154[] = "ERR90154";   // saving

// The status text of a Save while no computer is loaded.
inline constexpr char MsgNoPCLoaded[] = "No PC information is loaded, so nothing has been saved.";

class TFormUpdatePCInformation : public TModelessDialog
{
    Q_OBJECT
public:
    explicit TFormUpdatePCInformation(ComputerTreeHooks *tree, QWidget *parent = nullptr);

    // Fills the dialog from the computer row with that address.
    void LoadPCInformation(const QString &address);

    int EditedComputerId() const { return FEditedComputerId; }
    const QString &LoadedIP() const { return FLoadedIP; }

    // ---- Event handlers
    void TntComboBoxMethodSelect();
    void TntButtonDefaultClick();
    void TntButtonDoneClick();

    void FormShow() override;
    void enableApplyButton() override;

private:
    void CreateControls();
    bool ValidateInput();

    ComputerTreeHooks *m_tree;
    int FEditedComputerId = 0;
    QString FLoadedIP;

    // ---- Controls (tests find them by object name)
    QGroupBox *GroupBoxPCInformation = nullptr;
    QLineEdit *TntEditIP = nullptr;
    QLineEdit *TntEditCurrentUsername = nullptr;
    QLineEdit *TntEditComputerName = nullptr;
    QComboBox *TntComboBoxComputerGroup = nullptr;
    QComboBox *TntComboBoxMethod = nullptr;
    WmiFields WMIFields;   // TntEditWMIComp, TntEditWMINamespace, TntEditWMIUsername, TntEditWMIPassword
    QComboBox *TntComboBoxStatus = nullptr;
    QPushButton *TntButtonHelp = nullptr;
    QPushButton *TntButtonDone = nullptr;
    QPushButton *TntButtonCancel = nullptr;
    QPushButton *TntButtonDefault = nullptr;
};

} // namespace qm
