#pragma once

// The "Computer Groups Options" dialog: creates, edits and deletes computer groups and chooses
// each group's member computers. The mode ("new" or "update") is held as the Save button's
// caption. Every save and delete rebuilds the main window's computer tree.

#include "ui/common/modelessdialog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace qm {

class ComputerTreeHooks;

inline constexpr char ERR91501[] = "ERR91501";   // loading a group
inline constexpr char ERR91502[] = "ERR91502";   // saving
inline constexpr char ERR91503[] = "ERR91503";   // deleting
inline constexpr char ERR91504[] = "ERR91504";   // resetting (the computer query)
inline constexpr char ERR91505[] = "ERR91505";   // loading the group list

inline constexpr char SaveNewCaption[] = "Save New";
inline constexpr char SaveUpdateCaption[] = "Save Update";

// The columns of the group list.
enum GroupColumn { GroupColumnId, GroupColumnName, GroupColumnDetails, GroupColumnStatus };

class TFormComputerGroupsSettings : public TModelessDialog
{
    Q_OBJECT
public:
    explicit TFormComputerGroupsSettings(ComputerTreeHooks *tree, QWidget *parent = nullptr);

    int GroupId() const { return FGroupId; }

    // ---- Event handlers
    void TntListViewComputerGroupsDblClick();
    void TntButtonOneGotoSelectedClick();
    void TntButtonAllGotoSelectedClick();
    void TntButtonAllGotoAvailableClick();
    void TntButtonOneGotoAvailableClick();
    void TntButtonSaveClick();
    void TntButtonDeleteClick();
    void TntButtonClearClick();
    void TntButtonCancelClick();

    void FormShow() override;
    void enableApplyButton() override;

private:
    void CreateControls();
    void ResetForm();
    void SetEditMode(const QString &mode);
    void LoadComputerGroups();
    void UpdateMoveButtons();
    bool ValidateInput();
    void SetStatus(const QString &text);

    ComputerTreeHooks *m_tree;
    int FGroupId = 0;

    // ---- Controls (tests find them by object name)
    QLineEdit *TntEditComputerGroupName = nullptr;
    QLineEdit *TntEditComputerGroupDetails = nullptr;
    QCheckBox *TntCheckBoxComputerGroupStatus = nullptr;
    QListWidget *TntListBoxAvailable = nullptr;
    QPushButton *TntButtonOneGotoSelected = nullptr;
    QPushButton *TntButtonAllGotoSelected = nullptr;
    QPushButton *TntButtonAllGotoAvailable = nullptr;
    QPushButton *TntButtonOneGotoAvailable = nullptr;
    QListWidget *TntListBoxSelected = nullptr;
    QPushButton *TntButtonSave = nullptr;
    QPushButton *TntButtonDelete = nullptr;
    QPushButton *TntButtonClear = nullptr;
    QPushButton *TntButtonCancel = nullptr;
    QTreeWidget *TntListViewComputerGroups = nullptr;
};

} // namespace qm
