/*
 * Shows report page files in a web engine view kept in a stack with a message label. Where the
 * engine would refuse to start, a label-only viewer explains why instead. navigate() checks that
 * the file exists, then loads either the page itself or a part copy written by WritePagePreview
 * into a temporary folder. preparePage() lets that copy be made on another thread beforehand, and
 * navigate() uses it only while the same page's size and change time still match. Load and
 * render-process signals keep the busy, loaded and failed flags, and report at most one failure
 * per page shown through the base class's handler. PrepareReportViewerEngine() runs before the
 * application object exists and before CreateWebEngineReportViewer(), whose one-time log line
 * depends on the flag it sets.
 */
#include "ui/reports/reportviewer.h"

#include "core/messages.h"
#include "core/systemlog.h"
#include "reports/pagepreview.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <atomic>
#include <memory>
#include <unistd.h>

namespace qm {

namespace {

const char ViewerHint[] = "Right click to print this report...";

// Set when this program switched the engine's sandbox off (it runs as root).
bool g_sandboxSwitchedOff = false;

// True when either environment setting the engine reads already turns its sandbox off: the disable
// variable set at all, or --no-sandbox among the Chromium flags.
bool EngineSandboxOff()
{
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
           || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

// The engine ends the whole process when it would run as root with its sandbox on.
bool EngineRefusesToStart()
{
    // The effective user decides, so a program running with root's effective ID counts as root
    // even when another user started it.
    return geteuid() == 0 && !EngineSandboxOff();
}

// The report pages are local files this program writes: they may reach other local files (their
// style sheet and images) and data written into them, nothing on the network.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Runs for each request a page makes; any scheme other than file and data is blocked, so
    // nothing on http or other schemes is fetched.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data"))
            info.block(true);
    }
};

// Plain text keeps a reason or path that contains angle brackets from being read as markup;
// selection lets the user copy the text.
QLabel *MakeMessageLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("WebBrowserReportMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    return label;
}

class WebEngineReportViewer final : public ReportViewer
{
public:
    // The stack holds the view and the message label; the label comes forward only when the render
    // process ends abnormally, and navigate() switches back to the view.
    explicit WebEngineReportViewer(QWidget *parent)
        : m_stack(new QStackedWidget(parent)), m_view(new QWebEngineView(m_stack)),
          m_message(MakeMessageLabel(m_stack, QString()))
    {
        m_stack->setObjectName(QStringLiteral("WebBrowserReport"));
        m_view->setObjectName(QStringLiteral("WebBrowserReportPage"));
        m_stack->addWidget(m_view);
        m_stack->addWidget(m_message);
        // A profile of its own that keeps nothing on disk; it goes when its page has gone.
        auto *profile = new QWebEngineProfile;
        // The interceptor is the profile's child, so it is deleted together with the profile.
        profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
        auto *page = new QWebEnginePage(profile, m_view);
        QObject::connect(page, &QObject::destroyed, [profile] { delete profile; });
        QWebEngineSettings *settings = page->settings();
        // Scripts, plugins, remote access from local content and automatic icon loads are switched
        // off; together with the interceptor, this limits a page to the local files it names.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        m_view->setPage(page);
        // The right-click menu holds the window's entries only (none until it gives some).
        m_view->setContextMenuPolicy(Qt::ActionsContextMenu);

        // Both connections use the view as their context, so they end with it; m_busy follows
        // every load the engine runs, not only those navigate() starts.
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] { m_busy = true; });
        // A failed load clears m_loaded, which turns every command off through commandAvailable(),
        // and goes through fail(), so it is reported at most once per navigate().
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            m_busy = false;
            m_loaded = ok;
            if (!ok)
                fail(QStringLiteral("The page %1 could not be loaded").arg(m_page));
        });
        // A normal end of the render process is not reported. Any other end puts the message, with
        // the page's path in native separators, in front of the view until the next navigate()
        // switches back.
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                             m_busy = false;
                             m_loaded = false;
                             if (status == QWebEnginePage::NormalTerminationStatus)
                                 return;
                             const QString failure = QStringLiteral("The page viewer stopped (exit code %1)").arg(code);
                             m_message->setText(failure + QStringLiteral(
                                                    " while it showed the page %1. Open the report again to show it; "
                                                    "the page file itself is complete and Save As copies it.")
                                                              .arg(QDir::toNativeSeparators(m_page)));
                             m_stack->setCurrentWidget(m_message);
                             fail(failure);
                         });
    }

    QWidget *widget() override { return m_stack; }

    // Records the job as m_prepared so the next navigate() can find it; a later call replaces the
    // record. The returned function writes the part copy, then the page's stamp, and sets done
    // last, so that once this thread reads done as true, the other fields are complete.
    std::function<void()> preparePage(const QString &path) override
    {
        auto prepared = std::make_shared<PreparedPage>();
        prepared->page = path;
        prepared->previewPath = nextPreviewPath();
        m_prepared = prepared;
        return [prepared] {
            prepared->ok = WritePagePreview(prepared->page, prepared->previewPath, PagePreviewLimits(),
                                            prepared->preview, prepared->failure);
            prepared->stamp = PageStamp(prepared->page);
            prepared->done = true;
        };
    }

    // Example: preparePage("a.html") ran on the rendering thread and finished. navigate("a.html")
    // with the file unchanged then takes that copy and its result. navigate("b.html") instead
    // removes the copy and writes a new one here, on the window's thread.
    bool navigate(const QString &path, QString &failure) override
    {
        if (!QFileInfo(path).isFile()) {
            failure = QStringLiteral("The page %1 does not exist").arg(path);
            return false;
        }
        // A page too large for the engine is shown through a part of it, made beforehand when
        // the page was prepared and has not changed since.
        const QString previous = m_previewPath;
        // m_prepared is taken and cleared whatever the outcome, so a prepared job serves at most
        // one navigate().
        const std::shared_ptr<PreparedPage> prepared = std::exchange(m_prepared, nullptr);
        PagePreview preview;
        // All must hold: the job has finished, it is for this same path, and the file's size and
        // change time still equal those read after the copy was written.
        if (prepared && prepared->done && prepared->page == path && prepared->stamp == PageStamp(path)) {
            m_previewPath = prepared->previewPath;
            preview = prepared->preview;
            // A prepared copy that failed makes this navigate() fail with the job's own reason.
            if (!prepared->ok) {
                failure = prepared->failure;
                return false;
            }
        } else {
            // A finished job that does not match has its copy removed; an unfinished one is left
            // alone, since its thread may still be writing that file.
            if (prepared && prepared->done)
                QFile::remove(prepared->previewPath);
            // Each copy takes a fresh numbered name, so a new copy never overwrites the file the
            // view may still be showing.
            m_previewPath = nextPreviewPath();
            if (!WritePagePreview(path, m_previewPath, PagePreviewLimits(), preview, failure))
                return false;
        }
        // The previous copy is removed only after the new page's copy is ready, just before the
        // view switches to the new page.
        if (!previous.isEmpty())
            QFile::remove(previous);
        m_page = path;
        m_partial = preview.partial;
        m_loaded = false;
        m_busy = true;
        // Clearing m_failed lets the new page report a failure of its own.
        m_failed = false;
        m_stack->setCurrentWidget(m_view);
        // The part copy is loaded only when WritePagePreview marked the page partial; otherwise
        // the page file itself is loaded and the copy stays unused until the next navigate()
        // removes it.
        m_view->setUrl(QUrl::fromLocalFile(m_partial ? m_previewPath : path));
        return true;
    }

    bool isBusy() const override { return m_busy; }
    // Every command, Save As included, needs a page whose load finished successfully; a failed
    // load or an ended render process clears this.
    bool commandAvailable(ReportViewerCommand) const override { return m_loaded; }
    bool shownInPart() const override { return m_partial; }

    bool execute(ReportViewerCommand command, QString &failure) override
    {
        switch (command) {
        case ReportViewerCommand::Print: {
            QPrinter printer;
            QPrintDialog dialog(&printer, m_view);
            // A cancelled print dialog returns true, because a cancel by the user is no failure.
            if (dialog.exec() != QDialog::Accepted)
                return true;
            return print(printer, failure);
        }
        case ReportViewerCommand::PrintPreview: {
            QPrinter printer;
            QPrintPreviewDialog dialog(&printer, m_view);
            bool ok = true;
            // The preview dialog may ask for painting more than once. ok stays false once any
            // paint has failed, and failure keeps the reason from the last paint that failed.
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [&](QPrinter *target) { ok = print(*target, failure) && ok; });
            dialog.exec();
            return ok;
        }
        // Save As runs nothing here and returns true; the window copies the page file itself.
        case ReportViewerCommand::SaveAs:
            break;
        }
        return true;
    }

    // The hint is the view's tooltip, and an empty string removes it.
    void setHintShown(bool shown) override { m_view->setToolTip(shown ? QString::fromUtf8(ViewerHint) : QString()); }

    void setContextActions(const QList<QAction *> &actions) override
    {
        // Every action the view had is removed first, so a repeated call replaces the menu instead
        // of adding to it; the view does not take ownership of the actions.
        for (QAction *action : m_view->actions())
            m_view->removeAction(action);
        m_view->addActions(actions);
    }

