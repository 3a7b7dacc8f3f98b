#pragma once

// Taking a computer node's caption apart, and testing number fields. A node's caption is the
// computer's address, a blank, for this machine "localhost" and a blank, then the node's
// state in square brackets: "192.168.1.2 localhost [Active]", "192.168.1.5 [Fail]".

#include "platform/textutil.h"

#include <QString>

namespace qm {


// Empty for an empty text; the whole text unchanged when it holds no blank; otherwise the
// characters before the first blank, trimmed.
QString FirstWord(const QString &text);
// The characters between the first "[" and the first "]", trimmed; empty without "[", without
// "]", or when the first "]" stands before the first "[".
QString TextInBrackets(const QString &text);
// ComputerStatusActive when the text reads as the integer 1, else ComputerStatusInactive.
int ParseActiveFlag(const QString &text);
// Whether the text reads as a 32-bit signed integer (leading blanks, a sign and "$" hex allowed).
bool IsInteger(const QString &text);
// A computer node's caption: the address, " localhost" when it equals ServerIPAddress, and the
// state in brackets.
QString ComputerNodeCaption(const QString &address, const QString &state);

} // namespace qm
