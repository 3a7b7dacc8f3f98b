#pragma once

// The main window. For now it holds what the core reaches through its hooks (menu bar, the
// "Start" and "Stop" check marks, the function bar's tool buttons, the status text), loads
// the settings when it is created and saves them when it is destroyed.

#include "core/mainwindowhooks.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace qm {

class TFormMenu : public QMainWindow, public MainWindowHooks
{
    Q_OBJECT
public:
    explicit TFormMenu(QWidget *parent = nullptr);
    ~TFormMenu() override;

    // MainWindowHooks
    void setMainMenuEnabled(bool enabled) override;
    void setSchedulingChecks(bool startChecked, bool stopChecked) override;
    void setToolButtonsEnabled(bool enabled) override;
    void setStatusText(const QString &text) override;
    QSize windowSize() const override;

    QMenuBar *ActionMainMenuBar = nullptr;
    QAction *ActionClose = nullptr;
    QAction *ActionStart = nullptr;
    QAction *ActionStop = nullptr;
    QToolBar *ToolBarFunction = nullptr;
    QToolButton *ToolButtonScheduling = nullptr;
    QToolButton *ToolButtonRetrievePC = nullptr;
    QToolButton *ToolButtonRefresh = nullptr;
    QToolButton *ToolButtonFindAddPC = nullptr;
    QToolButton *ToolButtonReporting = nullptr;
    QToolButton *ToolButtonGeneral = nullptr;
    QStatusBar *StatusBarMenu = nullptr;
    QLabel *StatusPanelText = nullptr;   // panel 0 of StatusBarMenu
    QTimer *TimerInit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void TimerInitTimer();
    QToolButton *addToolButton(const QString &objectName, const QString &caption);
};

inline TFormMenu *FormMenu = nullptr;

} // namespace qm
