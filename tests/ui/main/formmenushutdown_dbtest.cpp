// The end of the program while the software refresh runs: SIGTERM while the refresh waits for a
// table that another session holds. The program ends without waiting for the refresh, the
// server's statement of the refresh is ended and its transaction rolled back (the counts of the
// refresh before stay), and nothing is left running on Qt's global pool to hold the exit up.

#include "core/appcontrol.h"
#include "core/entry.h"
#include "core/store/softwarerefresh.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/views/frameallsoftware.h"

#include <QAction>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

using namespace qm;
using qmtest::MainWindowDbTest;

namespace {

// The beginning of the refresh's statement that reads the installed software (it waits while
// the table is held).
constexpr char kRefreshReadsInstalled[] = "INSERT INTO qm_installed ";

class ShutdownTest : public MainWindowDbTest
{
protected:
    // What the refreshes write: each product's used count, and the mappings per generation.
    QStringList refreshTables()
    {
        return db->rows(QStringLiteral("SELECT _DisplayName,_no_of_used_license FROM zelvar_db.software_inventory "
                                       "ORDER BY __id"))
               + db->rows(QStringLiteral("SELECT _mostupdate,COUNT(*) FROM zelvar_db.computer_software_mapping "
                                         "GROUP BY _mostupdate ORDER BY _mostupdate"));
    }
    // The ids of the server's sessions, and of those that run a statement beginning with `start`.
    // (SHOW PROCESSLIST: reading information_schema's table meanwhile has crashed the server.)
    QStringList sessions(const char *start = nullptr)
    {
        QStringList ids;
        for (DbResult rows = db->connection().query(QStringLiteral("SHOW FULL PROCESSLIST")); !rows.eof(); rows.next()) {
            if (!start || rows.value(QStringLiteral("Info")).startsWith(QLatin1String(start)))
                ids << rows.value(QStringLiteral("Id"));
        }
        return ids;
    }
};

} // namespace

TEST_F(ShutdownTest, SigtermDuringTheSoftwareRefreshEndsItsStatementAndKeepsThePreviousCounts)
{
    createInventoryDatabase();
    const int pcA = addComputer(QStringLiteral("10.0.0.1"));
    const int pcB = addComputer(QStringLiteral("10.0.0.3"));
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,"
                            "_Publisher,_mostupdate) VALUES (%1,\"Office\",\"1.0\",\"Larkspur\",1),"
                            "(%2,\"Office\",\"1.0\",\"Larkspur\",1),(%2,\"Viewer\",\"2\",\"Thistle\",1)")
                 .arg(pcA)
                 .arg(pcB));
    // A refresh before: its counts are what must stay. Then computer A has Viewer too, which the
    // next refresh would count.
    RebuildSoftwareInventorySetBased(mainConnection());
    db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares (_computer_id,_DisplayName,_DisplayVersion,"
                            "_Publisher,_mostupdate) VALUES (%1,\"Viewer\",\"2\",\"Thistle\",1)")
                 .arg(pcA));
    const QStringList before = refreshTables();
    ASSERT_EQ(before, (QStringList{"Office|2", "Viewer|1", "1|3"}));
    mainConnection().close();

    // The program as it starts, without scans.
    const qmtest::ProgramRunEnvironment run(folder->path());
    writeSettings(QStringLiteral("AutoUpdatePC=0\nInitStart=0\n"));

    // Once the views of the start have loaded, another session holds the installed software and
    // "Refresh" runs; SIGTERM comes while the refresh waits for that table.
    qmtest::TestDb holder;
    bool refreshing = false;
    QString refreshSession;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!refreshing) {
            auto *refresh = FormMenu ? FormMenu->findChild<QAction *>(QStringLiteral("ActionRefresh")) : nullptr;
            auto *software = FormMenu ? FormMenu->findChild<TFrameAllSoftwareInformation *>(
                                            QStringLiteral("FrameAllSoftwareInformation"))
                                      : nullptr;
            if (refresh && refresh->isEnabled() && software && !software->isBusy()) {
                refreshing = true;
                holder.exec(QStringLiteral("LOCK TABLES zelvar_db.ci_installedsoftwares WRITE"));
                refresh->trigger();
            }
            return;
        }
        const QStringList waiting = sessions(kRefreshReadsInstalled);
        if (!waiting.isEmpty()) {
            refreshSession = waiting.first();
            driver.stop();
            std::raise(SIGTERM);
        }
    });
    driver.start(20);
    // Should the signal never end the program, the test ends it rather than hang.
    QTimer::singleShot(120000, [] { RequestTerminate(); });
    EntryOptions options;
    options.createMainWindow = [] { return new TFormMenu; };
    const int exitCode = RunQuillmarkServer(options);
    const bool endingOnSignal = EndingOnSignal();
    const int stillRunning = QThreadPool::globalInstance()->activeThreadCount();

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(endingOnSignal);
    ASSERT_FALSE(refreshSession.isEmpty());
    // Nothing of the program runs on after its end, on either side; the bounds are for a hang.
    EXPECT_EQ(stillRunning, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions(kRefreshReadsInstalled).isEmpty(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sessions().contains(refreshSession); }, 30000));
    // Rolled back: the counts and the mappings of the refresh before, although the table held is
    // still held.
    EXPECT_EQ(refreshTables(), before);
    const QString log = logText();
    EXPECT_TRUE(log.endsWith(QStringLiteral("[INFO] Application stops.\n"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("ERR90080"))) << log.toStdString();
}
