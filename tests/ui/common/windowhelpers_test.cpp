/*
 * Checks the helpers that reach the main window through the registered MainWindowHooks. Enabling
 * the main menu also sets the scheduling check marks from ServiceSchedulingStopped, while tool
 * buttons and status text are passed through as given. FakeMainWindow registers itself on
 * construction and unregisters on destruction, so its scope decides which object receives the
 * calls. ApplyThemeFont is checked against whichever fonts the machine running the test has
 * installed.
 */
#include "ui/common/windowhelpers.h"

#include "ui/common/mainwindowhooks.h"

#include <QFontDatabase>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

using namespace qm;

namespace {

// Each hook argument is kept in an optional, so a test can tell a call that passed false apart
// from no call at all (nullopt).
class FakeMainWindow : public MainWindowHooks
{
public:
    FakeMainWindow() { SetMainWindowHooks(this); }
    // Clearing the registration here keeps later calls in the same process from reaching a
    // destroyed object.
    ~FakeMainWindow() override { SetMainWindowHooks(nullptr); }

    void setMainMenuEnabled(bool enabled) override { menuEnabled = enabled; }
    void setSchedulingChecks(bool startChecked, bool stopChecked) override
    {
        startCheck = startChecked;
        stopCheck = stopChecked;
    }
    void setToolButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void setStatusText(const QString &text) override { statusText = text; }

    std::optional<bool> menuEnabled;
    std::optional<bool> startCheck;
    std::optional<bool> stopCheck;
    std::optional<bool> buttonsEnabled;
    QString statusText;
};

} // namespace

TEST(WindowHelpers, MainMenuCheckMarksFollowScheduling)
{
    struct Case
    {
        bool stopped;
        bool enable;
        std::optional<bool> start;
        std::optional<bool> stop;
    };
    const Case cases[] = {
        {false, true, true, false},            // scheduling on: "Start" marked
        {true, true, false, true},             // scheduling off: "Stop" marked
        {false, false, std::nullopt, std::nullopt},   // disabling leaves the marks alone
        {true, false, std::nullopt, std::nullopt},
    };
    // ServiceSchedulingStopped is a global that every test shares, so it is saved here and
    // restored after the loop.
    const bool saved = ServiceSchedulingStopped;
    for (const Case &c : cases) {
        // A fresh window for each case starts with every optional empty, so a nullopt expectation
        // proves the check marks were not touched.
        FakeMainWindow window;
        ServiceSchedulingStopped = c.stopped;
        EnableMainMenu(c.enable);
        EXPECT_EQ(window.menuEnabled, std::optional<bool>(c.enable));
        // For example, stopped=false with enable=true expects start true and stop false, while
        // enable=false expects neither mark to be set.
        EXPECT_EQ(window.startCheck, c.start) << c.stopped << c.enable;
        EXPECT_EQ(window.stopCheck, c.stop) << c.stopped << c.enable;
    }
    ServiceSchedulingStopped = saved;
}

TEST(WindowHelpers, ButtonsAndStatusText)
{
    {
        FakeMainWindow window;
        EnableToolButtons(false);
        EXPECT_EQ(window.buttonsEnabled, std::optional<bool>(false));
        EnableToolButtons(true);
        EXPECT_EQ(window.buttonsEnabled, std::optional<bool>(true));
        SetStatusText(QStringLiteral("Preparing information will take a few seconds, please be patient..."));
        EXPECT_EQ(window.statusText, QStringLiteral("Preparing information will take a few seconds, please be patient..."));
    }
    // Without a main window the calls do nothing.
    EnableMainMenu(true);
    EnableToolButtons(true);
    SetStatusText(QStringLiteral("nobody"));
}

TEST(WindowHelpers, ThemeFont)
{
    // The expected font depends on whether the Segoe UI family is installed, so the test has one
    // branch for each outcome.
    const bool themeFontInstalled = QFontDatabase::families().contains(QStringLiteral("Segoe UI"), Qt::CaseInsensitive);

    // The family is given in lower case, so a match that ignores case must count as already
    // themed.
    QWidget already;
    QFont font(QStringLiteral("segoe ui"));
    font.setPointSize(9);
    already.setFont(font);
    ApplyThemeFont(&already);
    EXPECT_EQ(already.font().family(), QStringLiteral("segoe ui"));   // unchanged, size too
    EXPECT_EQ(already.font().pointSize(), 9);

    QWidget form;
    QFont other(QStringLiteral("DejaVu Sans"));
    other.setPointSize(9);
    form.setFont(other);
    ApplyThemeFont(&form);
    // The size changes only with the switch to Segoe UI, where 9 becomes 10; the Tahoma fallback
    // keeps the widget's 9 points.
    if (themeFontInstalled) {
        EXPECT_EQ(form.font().family(), QStringLiteral("Segoe UI"));
        EXPECT_EQ(form.font().pointSize(), 10);
    } else {
        EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(form.font().pointSize(), 9);
    }
}
