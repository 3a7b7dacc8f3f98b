/*
 * Checks TFormMenu against the globals the rest of the program reaches the main window through.
 * Each test runs in a prepared temporary program folder with qmtest::RecordingBoxes in place. Each
 * form lives only inside an inner block, so that the effects of its destructor (hooks cleared,
 * settings saved, the stop logged) can be checked after the block. The globals a test changes are
 * set or cleared first and restored or cleared at the end, so that later tests start from the same
 * state.
 */
#include "ui/main/formmenu.h"

#include "core/appcontrol.h"
#include "core/mainwindowhooks.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/windowhelpers.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// The six tool buttons whose enabled state follows EnableToolButtons.
QList<QToolButton *> ToolButtons(const TFormMenu &form)
{
    return {form.ToolButtonScheduling, form.ToolButtonRetrievePC, form.ToolButtonRefresh,
            form.ToolButtonFindAddPC,  form.ToolButtonReporting,  form.ToolButtonGeneral};
}

} // namespace

TEST(FormMenu, HelpersReachTheWindow)
{
    qmtest::TempProgramFolder folder;
    folder.prepare();
    qmtest::RecordingBoxes boxes;
    // ServiceSchedulingStopped is a global that outlives the test, so it is saved here and
    // restored at the end.
    const bool savedStopped = ServiceSchedulingStopped;
    {
        TFormMenu form;
        EXPECT_EQ(GetMainWindowHooks(), &form);
        EXPECT_EQ(FormMenu, &form);
        // Created with the menu bar and the tool buttons disabled.
        EXPECT_FALSE(form.ActionMainMenuBar->isEnabled());
        for (QToolButton *button : ToolButtons(form))
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

        // Set to false so that enabling the menu shows the start action checked and the stop
        // action unchecked.
        ServiceSchedulingStopped = false;
        EnableMainMenu(true);
        EnableToolButtons(true);
        EXPECT_TRUE(form.ActionMainMenuBar->isEnabled());
        EXPECT_TRUE(form.ActionStart->isChecked());
        EXPECT_FALSE(form.ActionStop->isChecked());
        for (QToolButton *button : ToolButtons(form))
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

        SetStatusText(QStringLiteral("It is finished to prepare information."));
        EXPECT_EQ(form.StatusPanelText->text(), QStringLiteral("It is finished to prepare information."));
    }
    EXPECT_EQ(GetMainWindowHooks(), nullptr);
    EXPECT_EQ(FormMenu, nullptr);
    ServiceSchedulingStopped = savedStopped;
}

TEST(FormMenu, CreationLoadsAndDestructionSavesTheSettings)
{
    qmtest::TempProgramFolder folder;
    folder.prepare();
    qmtest::RecordingBoxes boxes;
    // The fixed clock makes the log file's name and the time stamp of its last line predictable:
    // 2024-03-17 10:00:00.
    qmtest::FixedClock clock(QDateTime(QDate(2024, 3, 17), QTime(10, 0)));
    qmtest::WriteTextFile(IniFilePath, QStringLiteral("[System]\nWindowWidth=700\nWindowHeight=500\n"));
    IsFirstStart = false;   // a start before this one may have set it
    {
        TFormMenu form;
        EXPECT_FALSE(IsFirstStart);
        EXPECT_EQ(form.size(), QSize(700, 500));
        // A size different from the loaded one, so the checks below show that the destructor
        // writes the current size.
        form.resize(750, 520);
    }
    const QString ini = qmtest::ReadTextFile(IniFilePath);
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowWidth=750\n"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("WindowHeight=520\n"))) << ini.toStdString();
    // 0600: only the owner may read or write the settings file.
    EXPECT_EQ(qmtest::FileMode(IniFilePath), 0600);
    EXPECT_TRUE(qmtest::ReadTextFile(folder.sub(QStringLiteral("log/system_2024-03-17.log")))
                    .endsWith(QStringLiteral("2024-03-17 10:00:00 [INFO] Application stops.\n")));
}

TEST(FormMenu, CloseEndsTheProgram)
{
    qmtest::TempProgramFolder folder;
    folder.prepare();
    qmtest::RecordingBoxes boxes;
    ClearTerminateRequest();
    {
        TFormMenu form;
        // Both the menu action and closing the shown window request termination; the request is
        // cleared between them, so the second check cannot pass on the first request.
        form.ActionClose->trigger();
        EXPECT_TRUE(TerminateRequested());
        ClearTerminateRequest();
        form.show();
        form.close();
        EXPECT_TRUE(TerminateRequested());
    }
    // Drops the queued calls posted to the application object while the form lived, so that none
    // of them runs during a later test.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    ClearTerminateRequest();
}
