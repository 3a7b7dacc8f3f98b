#include "ui/main/widgetmessagebox.h"

#include "core/appcontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace qm {

namespace {

// A message box that closes without a button on Escape and on its close box, where
// QMessageBox would take either for a click on its only button (OK).
class ButtonAnsweredBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override { QDialog::closeEvent(event); }
};

} // namespace

BoxAnswer WidgetMessageBoxSink::show(BoxKind kind, const QString &text)
{
    // The program is ending on a termination signal: no box waits for an answer any more.
    if (EndingOnSignal())
        return kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Closed;
    // Owned by the active window, so that a box of a dialog that stays on top is not hidden behind it.
    ButtonAnsweredBox box(QApplication::activeWindow());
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
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Yes) ? BoxAnswer::Yes : BoxAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // Escape, the close box and a termination signal (which rejects the open box) leave no
    // button clicked.
    return box.clickedButton() == box.button(QMessageBox::Ok) ? BoxAnswer::Ok : BoxAnswer::Closed;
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
