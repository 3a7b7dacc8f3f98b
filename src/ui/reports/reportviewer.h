#pragma once

// The report window's page viewer behind a small interface: it shows a page file as a browser
// shows it, tells whether it is busy loading, and runs the print preview and print commands,
// each prompting the user. A page too large for the page engine is shown in part (its tables'
// first rows; reports/pagepreview.h); the page file itself is never changed. The window's logic
// is tested with a recording viewer; the program uses the web engine viewer.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QAction;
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
    // What the viewer reads of a page before showing it, to be done on another thread once the
    // page file is written (the part copy of a large page): a function to run there. A later
    // navigate() to that page, unchanged, takes its result instead of reading the page on the
    // window's thread. Empty when the viewer needs nothing.
    virtual std::function<void()> preparePage(const QString &) { return {}; }
    virtual bool isBusy() const = 0;
    // Whether the command can run on the page shown now (Save As: whether a page is shown).
    virtual bool commandAvailable(ReportViewerCommand command) const = 0;
    // Runs the print preview or the print command, prompting the user; false, with the reason,
    // when it failed (a cancel by the user is no failure). Save As is the window's own: it
    // copies the page file.
    virtual bool execute(ReportViewerCommand command, QString &failure) = 0;
    // Whether the page shown now is only a part of its page file.
    virtual bool shownInPart() const { return false; }
    // Whether the page shows its hint.
    virtual void setHintShown(bool shown) = 0;
    // The entries of the page's right-click menu (in place of the engine's own).
    virtual void setContextActions(const QList<QAction *> &actions) = 0;
    // Why the viewer cannot show pages at all; empty when it can.
    virtual QString unavailableReason() const { return QString(); }

    // Told when a page load fails after navigate() returned, or the viewer stops: once for each
    // page shown.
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

// Prepares the page engine; called before the application object exists. The engine's sandbox
// cannot run as root, so a program running as root switches it off (the viewer shows only
// local pages, with scripts off, and loads nothing from the network). Also keeps the engine's
// informational logging out of the terminal. Returns whether it switched the sandbox off.
bool PrepareReportViewerEngine();

// The web engine viewer, or, where the engine cannot start (as root with its sandbox on, which
// the engine refuses by ending the process), a viewer that shows nothing and says what to do.
std::unique_ptr<ReportViewer> CreateWebEngineReportViewer(QWidget *parent);

} // namespace qm
