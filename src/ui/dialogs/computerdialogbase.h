#pragma once

// What the find, update and group dialogs have in common: a modeless window that stays on top
// with the system menu only, is sized to its contents and first shown in the screen's middle, a status bar with one text panel, a
// row of buttons, the showing steps on every showing, and a button that the focus entering one
// of some fields enables.

#include <QDialog>
#include <QList>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace qm {

class ComputerDialogBase : public QDialog
{
    Q_OBJECT
public:
    QStatusBar *TntStatusBar = nullptr;
    QLabel *StatusPanelText = nullptr;   // panel 0 of the status bar

protected:
    ComputerDialogBase(const char *objectName, const char *caption, QWidget *parent);

    // The showing steps, run on every showing of the dialog.
    virtual void FormShow() = 0;
    void showEvent(QShowEvent *event) override;

    // The dialog's layout, top to bottom.
    QVBoxLayout *mainLayout() const { return m_layout; }
    // A button appended to a row.
    QPushButton *addButton(QHBoxLayout *row, const char *objectName, const char *caption, const char *hint = nullptr);
    // Appends the status bar to the layout.
    void addStatusBar();
    // The text of the dialog's own status bar.
    void setDialogStatus(const QString &text);
    // The focus entering any of the fields enables the button.
    void enableOnFocus(const QList<QWidget *> &fields, QPushButton *button);

private:
    QVBoxLayout *m_layout;
    bool m_placed = false;   // centred on the screen at the first showing
};

} // namespace qm