private:
    // Reports the first failure of the page shown now; the rest of the same failure (a stopped
    // viewer also fails its load) says nothing more.
    void fail(const QString &failure)
    {
        // navigate() clears m_failed, so this reports once per page shown. For example, a render
        // process that dies and then fails its load reports only the first failure.
        if (m_failed)
            return;
        m_failed = true;
        reportFailure(failure);
    }

    // Prints the page and waits for the engine to finish.
    bool print(QPrinter &printer, QString &failure)
    {
        // QWebEngineView::print() returns at once and signals printFinished later. The local loop
        // waits for that signal while still handling events. The connection, whose lambda refers
        // to these locals, is dropped before they go.
        QEventLoop loop;
        bool ok = false;
        const auto connection = QObject::connect(m_view, &QWebEngineView::printFinished, &loop, [&](bool success) {
            ok = success;
            loop.quit();
        });
        m_view->print(&printer);
        loop.exec();
        QObject::disconnect(connection);
        if (!ok)
            failure = QStringLiteral("The page could not be printed");
        return ok;
    }

    QStackedWidget *m_stack;
    QWebEngineView *m_view;
    QLabel *m_message;
    // A page's part made on another thread (preparePage); read here once `done` is set.
    struct PreparedPage
    {
        QString page;
        QString previewPath;
        PagePreview preview;
        bool ok = false;
        QString failure;
        QPair<qint64, QDateTime> stamp;
        std::atomic<bool> done = false;
    };
    // What tells whether a page file changed: its size and time of change.
    static QPair<qint64, QDateTime> PageStamp(const QString &path)
    {
        const QFileInfo info(path);
        return {info.size(), info.lastModified()};
    }
    QString nextPreviewPath()
    {
        // Numbers count up from 1 for each viewer: page-1.html, page-2.html, and so on. If the
        // temporary folder could not be created, the returned path is empty.
        return m_previews.isValid() ? m_previews.filePath(QStringLiteral("page-%1.html").arg(++m_loads)) : QString();
    }

    // Holds every part copy; as a QTemporaryDir, the folder and whatever is still in it are
    // removed when the viewer is destroyed.
    QTemporaryDir m_previews;
    QString m_previewPath;
    std::shared_ptr<PreparedPage> m_prepared;
    QString m_page;
    int m_loads = 0;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_partial = false;
    bool m_failed = false;
};

