// The schedule editor against the real server: what it loads, the grid rules as the user
// meets them, and what Apply leaves in table scheduling.

#include "core/messages.h"
#include "core/store/schedulestore.h"
#include "support/testdb.h"
#include "ui/dialogs/formscheduling.h"
#include "ui/common/desktopseams.h"
#include "dialogtestsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <memory>

using namespace qm;
using qmtest::DatabaseTest;

namespace {

enum Day { Mon, Tue, Wed, Thu, Fri, Sat, Sun };

class FormSchedulingTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        hooks = std::make_unique<qmtest::RecordingHooks>();
        form = std::make_unique<TFormScheduling>();
    }

    void TearDown() override
    {
        form.reset();
        hooks.reset();
        DatabaseTest::TearDown();
    }

    template <typename T>
    T *child(const QString &name)
    {
        T *found = form->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Day cells are named "TntCheckBox" followed by the weekday and the hour, so ("Tue", 9) finds
    // "TntCheckBoxTue9".
    QCheckBox *cell(const char *day, int hour) { return child<QCheckBox>(QStringLiteral("TntCheckBox%1%2").arg(QLatin1String(day)).arg(hour)); }
    // The hour check boxes are numbered from 1, so hour 0 is "TntCheckBox1" and hour 23 is
    // "TntCheckBox24".
    QCheckBox *hourBox(int hour) { return child<QCheckBox>(QStringLiteral("TntCheckBox%1").arg(hour + 1)); }
    QPushButton *button(const char *name) { return child<QPushButton>(QLatin1String(name)); }
    QString status() { return child<QLabel>(QStringLiteral("StatusPanel"))->text(); }

    // The checked cells as "Mon 5" texts, weekday by weekday.
    QStringList checkedCells()
    {
        // Weekdays form the outer loop and hours the inner one. A grid with one hour on each day
        // therefore gives seven entries in Monday-to-Sunday order, and it can be compared directly
        // with everyDayAt or with a list indexed by Day.
        QStringList cells;
        for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
            for (int hour = 0; hour < 24; ++hour)
                if (cell(day, hour)->isChecked())
                    cells.append(QStringLiteral("%1 %2").arg(QLatin1String(day)).arg(hour));
        return cells;
    }

    // Gives the seven cells of one hour in weekday order, for example "Mon 5" through "Sun 5" for
    // hour 5.
    static QStringList everyDayAt(int hour)
    {
        QStringList cells;
        for (const char *day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
            cells.append(QStringLiteral("%1 %2").arg(QLatin1String(day)).arg(hour));
        return cells;
    }

    // Reads the stored schedule as text rows ordered by hour. Tests compare it with tableOf, which
    // builds the rows the grid should produce, or with an earlier reading of the same query.
    QStringList table()
    {
        return db->rows(QStringLiteral("SELECT schedule_time, mon, tue, wed, thu, fri, sat, sun "
                                       "FROM zelvar_db.scheduling ORDER BY schedule_time"));
    }

    // Builds one row for each hour from 0 to 23: the hour, a '|', then the seven words
    // ScheduleHourWords gives for that hour, joined by '|'. A matching table therefore holds all
    // 24 hours.
    QStringList tableOf(const ScheduleGrid &grid)
    {
        QStringList rows;
        for (int hour = 0; hour < 24; ++hour)
            rows.append(QString::number(hour) + QLatin1Char('|') + ScheduleHourWords(grid, hour).join(QLatin1Char('|')));
        return rows;
    }

    // Apply stays disabled until a field is entered, so a cell is focused first. If the ASSERT
    // fails it returns only from this helper, and the calling test carries on.
    void apply()
    {
        qmtest::EnterFocus(cell("Mon", 0));
        ASSERT_TRUE(button("TntButtonOK")->isEnabled());
        button("TntButtonOK")->click();
    }

    std::unique_ptr<qmtest::RecordingHooks> hooks;
    std::unique_ptr<TFormScheduling> form;
};

TEST_F(FormSchedulingTest, ShowsTheGridWithItsCaptions)
{
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Scheduling"));
    EXPECT_EQ(hourBox(0)->text(), QStringLiteral("00:00 - 00:59"));
    EXPECT_EQ(hourBox(23)->text(), QStringLiteral("23:00 - 23:59"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("TntLabel1"))->text(), QStringLiteral("Time"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("TntLabel8"))->text(), QStringLiteral("Sun"));
    EXPECT_EQ(button("TntButtonClearAll")->text(), QStringLiteral("Clear All"));
    EXPECT_EQ(button("TntButtonOK")->text(), QStringLiteral("Apply"));
    EXPECT_EQ(button("TntButtonCancel")->text(), QStringLiteral("Cancel"));
    // There are 24 hour boxes plus one cell for each of 7 days × 24 hours, which is 168.
    EXPECT_EQ(form->findChildren<QCheckBox *>().size(), 24 + 168);
}

// Each case rebuilds the dialog under a different reported screen size. At 1024×768 the hour list
// fits without scrolling. At 800×600 it must scroll, while the dialog stays at least 40 pixels
// shorter than the screen.
TEST_F(FormSchedulingTest, TheDialogStaysWithinTheScreenAndItsHoursScrollOnALowOne)
{
    struct Case
    {
        QSize screen;
        bool scrolls;
    };
    for (const Case &c : {Case{{1024, 768}, false}, Case{{800, 600}, true}}) {
        // The lambda holds a reference to the current case, which lives for the whole loop body.
        // The source is reset at the end so later tests see the default screen size.
        SetScreenSizeSource([&c] { return c.screen; });
        // The dialog is rebuilt because it sizes itself when it is built and shown, against the
        // screen source that is current at that time.
        form = std::make_unique<TFormScheduling>();
        form->show();
        EXPECT_LE(form->height(), c.screen.height() - 40) << c.screen.height();
        auto *hours = child<QScrollArea>(QStringLiteral("ScrollBoxFacility"));
        EXPECT_EQ(hours->verticalScrollBar()->maximum() > 0, c.scrolls) << c.screen.height();
        // Every hour can be reached and the buttons are in view.
        hours->ensureWidgetVisible(hourBox(23));
        EXPECT_GT(hourBox(23)->visibleRegion().boundingRect().height(), 0);
        EXPECT_TRUE(button("TntButtonOK")->isVisible());
    }
    SetScreenSizeSource({});
}

// A newly created database stores hour 0 for every day. After loading, nothing is unsaved, so
// Apply is disabled.
TEST_F(FormSchedulingTest, ANewDatabaseLoadsHourZeroOnEveryDay)
{
    form->show();
    EXPECT_EQ(checkedCells(), everyDayAt(0));
    EXPECT_EQ(status(), QString::fromUtf8(MsgScheduleCanUpdate));
    EXPECT_FALSE(button("TntButtonOK")->isEnabled());
}

// Clicking Tue 3 replaces Tue 0, and clicking Tue 9 then replaces Tue 3. The other six days keep
// hour 0, so only the Tue entry of the expected list changes.
TEST_F(FormSchedulingTest, CheckingACellKeepsOneHourPerWeekday)
{
    form->show();
    cell("Tue", 3)->click();
    cell("Tue", 9)->click();
    QStringList expected = everyDayAt(0);
    expected[Tue] = QStringLiteral("Tue 9");
    EXPECT_EQ(checkedCells(), expected);
}

TEST_F(FormSchedulingTest, TheHourCheckBoxAndClearAll)
{
    form->show();
    // Checking an hour box checks that hour on every day and drops each day's other hour.
    // Unchecking it leaves no cell checked at all.
    hourBox(5)->click();
    EXPECT_EQ(checkedCells(), everyDayAt(5));
    hourBox(5)->click();
    EXPECT_TRUE(checkedCells().isEmpty());

    // Clear All with "05:00 - 05:59" checked leaves hour 5; with none checked it clears all.
    hourBox(5)->click();
    cell("Sun", 20)->click();
    button("TntButtonClearAll")->click();
    EXPECT_EQ(checkedCells(), everyDayAt(5));
    hourBox(5)->click();
    cell("Wed", 11)->click();
    button("TntButtonClearAll")->click();
    EXPECT_TRUE(checkedCells().isEmpty());
}

// Mon 5 replaces Mon 0 and Fri 23 replaces Fri 0, while clicking Sun 0 leaves Sunday empty. The
// table must match the grid hour by hour, with no row marked for Sunday.
TEST_F(FormSchedulingTest, ApplyMakesTheTableMatchTheGrid)
{
    form->show();
    cell("Mon", 5)->click();
    cell("Sun", 0)->click();   // Sunday unchecked: no hour that day
    cell("Fri", 23)->click();
    apply();
    EXPECT_EQ(table(), tableOf(form->Grid()));
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.scheduling WHERE sun=\"yes\"")), "0");
    EXPECT_EQ(status(), QString::fromUtf8(MsgScheduleSaved));
    EXPECT_FALSE(button("TntButtonOK")->isEnabled());
    // A successful Apply shows no message box; only the status text reports it.
    EXPECT_TRUE(boxes->boxes.isEmpty());

    // The next showing reads back what was stored.
    form->close();
    form->show();
    EXPECT_EQ(table(), tableOf(form->Grid()));
}

