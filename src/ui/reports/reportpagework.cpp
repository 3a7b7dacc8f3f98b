#include "ui/reports/reportpagework.h"

#include "core/backgroundwork.h"
#include "core/db/dbconnection.h"
#include "platform/threadpool.h"
#include "reports/reportfiles.h"
#include "ui/common/viewloader.h"

#include <QDeadlineTimer>
#include <QThread>
#include <mutex>
#include <optional>
#include <utility>

namespace qm {

// What the window's thread and the rendering's thread share.
struct ReportPageWork::Shared
{
    std::mutex mutex;
    const DbConnection *connection = nullptr;   // set while it is open: the stop cuts it off
    Result result;                              // written by the rendering's thread before it ends
};

struct ReportPageWork::Running
{
    quint64 serial = 0;
    QThread *thread = nullptr;
    std::shared_ptr<Shared> shared;
    Done done;
    bool stopped = false;

    ~Running() { delete thread; }

    void requestStop()
    {
        stopped = true;
        thread->requestInterruption();
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->connection)
            shared->connection->interrupt();
    }
};

void ReportPageWork::renderOnThread(const DbSettings &settings, Request &request, Shared &shared, Result &result)
{
    ReportNoticeCollector notices;
    ReportContext &context = request.context;
    DbConnection connection;
    std::optional<StoppableConnection> stoppable;   // the end of the program cuts it off too
    try {
        connection.open(settings);
        stoppable.emplace(connection);
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.connection = &connection;
        context.connection = &connection;
    } catch (const std::exception &e) {
        // The rendering goes on without: the page shows what needs no database, and the
        // tables' failure names the reason.
        context.connectionFailure = FailureMessage(e);
    }
    if (PoolStopRequested())
        result.rendering = RenderOutcome{false, QString(), true};
    else
        result.saved = WriteReportPage(request.folder, request.name, request.templateText, context, &result.rendering);
    if (result.saved && request.prepare && !PoolStopRequested())
        request.prepare();
    {
        const std::lock_guard<std::mutex> lock(shared.mutex);
        shared.connection = nullptr;
    }
    stoppable.reset();
    connection.close();
    result.notices = notices.take();
}

ReportPageWork::ReportPageWork(QObject *parent) : QObject(parent) {}

ReportPageWork::~ReportPageWork()
{
    stop(StopWaitMilliseconds);
}

void ReportPageWork::start(const QString &folder, const QString &name, const QString &templateText,
                           ReportContext context, std::function<void()> prepare, Done done)
{
    Request request{folder, name, templateText, std::move(context), std::move(prepare), std::move(done)};
    if (m_running) {
        m_waiting = std::move(request);
        if (!m_running->stopped)
            m_running->requestStop();
        return;
    }
    m_waiting.reset();
    launch(std::move(request));
}

void ReportPageWork::launch(Request request)
{
    auto running = std::make_unique<Running>();
    running->serial = ++m_serial;
    running->shared = std::make_shared<Shared>();
    running->done = std::move(request.done);
    running->thread = QThread::create(
        [settings = ViewDbSettings(), shared = running->shared, request = std::move(request)]() mutable {
            const BackgroundWorkScope counted;   // the end of the program waits for it a bounded time
            Result result;
            renderOnThread(settings, request, *shared, result);
            EndDatabaseThread();
            shared->result = std::move(result);
        });
    running->thread->setObjectName(QStringLiteral("ReportPageWork"));
    const quint64 serial = running->serial;
    connect(running->thread, &QThread::finished, this, [this, serial] { runningFinished(serial); });
    m_running = std::move(running);
    m_running->thread->start();
}

void ReportPageWork::runningFinished(quint64 serial)
{
    if (!m_running || m_running->serial != serial)
        return;
    std::unique_ptr<Running> finished = std::move(m_running);
    finished->thread->wait();
    const Result result = std::move(finished->shared->result);
    const bool deliver = !finished->stopped;
    Done done = std::move(finished->done);
    finished.reset();
    // A stopped rendering shows nothing, but the failures it met before are still logged.
    if (!deliver)
        ReplayReportNotices(result.notices, false);
    if (m_waiting) {
        Request next = std::move(*m_waiting);
        m_waiting.reset();
        launch(std::move(next));
    }
    if (deliver && done)
        done(result);
}

bool ReportPageWork::stop(int milliseconds)
{
    m_waiting.reset();
    if (!m_running)
        return true;
    if (!m_running->stopped)
        m_running->requestStop();
    if (!m_running->thread->wait(QDeadlineTimer(milliseconds))) {
        // It ends by itself later: its thread object goes with it, and nothing is delivered.
        QThread *thread = std::exchange(m_running->thread, nullptr);
        thread->disconnect(this);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        m_running.reset();
        return false;
    }
    ReplayReportNotices(m_running->shared->result.notices, false);
    m_running.reset();
    return true;
}

} // namespace qm
