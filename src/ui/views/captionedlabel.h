#pragma once

// The header values of the one-computer views: a bold caption ("Caption :") beside a value
// label that shows a row of hyphens until the first load.

#include <QString>
#include <utility>

class QLabel;
class QWidget;

namespace qm {

// The caption (named valueName + "Caption") and the value label (named valueName; plain
// text, selectable), both children of `parent`.
std::pair<QLabel *, QLabel *> NewCaptionedLabel(const QString &caption, const QString &valueName, int hyphens,
                                                QWidget *parent);

} // namespace qm