TEST_F(FormSchedulingTest, AnInvalidGridWritesNothing)
{
    form->show();
    {
        // Two hours on Monday, set past the grid rules.
        const QSignalBlocker blocker(cell("Mon", 7));
        cell("Mon", 7)->setChecked(true);
    }
    const QStringList before = table();
    // Apply refuses the grid with an information box and the same text in the status. Apply stays
    // enabled and the table is unchanged.
    apply();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes->boxes[0].text, QString::fromUtf8(MsgScheduleOnePerDay));
    EXPECT_EQ(status(), QString::fromUtf8(MsgScheduleOnePerDay));
    EXPECT_TRUE(button("TntButtonOK")->isEnabled());
    EXPECT_EQ(table(), before);
}

TEST_F(FormSchedulingTest, AFailingHourKeepsTheOldScheduleAndSaysSo)
{
    // The trigger fires only on UPDATE and only for the hour-12 row. Because the table must equal
    // its earlier state afterwards, the rows Apply changed besides that one are also expected back
    // as they were.
    db->exec(QStringLiteral("CREATE TRIGGER zelvar_db.scheduling_refuse_noon BEFORE UPDATE ON zelvar_db.scheduling "
                            "FOR EACH ROW BEGIN IF NEW.schedule_time = 12 THEN "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hour 12 refused'; END IF; END"));
    form->show();
    const QStringList before = table();
    // Checking hour 3 on every day changes the row for every hour, including hour 12, so Apply
    // reaches the refusing row.
    hourBox(3)->click();
    apply();
    EXPECT_EQ(table(), before);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
    // The error text is the code followed by the message the server raised. The same text must
    // also reach the system log.
    EXPECT_EQ(boxes->boxes[0].text, QStringLiteral("ERR90021 : hour 12 refused"));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("ERR90021 : hour 12 refused")));
    EXPECT_TRUE(button("TntButtonOK")->isEnabled());
    EXPECT_EQ(status(), QString::fromUtf8(MsgScheduleCanUpdate));
}

