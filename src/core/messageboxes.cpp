#include "core/messageboxes.h"

#include "core/appcontrol.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace qm {

namespace {

MessageBoxSink *g_interactiveSink = nullptr;

class DefaultSink : public MessageBoxSink
{
public:
    BoxAnswer show(BoxKind kind, const QString &text) override
    {
        const bool display = g_interactiveSink && HasInteractiveDisplay();
        // Ending on a termination signal: nobody is waited for any more.
        if (display && !EndingOnSignal())
            return g_interactiveSink->show(kind, text);
        static const char *const tags[] = {"error", "warning", "information", "question"};
        std::fprintf(stderr, "[%s] %s\n", tags[int(kind)], text.toUtf8().constData());
        std::fflush(stderr);
        if (kind == BoxKind::Question)
            return BoxAnswer::No;
        // Without a display a box takes its default answer; one that a signal keeps from
        // being shown was not closed with OK.
        return display ? BoxAnswer::Closed : BoxAnswer::Ok;
    }
};

DefaultSink g_defaultSink;
MessageBoxSink *g_sink = &g_defaultSink;

} // namespace

bool HasInteractiveDisplay()
{
    // Only a widget application shows boxes; this layer names its class without linking it.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || !application->inherits("QApplication"))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void SetMessageBoxSink(MessageBoxSink *sink)
{
    g_sink = sink ? sink : &g_defaultSink;
}

void SetInteractiveMessageBoxSink(MessageBoxSink *sink)
{
    g_interactiveSink = sink;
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

bool InformationBoxOk(const QString &text)
{
    return g_sink->show(BoxKind::Information, text) == BoxAnswer::Ok;
}

bool AskYesNo(const QString &text)
{
    return g_sink->show(BoxKind::Question, text) == BoxAnswer::Yes;
}

} // namespace qm
