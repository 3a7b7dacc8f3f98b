// quillmark-softwareshow: runs the real program (entry and main window, with the settings of
// its program folder) and drives its all-software view, to look at it and to time the refresh
// through the main window's Refresh action with real amounts of data.
//   quillmark-softwareshow --mode shots --out DIR    screenshots of the view and its dialog
//   quillmark-softwareshow --mode refresh            Refresh, timed, with the longest pause
//                                                    of the event loop meanwhile
//   quillmark-softwareshow --mode quit-during-refresh Refresh, then Close while it runs
// Start it from the program folder's bin/ as the program itself is started.

#include "core/appcontrol.h"
#include "core/entry.h"
#include "ui/views/formupdatesoftwareproduct.h"
#include "ui/main/formmenu.h"
#include "ui/main/widgetmessagebox.h"
#include "ui/views/frameallsoftware.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// Returns the first top-level widget that is a TFormMenu. Before the entry has created the main
// window it returns null, and the ready timer in main keeps polling on that null.
QWidget *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<qm::TFormMenu *>(widget))
            return widget;
    return nullptr;
}

// Looks the all-software view up by its object name under the main window on every call. It is
// null while there is no main window.
qm::TFrameAllSoftwareInformation *Frame()
{
    QWidget *window = MainWindow();
    return window ? window->findChild<qm::TFrameAllSoftwareInformation *>("FrameAllSoftwareInformation") : nullptr;
}

// Triggers the action synchronously, found by object name. The main window and an action of that
// name must already exist, because neither lookup result is checked.
void Trigger(const char *action)
{
    MainWindow()->findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

// Runs `then` once the view has no database work left.
void WhenIdle(const std::function<void()> &then)
{
    // Polls every 50 ms. On the first tick where the view exists and is not busy, deleteLater ends
    // the polling before `then` runs, and `then` may start polls of its own.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, then] {
        qm::TFrameAllSoftwareInformation *frame = Frame();
        if (frame && !frame->isBusy()) {
            poll->deleteLater();
            then();
        }
    });
    poll->start(50);
}

void Grab(const QString &path)
{
    // Pending events are processed first so a just-opened menu or dialog is painted. Window id 0
    // then grabs the whole primary screen.
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::printf("saved %s\n", qPrintable(path));
}

void After(int milliseconds, const std::function<void()> &step)
{
    // With qApp as the context object, the step runs on the main thread after the delay.
    QTimer::singleShot(milliseconds, qApp, step);
}

void Shots(const QString &out)
{
    // Refreshes and waits for idle, then switches to the view and opens the product on row 2 by a
    // simulated double-click. After waiting for idle again, it takes four shots separated by 300
    // ms pauses so the menu and dialog can draw, and ends with RequestTerminate and quit.
    Trigger("ActionRefresh");
    WhenIdle([out] {
        Trigger("ToolButtonAllSoftware");
        qm::TFrameAllSoftwareInformation *frame = Frame();
        qm::InventoryListView *list = frame->productList();
        // The list needs at least three rows here.
        list->setCurrentIndex(list->model()->index(2, 0));
        frame->TntListViewAllSoftwareDblClick();
        WhenIdle([out, frame, list] {
            Grab(out + "/allsoftware.png");
            QMenu *menu = list->popupMenu();
            menu->popup(list->viewport()->mapToGlobal(QPoint(200, 80)));
            After(300, [out, menu, frame] {
                Grab(out + "/allsoftware-menu.png");
                menu->hide();
                frame->AddSoftwareProductClick();
                qm::TFormUpdateSoftwareProduct *dialog = frame->productDialog();
                dialog->findChild<QLineEdit *>("TntEditSoftwareName")->setText("Draw Studio");
                dialog->findChild<QLineEdit *>("TntEditVersion")->setText("4.2");
                dialog->findChild<QLineEdit *>("TntEditPublisher")->setText("Inkwell & Sons");
                After(300, [out, frame, dialog] {
                    Grab(out + "/allsoftware-dialog-add.png");
                    frame->UpdateNoOfAvailableLicenseClick();
                    After(300, [out, dialog] {
                        Grab(out + "/allsoftware-dialog-update.png");
                        dialog->close();
                        qm::RequestTerminate();
                        QApplication::quit();
                    });
                });
            });
        });
    });
}

void TimedRefresh(bool quitDuringIt)
{
    // These are heap objects because the lambdas outlive this function. Every 20 ms tick restarts
    // `tick` and keeps the largest gap, so a refresh that blocks the loop for 900 ms reports a
    // pause of about 900 ms.
    auto *clock = new QElapsedTimer;
    auto *tick = new QElapsedTimer;
    auto *longest = new qint64(0);
    auto *ticker = new QTimer;
    QObject::connect(ticker, &QTimer::timeout, [tick, longest] {
        *longest = std::max(*longest, tick->restart());
    });
    clock->start();
    tick->start();
    ticker->start(20);
    Trigger("ActionRefresh");
    // Printed right after the trigger, so this shows how long the action itself held the caller
    // before returning.
    std::printf("Refresh action returned after %lld ms\n", clock->elapsed());
    if (quitDuringIt) {
        // After 3 s it prints whether the view is still refreshing (1 or 0), then closes the
        // window while that refresh may still run.
        After(3000, [clock] {
            std::printf("Close while refreshing (%d) after %lld ms\n", Frame()->isRefreshing(), clock->elapsed());
            std::fflush(stdout);
            Trigger("ActionClose");
            QApplication::quit();
        });
        return;
    }
    // The total runs until the view reports idle, so it covers both the refresh and the reload of
    // the list.
    WhenIdle([clock, longest] {
        std::printf("Refresh and reload done after %lld ms; longest pause of the event loop %lld ms; %d products\n",
                    clock->elapsed(), *longest, Frame()->productList()->rowCountShown());
        qm::RequestTerminate();
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("shots, refresh or quit-during-refresh."),
                                  QStringLiteral("mode"), QStringLiteral("shots"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder of the screenshots."),
                                 QStringLiteral("dir"), QStringLiteral("."));
    parser.addOptions({mode, out});
    parser.process(app);
    qm::InstallWidgetMessageBoxes();

    // Once the window has started up (its actions enabled) and shown its first selection.
    auto *ready = new QTimer;
    // The lambdas capture parser, mode and out by reference; these live in main until
    // RunQuillmarkServer returns. The bench starts only once ActionRefresh is enabled, followed by
    // a further 1 s and an idle view.
    QObject::connect(ready, &QTimer::timeout, [&, ready] {
        QWidget *window = MainWindow();
        if (!window || !window->findChild<QAction *>("ActionRefresh")->isEnabled())
            return;
        ready->deleteLater();
        After(1000, [&] {
            WhenIdle([&] {
                if (parser.value(mode) == QLatin1String("shots"))
                    Shots(parser.value(out));
                else
                    TimedRefresh(parser.value(mode) == QLatin1String("quit-during-refresh"));
            });
        });
    });
    ready->start(200);
    // The program's own entry runs with a TFormMenu factory, and the timers started above fire
    // while it runs. Its exit code is printed and returned.
    qm::EntryOptions options;
    options.createMainWindow = [] { return new qm::TFormMenu; };
    const int code = qm::RunQuillmarkServer(options);
    std::printf("exit %d\n", code);
    return code;
}
