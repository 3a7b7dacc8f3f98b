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
// Closed: the box went away without one of its buttons (Escape, its close box, the program
// ending on a termination signal).
enum class BoxAnswer { Ok, Yes, No, Closed };

class MessageBoxSink
{
public:
    virtual ~MessageBoxSink() = default;
    // Shows one modal box; a Question box offers Yes and No, the others one OK button. The
    // answer is the button that closed the box, or Closed.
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
// An information box whose OK lets the caller go on: true only when it was closed with OK,
// which is also the answer where nobody can answer (no display).
bool InformationBoxOk(const QString &text);
// Yes/No question; "No" where nobody can answer.
bool AskYesNo(const QString &text);

// Whether a person can see and answer windows (false on the offscreen and minimal platforms).
bool HasInteractiveDisplay();

} // namespace qm
