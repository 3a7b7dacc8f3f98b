#include "core/messageboxes.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace qm {

namespace {

class DefaultSink : public MessageBoxSink
{
public:
    BoxAnswer show(BoxKind kind, const QString &text) override
    {
        if (!HasInteractiveDisplay()) {
            static const char *const tags[] = {"error", "warning", "information", "question"};
            std::fprintf(stderr, "[%s] %s\n", tags[int(kind)], text.toUtf8().constData());
            std::fflush(stderr);
            return kind == BoxKind::Question ? BoxAnswer::No : BoxAnswer::Ok;
        }
        QMessageBox box;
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
};

DefaultSink g_defaultSink;
MessageBoxSink *g_sink = &g_defaultSink;

} // namespace

bool HasInteractiveDisplay()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void SetMessageBoxSink(MessageBoxSink *sink)
{
    g_sink = sink ? sink : &g_defaultSink;
}

void ShowErrorBox(const QString &text)
{
    g_sink->show(BoxKind::Error, text);
}

void ShowWarningBox(const QString &text)
{
    g_sink->show(BoxKind::Warning, text);
}

void ShowInformationBox(const QString &text)
{
    g_sink->show(BoxKind::Information, text);
}

bool AskYesNo(const QString &text)
{
    return g_sink->show(BoxKind::Question, text) == BoxAnswer::Yes;
}

} // namespace qm
