#pragma once

// What dialogs and views do to the main window (through its hooks; nothing happens while no
// main window is installed), and the main window's font set-up.

#include <QString>

class QWidget;

namespace qm {

// True while service scheduling is off; set and cleared by the scheduling of the main window.
inline bool ServiceSchedulingStopped = false;

// Enables or disables the main menu bar; enabling also sets the check marks of "Start" and
// "Stop" from ServiceSchedulingStopped. Disabling leaves the check marks alone.
void EnableMainMenu(bool enabled);
// Enables or disables the six tool buttons of the function bar.
void EnableToolButtons(bool enabled);
// Shows the text in the first panel of the main status bar.
void SetStatusText(const QString &text);

// Places the window in the middle of the primary screen's available area.
void CentreOnScreen(QWidget *window);

// Gives the form the font "Segoe UI" one point larger where that font is available, else
// "Tahoma" at the same size; a form that already uses "Segoe UI" stays as it is.
void ApplyThemeFont(QWidget *form);

} // namespace qm
