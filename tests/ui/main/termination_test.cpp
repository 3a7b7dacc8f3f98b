// A termination signal while a modal message box is open: the box closes as cancelled and the
// program ends at once, through the normal shut-down (the settings saved, the end logged).

#include "core/appcontrol.h"
#include "core/entry.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "support/testsupport.h"
#include "ui/main/desktopseams.h"
#include "ui/main/formmenu.h"
#include "ui/main/widgetmessagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace qm;

TEST(Termination, ASignalWhileABoxIsOpenEndsTheProgramWithTheSettingsSaved)
{
    // A program folder without help (the start-up shows the ERR00003 box) whose settings name
    // a database port where nothing listens.
    QTemporaryDir config, runtime, root;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString program = root.path() + QStringLiteral("/program");
    for (const char *folder : {"log", "conf", "report", "bin"})
        QDir().mkpath(program + QLatin1Char('/') + QLatin1String(folder));
    qmtest::WriteTextFile(config.path() + QStringLiteral("/zelvar/QuillmarkServer.ini"),
                          QStringLiteral("[Settings]\nAppPath=") + program + QLatin1Char('\n'));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    qmtest::WriteTextFile(program + QStringLiteral("/conf/SysInit.ini"),
                          QStringLiteral("[Database]\nHost=127.0.0.1\nPort=") + port + QStringLiteral("\n"));
    const QString iniBefore = qmtest::ReadTextFile(program + QStringLiteral("/conf/SysInit.ini"));
    SetSystemTraySource([] { return false; });

    // Real modal boxes, also on the offscreen platform.
    WidgetMessageBoxSink boxes;
    SetMessageBoxSink(&boxes);
    InstallWidgetMessageBoxes();

    QString openBox;
    QElapsedTimer sinceSignal;
    QTimer::singleShot(300, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            openBox = box->text();
        sinceSignal.start();
        std::raise(SIGTERM);
    });
    // Should the signal not close the box, the test closes it later rather than hang.
    QTimer::singleShot(3000, [] { CloseModalWindows(); });
    EntryOptions options;
    options.createMainWindow = [] { return new TFormMenu; };
    const int exitCode = RunQuillmarkServer(options);
    const qint64 endedAfter = sinceSignal.elapsed();

    SetMessageBoxSink(nullptr);
    SetModalWindowCloser({});
    SetSystemTraySource({});
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    const bool endingOnSignal = EndingOnSignal();
    ClearTerminateRequest();
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(openBox, QString::fromUtf8(ERR00003));
    EXPECT_TRUE(endingOnSignal);
    EXPECT_LT(endedAfter, 1000);
    // The normal shut-down ran: the settings were written back in full and the end logged.
    const QString ini = qmtest::ReadTextFile(program + QStringLiteral("/conf/SysInit.ini"));
    EXPECT_NE(ini, iniBefore);
    EXPECT_TRUE(ini.contains(QStringLiteral("[Quillmark Backup File]")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Port=") + port));
    const QStringList logs = QDir(program + QStringLiteral("/log")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(qmtest::ReadTextFile(program + QStringLiteral("/log/") + logs[0]).contains(QStringLiteral("[INFO] Application stops.")));
}
