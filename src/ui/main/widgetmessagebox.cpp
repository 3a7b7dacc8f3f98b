#include "ui/main/widgetmessagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace qm {

BoxAnswer WidgetMessageBoxSink::show(BoxKind kind, const QString &text)
{
    // Owned by the active window, so that a box of a dialog that stays on top is not hidden behind it.
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(QApplication::applicationName());
    switch (kind) {
    case BoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return BoxAnswer::Ok;
}

void InstallWidgetMessageBoxes()
{
    static WidgetMessageBoxSink sink;
    SetInteractiveMessageBoxSink(&sink);
}

} // namespace qm
