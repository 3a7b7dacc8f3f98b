#pragma once

// What the dialogs and the login form reach of the main window: its menu bar, its tool
// buttons and its status text (through windowhelpers.h). The main window installs itself
// here; until it does (and in tests without one) the calls do nothing.

#include <QString>

namespace qm {

class MainWindowHooks
{
public:
    virtual ~MainWindowHooks() = default;
    virtual void setMainMenuEnabled(bool enabled) = 0;
    // The check marks of the "Start" and "Stop" actions.
    virtual void setSchedulingChecks(bool startChecked, bool stopChecked) = 0;
    virtual void setToolButtonsEnabled(bool enabled) = 0;
    virtual void setStatusText(const QString &text) = 0;
};

void SetMainWindowHooks(MainWindowHooks *hooks);   // the caller keeps ownership; nullptr removes
MainWindowHooks *GetMainWindowHooks();

} // namespace qm
