#pragma once

// The database login form, shown during start-up when the main window cannot reach the
// database server with the stored settings. The user corrects host, port, user and password;
// "Connect" stores them in the settings globals and connects: to zelvar_db (creating missing
// tables), or, when only the server answers, creates zelvar_db first. Once connected it hands
// start-up back to the main window through onConnected and hides. "Cancel" ends the program.
//
// The form stays on top, has no caption buttons and does not close on Esc or from the window
// system: only through its buttons or by hiding. The password is masked.

#include <QDialog>
#include <QPointer>

#include <functional>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStatusBar;

namespace qm {

class TFormLoginDB : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLoginDB(QWidget *parent = nullptr);
    ~TFormLoginDB() override;

    // The interval with which start-up is restarted after a successful connect.
    static constexpr int RestartStartupInterval = 3000;

    // Set by the main window: restarts its start-up timer TimerInit with the given interval
    // and clears its NeedDatabaseLogin flag.
    std::function<void(int interval)> onConnected;
    // How long the main thread waits, showing the patience text, before it creates zelvar_db.
    int FirstStartWait = 1000;

    void TntButtonConnectClick();
    void TntButtonCancelClick();

public slots:
    // Esc does not close the form.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The form's parts; tests find them by object name (findChild), named as here.
    QGroupBox *GroupBoxDatabase = nullptr;
    QLineEdit *TntEditHost = nullptr;
    QLineEdit *TntEditPort = nullptr;
    QLineEdit *TntEditUsername = nullptr;
    QLineEdit *TntEditPassword = nullptr;
    QPushButton *TntButtonConnect = nullptr;
    QPushButton *TntButtonCancel = nullptr;
    QStatusBar *TntStatusBar = nullptr;
    QLabel *StatusPanel = nullptr;   // the status bar's one panel

    void FormCreate();
    void FormClose();
    void setStatus(const QString &text);
    void finishConnected();
};

// The form of the current start-up, while it exists.
inline QPointer<TFormLoginDB> FormLoginDB;

// Creates a login form owned by the application, points FormLoginDB at it and shows it (not
// modally).
TFormLoginDB *ShowLoginForm(std::function<void(int interval)> onConnected);

} // namespace qm
