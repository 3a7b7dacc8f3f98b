#pragma once

// The report window's page viewer behind a small interface: it shows a page file as a browser
// shows it, tells whether it is busy loading, and runs the print preview, print and save-as
// commands, each prompting the user. The window's logic is tested with a recording viewer;
// the program uses the web engine viewer.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qm {

enum class ReportViewerCommand { PrintPreview, Print, SaveAs };

class ReportViewer
{
public:
    virtual ~ReportViewer() = default;

    // The widget that shows the page (owned by the viewer's parent).
    virtual QWidget *widget() = 0;
    // Starts showing the page file at an absolute path. False, with the reason, when it cannot
    // be shown (a missing file); a load that fails later is told through the failure handler.
    virtual bool navigate(const QString &path, QString &failure) = 0;
    virtual bool isBusy() const = 0;
    // Whether the command can run on the page shown now.
    virtual bool commandAvailable(ReportViewerCommand command) const = 0;
    // Runs the command, prompting the user; false, with the reason, when it failed (a cancel by
    // the user is no failure).
    virtual bool execute(ReportViewerCommand command, QString &failure) = 0;
    // Whether the page shows its hint.
    virtual void setHintShown(bool shown) = 0;
    // Why the viewer cannot show pages at all; empty when it can.
    virtual QString unavailableReason() const { return QString(); }

    // Told when a page load fails after navigate() returned, or the viewer cannot run at all.
    void setFailureHandler(std::function<void(const QString &)> handler) { m_onFailure = std::move(handler); }

protected:
    void reportFailure(const QString &failure)
    {
        if (m_onFailure)
            m_onFailure(failure);
    }

private:
    std::function<void(const QString &)> m_onFailure;
};

// The web engine viewer, or, where the engine cannot start (as root with its sandbox on, which
// the engine refuses by ending the process), a viewer that shows nothing and tells why.
std::unique_ptr<ReportViewer> CreateWebEngineReportViewer(QWidget *parent);

} // namespace qm