TEST_F(FormSchedulingTest, ALoadFailureIsReportedAndTheStatusStillShown)
{
    // Without the table the load fails. The dialog must still report one error box and set its
    // status text.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.scheduling"));
    form->show();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90155 : "))) << boxes->boxes[0].text.toStdString();
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("ERR90155 : ")));
    EXPECT_EQ(status(), QString::fromUtf8(MsgScheduleCanUpdate));
}

TEST_F(FormSchedulingTest, ShowingAgainDropsUnsavedChanges)
{
    form->show();
    // Hour 14 is never applied, so showing the dialog again reloads hour 0 from the table and
    // drops it.
    hourBox(14)->click();
    form->close();
    form->show();
    EXPECT_EQ(checkedCells(), everyDayAt(0));
    EXPECT_FALSE(hourBox(14)->isChecked());
}

TEST_F(FormSchedulingTest, CancelClosesAndGivesTheMainWindowItsMenusBack)
{
    form->show();
    button("TntButtonCancel")->click();
    EXPECT_FALSE(form->isVisible());
    // value() on the last index gives an empty string when no status was recorded, so an empty
    // list fails the comparison instead of reading out of range.
    EXPECT_EQ(hooks->statusTexts.value(hooks->statusTexts.size() - 1), QString::fromUtf8(MsgOptionsCancelled));
    EXPECT_TRUE(hooks->menuEnabled);
    EXPECT_TRUE(hooks->toolButtonsEnabled);
}

} // namespace
