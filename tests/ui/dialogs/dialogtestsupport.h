#pragma once

// Helpers of the dialog tests: a stand-in for the main window that records what the dialogs
// ask of it, and a way to give a widget the input focus offscreen.

#include "ui/main/mainwindowhooks.h"
#include "ui/main/uitestsupport.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace qmtest {

class RecordingHooks : public qm::MainWindowHooks
{
public:
    RecordingHooks() { qm::SetMainWindowHooks(this); }
    ~RecordingHooks() override { qm::SetMainWindowHooks(nullptr); }

    void setMainMenuEnabled(bool enabled) override { menuEnabled = enabled; }
    void setSchedulingChecks(bool, bool) override {}
    void setToolButtonsEnabled(bool enabled) override { toolButtonsEnabled = enabled; }
    void setStatusText(const QString &text) override { statusTexts.append(text); }

    bool menuEnabled = false;
    bool toolButtonsEnabled = false;
    QStringList statusTexts;
};

// Moves the input focus into the widget as a user's click or tab would.
inline void EnterFocus(QWidget *widget)
{
    widget->window()->activateWindow();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace qmtest
