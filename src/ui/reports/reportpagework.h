#pragma once

// Report pages rendered off the window's thread. A rendering runs on a thread of its own with a
// database connection of its own (opened with the settings the views' workers use) and a context
// whose other values were taken on the window's thread before it started; it writes the page
// file there. Its result comes back to the window's thread with the failures it met, which the
// window shows and logs there (reports/reportnotices.h) before it shows the page.
//
// One rendering runs at a time, so that two never write a page file at once. A new request
// replaces the one that waits and asks the running one to stop: its thread's stop request
// (PoolStopRequested, which the renderer checks with every row) and its connection cut off (so
// that its wait for a statement's result ends at once). A stopped rendering keeps the old page
// file and its result is never delivered: a page never replaces a newer one. The destructor
// stops the running rendering and waits for it a bounded time. The end of the program stops it
// like the other background work (core/backgroundwork.h), its statement ended on the server too.
//
// After the page is written, the rendering's thread may also do what the page viewer needs of
// the page before it shows it (its part copy of a large page), so that the window's thread
// does not read the page again.

#include "core/db/dbconnection.h"
#include "reports/reportcontext.h"
#include "reports/reportnotices.h"
#include "reports/reportrenderer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class ReportPageWork : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool saved = false;          // the page file was written
        RenderOutcome rendering;
        QList<ReportNotice> notices; // the failures met, in order, neither shown nor logged yet
    };
    using Done = std::function<void(const Result &)>;

    // How long the destructor waits for a stopped rendering to end.
    static constexpr int StopWaitMilliseconds = 5000;

    explicit ReportPageWork(QObject *parent = nullptr);
    ~ReportPageWork() override;

    // Renders the template into the page name + ".html" of the folder, runs `prepare` (when
    // given) on the rendering's thread once the page is written, then calls `done` on this
    // thread (unless a later request or stop() came first).
    void start(const QString &folder, const QString &name, const QString &templateText, ReportContext context,
               std::function<void()> prepare, Done done);
    // Whether a rendering runs or waits.
    bool isBusy() const { return m_running != nullptr || m_waiting.has_value(); }
    // Drops the waiting request, stops the running rendering and waits up to `milliseconds` for
    // its thread; true when none runs any more. Neither result is delivered.
    bool stop(int milliseconds);

private:
    struct Request
    {
        QString folder, name, templateText;
        ReportContext context;
        std::function<void()> prepare;
        Done done;
    };
    struct Shared;
    struct Running;

    // The rendering's thread.
    static void renderOnThread(const DbSettings &settings, Request &request, Shared &shared, Result &result);
    void launch(Request request);
    void runningFinished(quint64 serial);

    std::unique_ptr<Running> m_running;
    std::optional<Request> m_waiting;
    quint64 m_serial = 0;
};

} // namespace qm
