#pragma once

// How a view reports a failure: the text in a modal error box and the same text in the system
// log at ERROR.

#include <QString>

namespace qm {

void ShowAndLogError(const QString &text);

} // namespace qm
