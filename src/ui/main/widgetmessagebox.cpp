#include "ui/main/widgetmessagebox.h"

#include "core/appcontrol.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace qm {

BoxAnswer WidgetMessageBoxSink::show(BoxKind kind, const QString &text)
{
    // The program is ending on a termination signal: no box waits for an answer any more.
    if (EndingOnSignal())
        return kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Ok;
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

void CloseModalWindows()
{
    // Bounded: a window that refuses to close is passed over rather than tried for ever.
    for (int attempt = 0; attempt < 32; ++attempt) {
        QWidget *window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
}

void InstallWidgetMessageBoxes()
{
    static WidgetMessageBoxSink sink;
    SetInteractiveMessageBoxSink(&sink);
    SetModalWindowCloser(CloseModalWindows);
}

} // namespace qm
