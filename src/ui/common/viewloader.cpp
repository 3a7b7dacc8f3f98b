/*
 * Runs view database reads on the global thread pool. RunViewLoad reads the connection settings on
 * the calling thread and opens a fresh connection on the worker. After the work runs, the
 * completion is queued to the application object on the main thread, where it is skipped if the
 * receiver has been destroyed. RunRowsLoad shares one row buffer between the read and the
 * completion.
 */
#include "ui/common/viewloader.h"

#include "core/backgroundwork.h"
#include "core/database.h"
#include "platform/threadpool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <optional>

namespace qm {

namespace {

std::function<DbSettings()> &SettingsSource()
{
    // As a function-local static it is built on first use, whatever the order of static
    // initialisation; while it is empty the default settings apply.
    static std::function<DbSettings()> source;
    return source;
}

} // namespace

DbSettings ViewDbSettings()
{
    return SettingsSource() ? SettingsSource()() : DatabaseSettings(ConnectInventoryDatabase);
}

void SetViewDbSettingsSource(std::function<DbSettings()> source)
{
    SettingsSource() = std::move(source);
}

void RunViewLoad(QObject *receiver, std::function<void(DbConnection &)> work, std::function<void(const QString &)> done,
                 AtProgramEnd atEnd)
{
    // The settings are read once, here on the calling thread, and copied into the task.
    const DbSettings settings = ViewDbSettings();
    // The receiver is only looked at on the main thread, where it may have been destroyed.
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, settings, atEnd, work = std::move(work), done = std::move(done)]() mutable {
        const bool cutOff = atEnd == AtProgramEnd::CutOff;
        if (cutOff && PoolStopRequested())
            return;   // the program is ending
        QString failure;
        {
            DbConnection connection;
            try {
                connection.open(settings);
                // While the stoppable wrapper lives, the end of the program can stop the running
                // statement; it is destroyed before the connection, on leaving the try block.
                std::optional<StoppableConnection> stoppable;
                if (cutOff)
                    stoppable.emplace(connection);
                work(connection);
            } catch (const std::exception &e) {
                // Any standard exception, whether from opening or from the work, becomes the
                // message, and the completion still runs.
                failure = FailureMessage(e);
            }
        }
        // This runs after the inner block has closed the connection.
        EndDatabaseThread();
        if (cutOff && PoolStopRequested())
            return;   // cut off at the end of the program: nothing of it is taken
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done = std::move(done), failure] {
                if (guard)
                    done(failure);
            },
            Qt::QueuedConnection);
    });
}

void RunRowsLoad(QObject *receiver, std::function<void(DbConnection &, ListRows &)> read,
                 std::function<void(ListRows, const QString &)> done)
{
    // Shared so the worker's read and the main-thread completion reach the same rows; the
    // completion moves them out to done.
    auto rows = std::make_shared<ListRows>();
    RunViewLoad(
        receiver, [rows, read = std::move(read)](DbConnection &db) { read(db, *rows); },
        [rows, done = std::move(done)](const QString &failure) { done(std::move(*rows), failure); });
}

} // namespace qm
