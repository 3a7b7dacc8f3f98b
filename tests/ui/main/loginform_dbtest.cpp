// The database login form as a real dialog on the offscreen platform, connecting to the real
// test server: the port check, the first start on a server without zelvar_db, wrong
// parameters and another try, "Cancel", and how the form keeps the main window's menu and
// tool buttons switched off while it is open.

#include "core/appcontrol.h"
#include "ui/main/loginform.h"
#include "ui/common/uitestsupport.h"
#include "ui/common/mainwindowhooks.h"
#include "core/settings.h"
#include "support/testdb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace qm;
using qmtest::DatabaseTest;

namespace {

// Records what the form does to the main window.
class RecordingMainWindow : public MainWindowHooks
{
public:
    void setMainMenuEnabled(bool enabled) override { events.append(enabled ? "menu on" : "menu off"); }
    void setSchedulingChecks(bool, bool) override {}
    void setToolButtonsEnabled(bool enabled) override { events.append(enabled ? "buttons on" : "buttons off"); }
    void setStatusText(const QString &text) override { events.append("status " + text); }

    QStringList events;
};

class LoginFormTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SetMainWindowHooks(&mainWindow);
    }
    void TearDown() override
    {
        form.reset();
        SetMainWindowHooks(nullptr);
        DatabaseTest::TearDown();
    }

    // Opens the form on the settings as they are (the fixture's point at the test server).
    void openForm()
    {
        form = std::make_unique<TFormLoginDB>();
        form->FirstStartWait = 0;
        form->onConnected = [this](int interval) { restarts.append(interval); };
        form->show();
        mainWindow.events.clear();
    }
    QString status() const { return qmtest::Find<QLabel>(*form, "StatusPanel")->text(); }
    int logCount(const char *text) const { return int(systemLogText().count(QLatin1String(text))); }
    QString tableCount()
    {
        return db->value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA='zelvar_db'");
    }

    RecordingMainWindow mainWindow;
    std::unique_ptr<TFormLoginDB> form;
    QList<int> restarts;
};

constexpr char kWrongParameters[] = "The parameters are wrong, please input again.";
constexpr char kPatience[] = "Please be patient, it may take a few second for first start.";

} // namespace

TEST_F(LoginFormTest, OpensWithTheStoredSettingsAndKeepsTheMainWindowDisabled)
{
    DBPassword = QStringLiteral("pw");
    form = std::make_unique<TFormLoginDB>();
    EXPECT_EQ(mainWindow.events, (QStringList{"menu off", "buttons off"}));
    EXPECT_EQ(form->windowTitle(), "Login Database");
    EXPECT_EQ(qmtest::Find<QLineEdit>(*form, "TntEditHost")->text(), qmtest::TestDbHost());
    EXPECT_EQ(qmtest::Find<QLineEdit>(*form, "TntEditPort")->text(), qmtest::TestDbPortText());
    EXPECT_EQ(qmtest::Find<QLineEdit>(*form, "TntEditUsername")->text(), "root");
    EXPECT_EQ(qmtest::Find<QLineEdit>(*form, "TntEditPassword")->text(), "pw");
    EXPECT_EQ(qmtest::Find<QLineEdit>(*form, "TntEditPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(qmtest::Find<QLabel>(*form, "StatusPanel")->text(), "Please input the valid connecting parameters.");
    EXPECT_EQ(qmtest::Find<QPushButton>(*form, "TntButtonConnect")->text(), "Connect");
    EXPECT_EQ(qmtest::Find<QPushButton>(*form, "TntButtonCancel")->text(), "Cancel");
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form->isModal());

    form->show();
    form->reject();   // what Esc does
    EXPECT_TRUE(form->isVisible());

    mainWindow.events.clear();
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mainWindow.events, (QStringList{"menu on", "buttons on"}));
}

TEST_F(LoginFormTest, APortThatIsNoIntegerIsRefusedBeforeAnythingIsStored)
{
    openForm();
    for (const char *port : {"", "33a6", "abc", "   "}) {
        SCOPED_TRACE(port);
        boxes->boxes.clear();
        qmtest::Find<QLineEdit>(*form, "TntEditHost")->setText(QStringLiteral("elsewhere"));
        qmtest::Find<QLineEdit>(*form, "TntEditPort")->setText(QString::fromLatin1(port));
        qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();
        ASSERT_EQ(boxes->boxes.size(), 1);
        EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(boxes->boxes[0].text, "Database Port is invalid integer or empty.");
        EXPECT_EQ(form->focusWidget(), qmtest::Find<QLineEdit>(*form, "TntEditPort"));
    }
    EXPECT_EQ(DBHost, qmtest::TestDbHost());
    EXPECT_EQ(DBPort, qmtest::TestDbPortText());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(restarts.isEmpty());
    EXPECT_EQ(logCount("ERR00101"), 0);
}

