#pragma once

// The fixture of the main window's database tests: the private test server, a settings file
// pointing at it, the main window with a recording queue in place of the thread pool, this
// machine at 10.0.0.2, and small helpers to seed groups and computers and to read the tree.

#include "core/appcontrol.h"
#include "core/localsystem.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "ui/common/windowhelpers.h"
#include "support/testdb.h"
#include "ui/main/computertree.h"
#include "ui/common/desktopseams.h"
#include "ui/main/formmenu.h"
#include "ui/common/uitestsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace qmtest {

// For a whole run of the program (RunQuillmarkServer) in a test: the program finds its folder
// through the configuration, as it does when it starts, and takes this machine's lock in a
// folder of its own. The environment comes back when the object goes.
class ProgramRunEnvironment
{
public:
    explicit ProgramRunEnvironment(const QString &programFolder)
        : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        WriteTextFile(m_config.path() + QStringLiteral("/zelvar/QuillmarkServer.ini"),
                      QStringLiteral("[Settings]\nAppPath=") + programFolder + QLatin1Char('\n'));
    }
    ~ProgramRunEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    ProgramRunEnvironment(const ProgramRunEnvironment &) = delete;
    ProgramRunEnvironment &operator=(const ProgramRunEnvironment &) = delete;

private:
    QTemporaryDir m_config, m_runtime;
    QByteArray m_oldConfig, m_oldRuntime;
};

class MainWindowDbTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_serverIp = qm::ServerIPAddress;
        m_localIp = qm::LocalIPAddress;
        m_localHost = qm::LocalHostName;
        m_localUser = qm::LocalUserName;
        m_stopped = qm::ServiceSchedulingStopped;
        qm::SetSystemTraySource([] { return false; });
        qm::SetDesktopUrlOpener([](const QUrl &) {});
    }

    void TearDown() override
    {
        form.reset();
        qm::SetSystemTraySource({});
        qm::SetDesktopUrlOpener({});
        qm::ServerIPAddress = m_serverIp;
        qm::LocalIPAddress = m_localIp;
        qm::LocalHostName = m_localHost;
        qm::LocalUserName = m_localUser;
        qm::ServiceSchedulingStopped = m_stopped;
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
        DatabaseTest::TearDown();
    }

    // SysInit.ini with the test server's parameters (the port given, else the server's) and
    // the [System] lines given.
    void writeSettings(const QString &systemLines = QStringLiteral("AutoUpdatePC=0\n"), const QString &port = QString())
    {
        WriteTextFile(qm::IniFilePath, QStringLiteral("[System]\n") + systemLines
                                           + QStringLiteral("[Database]\nHost=127.0.0.1\nPort=")
                                           + (port.isEmpty() ? TestDbPortText() : port)
                                           + QStringLiteral("\nDBUsername=root\nDBPassword=\n"));
    }

    // Creates the main window (writing the default settings unless a test wrote its own);
    // with `recording`, a recording queue takes the thread pool's place. This machine is
    // 10.0.0.2, named "server", used by "admin".
    qm::TFormMenu &createForm(bool recording = true)
    {
        if (!QFile::exists(qm::IniFilePath))
            writeSettings();
        form = std::make_unique<qm::TFormMenu>();
        Find<QTimer>(*form, "TimerInit")->stop();   // the tests run the start-up step themselves
        // A scan still running when a test ends is waited for: ending the process there would
        // end the test program.
        form->ShutdownWaitMs = -1;
        if (recording) {
            auto recorder = std::make_unique<RecordingQueue>();
            queue = recorder.get();
            form->SetWorkItemQueue(std::move(recorder));
            qm::ServerIPAddress = qm::LocalIPAddress = QStringLiteral("10.0.0.2");
            qm::LocalHostName = QStringLiteral("server");
            qm::LocalUserName = QStringLiteral("admin");
        }
        return *form;
    }

    int addGroup(const QString &name, int status)
    {
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer_group (_name, _details, _status) VALUES (%1, \"\", %2)")
                     .arg(db->connection().quote(name))
                     .arg(status));
        return int(db->connection().lastInsertId());
    }

    int addComputer(const QString &address, int groupId = 0, int status = 1,
                    const QString &method = QStringLiteral("wmi"), const QString &comp = QString())
    {
        db->exec(QStringLiteral("INSERT INTO zelvar_db.computer (_computer_group_id, _ip, _comp, _namespace, "
                                "_method, _status) VALUES (%1, %2, %3, \"root\\\\CIMV2\", %4, %5)")
                     .arg(groupId)
                     .arg(db->connection().quote(address), db->connection().quote(comp),
                          db->connection().quote(method))
                     .arg(status));
        return int(db->connection().lastInsertId());
    }

    // The captions in item order, children indented by two blanks.
    QStringList treeCaptions() const
    {
        QStringList captions;
        for (const QTreeWidgetItem *item : qm::TreeNodesInOrder(Find<QTreeWidget>(*form, "TntTreeView")))
            captions.append((item->parent() ? QStringLiteral("  ") : QString()) + item->text(0));
        return captions;
    }

    // Selects the first node with that caption (nullptr clears the selection).
    QTreeWidgetItem *select(const QString &caption)
    {
        Find<QTreeWidget>(*form, "TntTreeView")->clearSelection();
        for (QTreeWidgetItem *item : qm::TreeNodesInOrder(Find<QTreeWidget>(*form, "TntTreeView"))) {
            if (item->text(0) == caption) {
                item->setSelected(true);
                return item;
            }
        }
        return nullptr;
    }

    QString logText() const { return systemLogText(); }

    std::unique_ptr<qm::TFormMenu> form;
    RecordingQueue *queue = nullptr;

private:
    QString m_serverIp, m_localIp, m_localHost, m_localUser;
    bool m_stopped = false;
};

} // namespace qmtest
