#pragma once

// What the main window's modeless dialogs share: they stay on top with the system menu only,
// are shown again rather than created anew (every showing runs FormShow), have a button panel
// and a status bar of their own, enable their Apply button when the input focus enters one of
// their editing controls, and on every close give the main window its menu bar and tool
// buttons back (but for the dialogs that leave them alone). Closing hides them. They keep the
// size they are given: a window manager that shows a maximise box whatever the window asks for
// cannot maximise them.

#include <QDialog>

#include <initializer_list>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QVBoxLayout;

namespace qm {

// What closing does to the main window's menu bar and tool buttons.
enum class ClosingMenus { GiveBack, Leave };

class TModelessDialog : public QDialog
{
    Q_OBJECT
public:
    TModelessDialog(const char *objectName, const char *caption, QWidget *parent,
                    ClosingMenus closing = ClosingMenus::GiveBack);

    // Loads the controls; runs whenever the dialog is shown.
    virtual void FormShow() = 0;
    // Enables Apply.
    virtual void enableApplyButton() = 0;

    QString StatusText() const;
    void done(int result) override;

    QWidget *Panel1 = nullptr;
    QStatusBar *TntStatusBar = nullptr;

protected:
    // A push button of the button panel, with its hint.
    QPushButton *NewButton(const char *objectName, const char *caption, const char *hint);
    // Adds the button panel (the buttons right-aligned, left to right as given) and the status
    // bar with its one panel below it.
    void AddButtonPanelAndStatusBar(QBoxLayout *layout, std::initializer_list<QPushButton *> buttons);
    // Adds the button panel: the left buttons, a space, the right buttons.
    void AddButtonPanel(QBoxLayout *layout, std::initializer_list<QPushButton *> left,
                        std::initializer_list<QPushButton *> right);
    // Adds the status bar with its one panel.
    void AddStatusBar(QBoxLayout *layout);
    // Adds a body for the dialog's controls, inside a scroll area, to the dialog's layout and
    // returns the body's layout. What the body cannot show in the room the dialog has scrolls;
    // what follows it in the dialog's layout (the button panel, the status bar) stays in view.
    QVBoxLayout *AddScrollingBody(QBoxLayout *dialogLayout);
    // Fixes the dialog's size at the client area given, larger where its controls need more
    // (a scrolling body: at least its minimum), and within the room the screen has for a
    // window; a scrolling body that the room cannot hold scrolls.
    void FitClientArea(QSize clientArea);
    // The input focus entering any of the controls enables Apply.
    void EnableApplyOnFocus(QWidget *control);
    void EnableApplyOnFocus(std::initializer_list<QWidget *> controls);
    void setStatus(const QString &text);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The size the dialog's controls need at the width given (0: any): a scrolling body at its
    // minimum, the rest as they ask.
    QSize NeededClientSize(int width) const;

    QLabel *m_statusPanel = nullptr;
    QScrollArea *m_bodyArea = nullptr;
    QWidget *m_body = nullptr;
    ClosingMenus m_closing;
};

} // namespace qm
