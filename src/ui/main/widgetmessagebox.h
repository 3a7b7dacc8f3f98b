#pragma once

// The message boxes a person sees: the sink behind the core's message-box seam
// (core/messageboxes.h) that shows a modal QMessageBox, plain text, with the application's
// name as its caption. Installed once at start-up by the program's main.

#include "core/messageboxes.h"

namespace qm {

class WidgetMessageBoxSink : public MessageBoxSink
{
public:
    // A Question box offers Yes and No with No as the default; the others one OK button. A box
    // closed otherwise than by a button (Escape, its close box, a termination signal) answers
    // No to a question and Closed otherwise.
    BoxAnswer show(BoxKind kind, const QString &text) override;
};

// Makes the default sink show its boxes through one WidgetMessageBoxSink that lives until
// the program ends, and lets a termination signal close the open modal windows
// (CloseModalWindows).
void InstallWidgetMessageBoxes();

// Closes every open modal box and dialog as cancelled (a dialog is rejected, so its exec()
// returns as after "Cancel"), the innermost first.
void CloseModalWindows();

} // namespace qm
