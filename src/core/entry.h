#pragma once

// The program's entry: finds the program folder, checks (and where it can, creates) the
// folders and files the server needs, keeps to one instance per user session, creates the
// two data modules, the main window and the splash window, removes what a crash left of
// files being replaced, runs the message loop and shuts down. The program's main creates the
// application object and calls RunQuillmarkServer. The entry knows no widgets: the windows
// come from the user interface through EntryOptions.

#include <QString>

#include <functional>

class QObject;

namespace qm {

inline constexpr char ApplicationTitle[] = "Quillmark Server";
// This program's version: the main window's caption shows it, and the new-version check
// offers the download when the maker names another.
inline constexpr char ApplicationVersion[] = "3.0.0";
inline constexpr char InstanceLockName[] = "Quillmark Server";
// The registry key and value that hold the program folder.
inline constexpr char AppPathRegistryKey[] = "Software\\zelvar\\QuillmarkServer\\Settings";
inline constexpr char AppPathRegistryValue[] = "AppPath";
inline constexpr char DefaultAppPath[] = "..";

// The program folder from the registry: the current user's value, else the machine's, else
// ".."; empty when a value cannot be read.
QString ReadAppPathFromRegistry();
// The same over two given root folders (the current user's and the machine's).
QString ReadAppPathFromRegistry(const QString &userRootFolder, const QString &machineRootFolder);
// The program folder that a value of AppPath names, as an absolute path without a trailing
// separator: a relative value (".." above all) is taken from the working folder at start, so
// that no path built from the folder depends on where the working folder is later, nor on who
// is handed it (a page's address for the viewer, a file dialog's start). An empty value (a
// registry read that failed) stays empty.
QString AbsoluteProgramFolder(const QString &appPath);

struct EntryOptions
{
    // Creates the main window (its creation loads the settings and prepares the window); the
    // entry shows it when the message loop starts and destroys it at shut-down.
    // The window is shown through its show() slot.
    std::function<QObject *()> createMainWindow;
    // Shows the splash window for the given time, blocking, ending early when `interrupt`
    // says so; nothing when not set.
    std::function<void(int milliseconds, const std::function<bool()> &interrupt)> showSplash;
    // How long the splash window stays.
    int splashMilliseconds = 5000;
    // Whether the database client library answers (DbExpressDriverExists unless replaced).
    std::function<bool()> driverLibraryCheck;
    // How long the shut-down waits for the background work (core/backgroundwork.h) once it has
    // been told to stop; when some still runs then, the process ends at once (EndProcessNow).
    int backgroundStopWaitMs = 10000;
};

// Runs the program to its end and returns the process's exit code (0 also when a start-up
// check or the single-instance lock ends it early). A termination asked for before the loop
// runs (RequestTerminate, SIGTERM, SIGINT, SIGHUP) is honoured: the loop is not entered and
// the program shuts down as after the loop. At shut-down all background work is told to stop
// before the windows are destroyed.
int RunQuillmarkServer(const EntryOptions &options);

// A window that belongs to the application rather than to another window ("created with the
// application as owner"): the entry destroys such windows at shut-down, the latest first,
// before the main window. Keep other pointers to them in a QPointer.
void AdoptByApplication(QObject *window);

} // namespace qm
