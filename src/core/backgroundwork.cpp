#include "core/backgroundwork.h"

#include "platform/threadpool.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qm {

namespace {

struct Registered
{
    const StoppableConnection *owner;
    const DbConnection *connection;
    DbSettings settings;
    unsigned long sessionId;
};

// What the main thread and the workers share; guarded by `mutex`.
struct BackgroundState
{
    std::mutex mutex;
    std::vector<Registered> connections;
    int counted = 0;
    std::condition_variable ended;
};

BackgroundState &State()
{
    static BackgroundState state;
    return state;
}

// Whether two connections reach the same server as the same user (KILL needs nothing more).
bool SameServer(const DbSettings &a, const DbSettings &b)
{
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password;
}

// Ends the statements of the sessions on the server: KILL QUERY for each, over one connection
// per server, every step bounded. A server that does not answer in time is left alone: the shut
// sockets end the client's side all the same.
void KillQueries(std::vector<Registered> targets)
{
    while (!targets.empty()) {
        DbSettings settings = targets.front().settings;
        settings.database.clear();
        settings.connectTimeoutSeconds = settings.readTimeoutSeconds = settings.writeTimeoutSeconds =
            CutOffWaitSeconds;
        const auto onServer = std::stable_partition(targets.begin(), targets.end(), [&](const Registered &target) {
            return SameServer(target.settings, settings);
        });
        try {
            DbConnection killer;
            killer.open(settings);
            for (auto target = targets.begin(); target != onServer; ++target) {
                try {
                    killer.execute(QStringLiteral("KILL QUERY %1").arg(target->sessionId));
                } catch (const DbError &error) {
                    // A session that has ended meanwhile ("Unknown thread id") needs nothing.
                    if (error.isConnectionLoss())
                        break;
                }
            }
        } catch (const DbError &) {
        }
        targets.erase(targets.begin(), onServer);
    }
}

} // namespace

StoppableConnection::StoppableConnection(const DbConnection &connection)
{
    BackgroundState &state = State();
    const std::lock_guard lock(state.mutex);
    state.connections.push_back({this, &connection, connection.settings(), connection.sessionId()});
    // Registered after the stop: nothing it would read or write is wanted any more.
    if (ProgramStopRequested())
        connection.interrupt();
}

StoppableConnection::~StoppableConnection()
{
    BackgroundState &state = State();
    const std::lock_guard lock(state.mutex);
    std::erase_if(state.connections, [this](const Registered &registered) { return registered.owner == this; });
}

BackgroundWorkScope::BackgroundWorkScope()
{
    BackgroundState &state = State();
    const std::lock_guard lock(state.mutex);
    ++state.counted;
}

BackgroundWorkScope::~BackgroundWorkScope()
{
    BackgroundState &state = State();
    const std::lock_guard lock(state.mutex);
    if (--state.counted == 0)
        state.ended.notify_all();
}

void StopBackgroundWork()
{
    RequestProgramStop();
    BackgroundState &state = State();
    std::vector<Registered> targets;
    {
        const std::lock_guard lock(state.mutex);
        std::copy_if(state.connections.begin(), state.connections.end(), std::back_inserter(targets),
                     [](const Registered &registered) { return registered.sessionId != 0; });
    }
    // The server first, so that the statement is rolled back rather than left running behind a
    // connection that is gone; then the clients' waits.
    KillQueries(std::move(targets));
    const std::lock_guard lock(state.mutex);
    for (const Registered &registered : state.connections)
        registered.connection->interrupt();
}

bool WaitForBackgroundWork(QDeadlineTimer deadline)
{
    BackgroundState &state = State();
    const auto remainingMs = [&deadline] {
        return deadline.isForever() ? -1 : int(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
    };
    {
        std::unique_lock lock(state.mutex);
        const auto none = [&state] { return state.counted == 0; };
        if (deadline.isForever())
            state.ended.wait(lock, none);
        else if (!state.ended.wait_for(lock, std::chrono::milliseconds(remainingMs()), none))
            return false;
    }
    return QThreadPool::globalInstance()->waitForDone(remainingMs());
}

} // namespace qm
