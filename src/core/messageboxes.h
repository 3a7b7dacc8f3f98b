#pragma once

// The one seam through which the system shows its message boxes. Tests install a recorder;
// where nobody can answer a box (no display: the offscreen or minimal platform, or no
// application object), the text goes to standard error and the box's default answer is
// taken at once, so that a headless server never waits on a box nobody sees.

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

void ShowErrorBox(const QString &text);
void ShowWarningBox(const QString &text);
void ShowInformationBox(const QString &text);
// Yes/No question; "No" where nobody can answer.
bool AskYesNo(const QString &text);

// Whether a person can see and answer windows (false on the offscreen and minimal platforms).
bool HasInteractiveDisplay();

} // namespace qm
