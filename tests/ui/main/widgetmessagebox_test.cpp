// The boxes a person sees answer by the button that closed them: OK (clicked or by Enter) is
// Ok; Escape, the close box and a termination signal leave a box without OK, and a question
// without Yes. Where nobody can answer (no display), an information box still
// takes OK at once.

#include "core/appcontrol.h"
#include "core/messageboxes.h"
#include "ui/main/widgetmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qm;

namespace {

// Shows one box through the widget sink and closes it with `close` once it is open.
BoxAnswer AnswerOf(BoxKind kind, const std::function<void(QMessageBox *)> &close)
{
    WidgetMessageBoxSink sink;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        seen = box != nullptr;
        if (box)
            close(box);
    });
    // Should the action not close the box, the box is closed as cancelled rather than hang.
    QTimer::singleShot(5000, [] { CloseModalWindows(); });
    const BoxAnswer answer = sink.show(kind, QStringLiteral("Please be patient..."));
    EXPECT_TRUE(seen);
    return answer;
}

void Click(QMessageBox *box, QMessageBox::StandardButton button)
{
    box->button(button)->click();
}

} // namespace

TEST(WidgetMessageBox, ABoxAnswersByTheButtonThatClosedIt)
{
    InstallWidgetMessageBoxes();   // the closer a termination signal runs
    const auto escape = [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); };
    const auto closeBox = [](QMessageBox *box) { box->close(); };
    const struct
    {
        BoxKind kind;
        const char *how;
        std::function<void(QMessageBox *)> close;
        BoxAnswer answer;
    } cases[] = {
        {BoxKind::Information, "OK clicked", [](QMessageBox *box) { Click(box, QMessageBox::Ok); }, BoxAnswer::Ok},
        {BoxKind::Information, "Enter", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, BoxAnswer::Ok},
        {BoxKind::Information, "Escape", escape, BoxAnswer::Closed},
        {BoxKind::Information, "close box", closeBox, BoxAnswer::Closed},
        {BoxKind::Information, "termination signal", [](QMessageBox *) { TerminateOnSignal(); }, BoxAnswer::Closed},
        {BoxKind::Error, "Escape", escape, BoxAnswer::Closed},
        {BoxKind::Question, "Yes clicked", [](QMessageBox *box) { Click(box, QMessageBox::Yes); }, BoxAnswer::Yes},
        {BoxKind::Question, "Escape", escape, BoxAnswer::No},
        {BoxKind::Question, "close box", closeBox, BoxAnswer::No},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AnswerOf(c.kind, c.close), c.answer) << c.how << " kind " << int(c.kind);
        // A box asked for while the program ends on the signal is not shown, and not OK.
        if (EndingOnSignal())
            EXPECT_EQ(WidgetMessageBoxSink().show(BoxKind::Information, QStringLiteral("later")), BoxAnswer::Closed);
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);   // the quit the signal asked for
        ClearTerminateRequest();
    }
    SetModalWindowCloser({});
    SetInteractiveMessageBoxSink(nullptr);
}

TEST(WidgetMessageBox, WithoutADisplayAnInformationBoxTakesOk)
{
    // The offscreen platform: the default sink writes the box to standard error and answers at
    // once, also with the widget sink installed.
    InstallWidgetMessageBoxes();
    SetMessageBoxSink(nullptr);
    EXPECT_FALSE(HasInteractiveDisplay());
    EXPECT_TRUE(InformationBoxOk(QStringLiteral("Please be patient...")));
    SetModalWindowCloser({});
    SetInteractiveMessageBoxSink(nullptr);
}