// Stands in for the engine where it cannot start: says why and what to do, runs nothing.
class UnavailableReportViewer final : public ReportViewer
{
public:
    // The reason is both the label's text and what unavailableReason() returns; the label takes
    // the object name the real viewer gives its stack.
    UnavailableReportViewer(QWidget *parent, QString reason) : m_label(MakeMessageLabel(parent, reason)), m_reason(std::move(reason))
    {
        m_label->setObjectName(QStringLiteral("WebBrowserReport"));
    }
    QWidget *widget() override { return m_label; }
    // navigate() and execute() succeed without showing or running anything, and no command is ever
    // available, so no failure is raised for each page.
    bool navigate(const QString &, QString &) override { return true; }
    bool isBusy() const override { return false; }
    bool commandAvailable(ReportViewerCommand) const override { return false; }
    bool execute(ReportViewerCommand, QString &) override { return true; }
    void setHintShown(bool) override {}
    void setContextActions(const QList<QAction *> &) override {}
    QString unavailableReason() const override { return m_reason; }

private:
    QLabel *m_label;
    QString m_reason;
};

} // namespace

bool PrepareReportViewerEngine()
{
    // The viewer shares the application's GL contexts; set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's informational report of its set-up (graphics and start parameters) stays
    // out of the terminal; its warnings still show, and QT_LOGGING_RULES still decides.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // The variable is set before the engine starts, and EngineSandboxOff() sees it from then on,
    // so CreateWebEngineReportViewer() builds the real viewer.
    if (EngineRefusesToStart()) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        g_sandboxSwitchedOff = true;
    }
    return g_sandboxSwitchedOff;
}

std::unique_ptr<ReportViewer> CreateWebEngineReportViewer(QWidget *parent)
{
    // Checked again at creation time: after PrepareReportViewerEngine() has switched the sandbox
    // off, this is false.
    if (EngineRefusesToStart())
        return std::make_unique<UnavailableReportViewer>(
            parent, QStringLiteral("The report viewer cannot run: its page engine refuses to start as root with its "
                                   "sandbox on. Start the program as a user other than root, or set "
                                   "QTWEBENGINE_DISABLE_SANDBOX=1 in its environment (the pages are local files "
                                   "this program writes, shown without scripts). The report pages are still "
                                   "written to the report folder, and any browser opens them."));
    // The warning goes to the system log once per process, however many viewers are created.
    static bool logged = false;
    if (g_sandboxSwitchedOff && !logged) {
        logged = true;
        WriteSystemLog(QStringLiteral("The report viewer runs without its page engine's sandbox, since the program "
                                      "runs as root; it shows only local pages, without scripts."),
                       LogLevelWarning);
    }
    return std::make_unique<WebEngineReportViewer>(parent);
}

} // namespace qm
