/*
 * Keeps the installed main-window hooks in one file-level pointer, replaced by each set.
 */
#include "ui/common/mainwindowhooks.h"

namespace qm {

namespace {
MainWindowHooks *g_hooks = nullptr;
}

void SetMainWindowHooks(MainWindowHooks *hooks)
{
    g_hooks = hooks;
}

MainWindowHooks *GetMainWindowHooks()
{
    return g_hooks;
}

} // namespace qm
