/*
 * Makes a bold caption label and a selectable plain-text value label, both children of parent; the
 * value starts as a row of hyphens, so 3 gives "---".
 */
#include "ui/views/captionedlabel.h"

#include <QLabel>

namespace qm {

std::pair<QLabel *, QLabel *> NewCaptionedLabel(const QString &caption, const QString &valueName, int hyphens,
                                                QWidget *parent)
{
    auto *captionLabel = new QLabel(caption, parent);
    captionLabel->setObjectName(valueName + QStringLiteral("Caption"));
    QFont bold = captionLabel->font();
    bold.setBold(true);
    captionLabel->setFont(bold);
    auto *value = new QLabel(QString(hyphens, QLatin1Char('-')), parent);
    value->setObjectName(valueName);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return {captionLabel, value};
}

} // namespace qm