TEST_F(LoginFormTest, AServerWithoutTheDatabaseGetsItAndStartUpGoesOn)
{
    openForm();
    qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();

    EXPECT_EQ(tableCount(), "38");
    EXPECT_EQ(restarts, QList<int>{3000});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(status(), kPatience);
    EXPECT_EQ(mainWindow.events, QStringList{QStringLiteral("status ") + kPatience});
    EXPECT_EQ(logCount("[INFO] Application starts."), 1);
    EXPECT_EQ(logCount("ERR00101"), 1);   // the first try, on zelvar_db
    EXPECT_TRUE(mainConnection().isOpen());
    EXPECT_EQ(mainConnection().query("SELECT DATABASE()").value(0), "zelvar_db");
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_FALSE(TerminateRequested());
}

TEST_F(LoginFormTest, AnExistingDatabaseGetsItsMissingTables)
{
    db->createInventoryDatabase();
    openForm();
    qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();

    EXPECT_EQ(tableCount(), "38");
    EXPECT_EQ(restarts, QList<int>{3000});
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(mainWindow.events.isEmpty());
    EXPECT_EQ(logCount("[INFO] Application starts."), 1);
    EXPECT_EQ(logCount("ERR00101"), 0);
}

TEST_F(LoginFormTest, WrongParametersLeaveTheFormOpenForAnotherTry)
{
    createInventoryDatabase();
    openForm();
    qmtest::Find<QLineEdit>(*form, "TntEditPassword")->setText(QStringLiteral("wrong"));
    qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();

    EXPECT_EQ(status(), kWrongParameters);
    EXPECT_EQ(form->focusWidget(), qmtest::Find<QLineEdit>(*form, "TntEditHost"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(restarts.isEmpty());
    EXPECT_EQ(DBPassword, "wrong");   // kept for the settings file, as the user typed it
    EXPECT_EQ(logCount("ERR00101"), 2);
    EXPECT_EQ(logCount("Application starts."), 0);
    EXPECT_FALSE(systemLogText().contains("wrong"));

    qmtest::Find<QLineEdit>(*form, "TntEditPassword")->clear();
    qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();
    EXPECT_EQ(restarts, QList<int>{3000});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(logCount("[INFO] Application starts."), 1);
}

TEST_F(LoginFormTest, ADatabaseThatCannotBeReachedAfterCreationIsNoSuccess)
{
    // The server answers this user, but it may neither create nor use zelvar_db.
    db->exec("DROP USER IF EXISTS 'qm_reader'@'127.0.0.1'");
    db->exec("CREATE USER 'qm_reader'@'127.0.0.1'");
    db->exec("GRANT SELECT ON mysql.* TO 'qm_reader'@'127.0.0.1'");
    openForm();
    qmtest::Find<QLineEdit>(*form, "TntEditUsername")->setText(QStringLiteral("qm_reader"));
    qmtest::Find<QPushButton>(*form, "TntButtonConnect")->click();

    EXPECT_EQ(status(), kWrongParameters);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(restarts.isEmpty());
    EXPECT_EQ(logCount("Application starts."), 0);
    ASSERT_EQ(boxes->boxes.size(), 1);   // the failed CREATE DATABASE reports itself
    EXPECT_TRUE(boxes->boxes[0].text.startsWith("ERR00104 : ")) << boxes->boxes[0].text.toStdString();
    db->exec("DROP USER 'qm_reader'@'127.0.0.1'");
}

TEST_F(LoginFormTest, CancelEndsTheProgram)
{
    openForm();
    EXPECT_FALSE(TerminateRequested());
    qmtest::Find<QPushButton>(*form, "TntButtonCancel")->click();
    EXPECT_TRUE(TerminateRequested());
    EXPECT_TRUE(restarts.isEmpty());
}

TEST_F(LoginFormTest, ShowLoginFormShowsAnApplicationOwnedForm)
{
    QList<int> intervals;
    TFormLoginDB *shown = ShowLoginForm([&intervals](int interval) { intervals.append(interval); });
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(FormLoginDB.data(), shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->parentWidget(), nullptr);
    shown->FirstStartWait = 0;
    qmtest::Find<QPushButton>(*shown, "TntButtonConnect")->click();
    EXPECT_EQ(intervals, QList<int>{3000});
    delete shown;
    EXPECT_TRUE(FormLoginDB.isNull());
}
