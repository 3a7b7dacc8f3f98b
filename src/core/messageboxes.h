#pragma once

// The one seam through which the system shows its message boxes. Tests install a recorder;
// where nobody can answer a box (no display: the offscreen or minimal platform, or no
// application object), the text goes to standard error and the box's default answer is
// taken at once, so that a headless server never waits on a box nobody sees.
//
// This layer has no widgets: the boxes a person sees come from the sink the user interface
// installs at start-up with SetInteractiveMessageBoxSink (ui/main/widgetmessagebox.h). The
// default sink hands a box to it when a person can answer, else writes it to standard error.

#include <QString>

namespace qm {

enum class BoxKind { Error, Warning, Information, Question };
enum class BoxAnswer { Ok, Yes, No };

class MessageBoxSink
{
public:
    virtual ~MessageBoxSink() = default;
    // Shows one modal box; a Question box offers Yes and No, the others one OK button.
    virtual BoxAnswer show(BoxKind kind, const QString &text) = 0;
};

// Installs a sink (nullptr restores the default one). The caller keeps ownership.
void SetMessageBoxSink(MessageBoxSink *sink);
// Installs the sink that shows real boxes, used by the default sink where a person can answer
// (nullptr: none; every box then goes to standard error). The caller keeps ownership.
void SetInteractiveMessageBoxSink(MessageBoxSink *sink);

void ShowErrorBox(const QString &text);
void ShowWarningBox(const QString &text);
void ShowInformationBox(const QString &text);
// Yes/No question; "No" where nobody can answer.
bool AskYesNo(const QString &text);

// Whether a person can see and answer windows (false on the offscreen and minimal platforms).
bool HasInteractiveDisplay();

} // namespace qm
