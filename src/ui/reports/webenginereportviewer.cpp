#include "ui/reports/reportviewer.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

namespace qm {

namespace {

const char ViewerHint[] = "Right click to print this report...";

class WebEngineReportViewer final : public ReportViewer
{
public:
    explicit WebEngineReportViewer(QWidget *parent) : m_view(new QWebEngineView(parent))
    {
        m_view->setObjectName(QStringLiteral("WebBrowserReport"));
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] { m_busy = true; });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            m_busy = false;
            m_loaded = ok;
            if (!ok)
                reportFailure(QStringLiteral("The page %1 could not be loaded").arg(m_view->url().toLocalFile()));
        });
        QObject::connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                             m_busy = false;
                             m_loaded = false;
                             reportFailure(QStringLiteral("The page viewer stopped (exit code %1)").arg(code));
                         });
    }

    QWidget *widget() override { return m_view; }

    bool navigate(const QString &path, QString &failure) override
    {
        if (!QFileInfo(path).isFile()) {
            failure = QStringLiteral("The page %1 does not exist").arg(path);
            return false;
        }
        m_loaded = false;
        m_busy = true;
        m_view->setUrl(QUrl::fromLocalFile(path));
        return true;
    }

    bool isBusy() const override { return m_busy; }
    bool commandAvailable(ReportViewerCommand) const override { return m_loaded; }

    bool execute(ReportViewerCommand command, QString &failure) override
    {
        switch (command) {
        case ReportViewerCommand::SaveAs: {
            const QString path = QFileDialog::getSaveFileName(m_view, QString(), QString(),
                                                              QStringLiteral("Web page (*.html *.htm)"));
            if (path.isEmpty())
                return true;
            m_view->page()->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
            return true;
        }
        case ReportViewerCommand::Print: {
            QPrinter printer;
            QPrintDialog dialog(&printer, m_view);
            if (dialog.exec() != QDialog::Accepted)
                return true;
            return print(printer, failure);
        }
        case ReportViewerCommand::PrintPreview: {
            QPrinter printer;
            QPrintPreviewDialog dialog(&printer, m_view);
            bool ok = true;
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [&](QPrinter *target) { ok = print(*target, failure) && ok; });
            dialog.exec();
            return ok;
        }
        }
        return true;
    }

    void setHintShown(bool shown) override { m_view->setToolTip(shown ? QString::fromUtf8(ViewerHint) : QString()); }

private:
    // Prints the page and waits for the engine to finish.
    bool print(QPrinter &printer, QString &failure)
    {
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

    QWebEngineView *m_view;
    bool m_busy = false;
    bool m_loaded = false;
};

// Stands in for the engine where it cannot start: shows the reason, runs nothing.
class UnavailableReportViewer final : public ReportViewer
{
public:
    UnavailableReportViewer(QWidget *parent, QString reason) : m_label(new QLabel(parent)), m_reason(std::move(reason))
    {
        m_label->setObjectName(QStringLiteral("WebBrowserReport"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setText(m_reason);
    }
    QWidget *widget() override { return m_label; }
    bool navigate(const QString &, QString &) override { return true; }
    bool isBusy() const override { return false; }
    bool commandAvailable(ReportViewerCommand) const override { return false; }
    bool execute(ReportViewerCommand, QString &) override { return true; }
    void setHintShown(bool) override {}
    QString unavailableReason() const override { return m_reason; }

private:
    QLabel *m_label;
    QString m_reason;
};

// The engine ends the whole process when it would run as root with its sandbox on.
bool EngineRefusesToStart()
{
    return geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
           && !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

} // namespace

std::unique_ptr<ReportViewer> CreateWebEngineReportViewer(QWidget *parent)
{
    if (EngineRefusesToStart())
        return std::make_unique<UnavailableReportViewer>(
            parent, QStringLiteral("The report viewer cannot start as root with its sandbox on; the report pages are "
                                   "written to the report folder."));
    return std::make_unique<WebEngineReportViewer>(parent);
}

} // namespace qm
