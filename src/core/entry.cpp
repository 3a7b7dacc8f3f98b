#include "core/entry.h"

#include "core/appcontrol.h"
#include "core/backgroundwork.h"
#include "core/datamodules.h"
#include "core/db/dbconnection.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/systemlog.h"
#include "platform/instancelock.h"
#include "platform/registry.h"
#include "platform/signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace qm {

namespace {

std::vector<QPointer<QObject>> g_applicationWindows;

// A failed start-up check: its box, and the same text in the log at the given level.
void ReportCheck(void (*showBox)(const QString &), const char *message, int level)
{
    const QString text = QString::fromUtf8(message);
    showBox(text);
    WriteSystemLog(text, level);
}

void DestroyApplicationWindows()
{
    while (!g_applicationWindows.empty()) {
        QPointer<QObject> window = g_applicationWindows.back();
        g_applicationWindows.pop_back();
        delete window.data();
    }
}

} // namespace

QString ReadAppPathFromRegistry(const QString &userRootFolder, const QString &machineRootFolder)
{
    const QString key = QString::fromLatin1(AppPathRegistryKey);
    const QString name = QString::fromLatin1(AppPathRegistryValue);
    QString value;
    if (!ReadRegistryString(userRootFolder, key, name, value))
        return QString();
    if (value.isEmpty() && !ReadRegistryString(machineRootFolder, key, name, value))
        return QString();
    return value.isEmpty() ? QString::fromLatin1(DefaultAppPath) : value;
}

QString ReadAppPathFromRegistry()
{
    return ReadAppPathFromRegistry(RegistryRootFolder(RegistryRoot::CurrentUser),
                                   RegistryRootFolder(RegistryRoot::LocalMachine));
}

QString AbsoluteProgramFolder(const QString &appPath)
{
    if (appPath.isEmpty())
        return appPath;
    return QDir::cleanPath(QDir::current().absoluteFilePath(appPath));
}

void AdoptByApplication(QObject *window)
{
    if (window)
        g_applicationWindows.emplace_back(window);
}

int RunQuillmarkServer(const EntryOptions &options)
{
    InitDatabaseLibrary();

    // From here on the three signals end the program like the "Close" action.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested,
                     [](int) { TerminateOnSignal(); });

    AppPath = AbsoluteProgramFolder(ReadAppPathFromRegistry());
    AlternateRowColor = RowColor;

    if (!CheckLogDirectory()) {
        ShowErrorBox(QString::fromUtf8(ERR00205));   // no log folder: nothing to log into
        return 0;
    }
    if (!CheckConfigDirectory()) {
        ReportCheck(ShowErrorBox, ERR00204, LogLevelError);
        return 0;
    }
    const bool driverFound = options.driverLibraryCheck ? options.driverLibraryCheck() : DbExpressDriverExists();
    if (!driverFound) {
        ReportCheck(ShowErrorBox, ERR00103, LogLevelError);
        return 0;
    }
    if (!CheckReportDirectory()) {
        ReportCheck(ShowErrorBox, ERR00207, LogLevelError);
        return 0;
    }
    if (!CheckReportTemplateDirectory())
        ReportCheck(ShowErrorBox, ERR00208, LogLevelWarning);
    if (!LocateHelpFile())
        ReportCheck(ShowWarningBox, ERR00003, LogLevelWarning);

    SingleInstanceLock instanceLock(QString::fromLatin1(InstanceLockName));
    if (!instanceLock.acquire()) {
        ShowInformationBox(QString::fromUtf8(ERR00001));
        return 0;
    }

    // The application's title is its name, "Quillmark Server" (set by main), which is also the
    // tray icon's tip. It is not made the display name: the platform would append that to
    // every window's title.

    DUZuvaduRezodez = new TDUZuvaduRezodez;
    DataModuleQuillmark = new TDataModuleQuillmark;
    std::unique_ptr<QObject> mainWindow(options.createMainWindow ? options.createMainWindow() : nullptr);
    // With the lock held (another instance's files are never touched) and the settings loaded
    // (they name the backup folder), before any scan or report may write.
    RemoveReplacementLeftoversAtStart();
    if (options.showSplash)
        options.showSplash(options.splashMilliseconds, [] { return TerminationSignals::received(); });

    int exitCode = 0;
    if (!TerminateRequested() && !TerminationSignals::received()) {
        if (mainWindow)
            QMetaObject::invokeMethod(mainWindow.get(), "show", Qt::DirectConnection);
        exitCode = QCoreApplication::exec();
    }
    instanceLock.release();

    // Everything in the background is told to stop at once, the work items with it; what still
    // runs after backgroundStopWaitMs is not waited for.
    StopBackgroundWork();
    const QDeadlineTimer backgroundDeadline(options.backgroundStopWaitMs);

    // Shut-down, the latest created first.
    DestroyApplicationWindows();
    mainWindow.reset();
    // Qt's global pool would be waited for without a limit when the application object goes.
    if (!WaitForBackgroundWork(backgroundDeadline))
        EndProcessNow();
    delete DataModuleQuillmark;
    DataModuleQuillmark = nullptr;
    delete DUZuvaduRezodez;
    DUZuvaduRezodez = nullptr;
    return exitCode;
}

} // namespace qm
