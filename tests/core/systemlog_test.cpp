/*
 * Checks that WriteSystemLog appends one timestamped, level-tagged line per call to a per-day file
 * in the program folder's log directory, and that DeleteOldSystemLog removes old files of that
 * prefix. The file name comes from LogFilePrefix and the date of the fixture clock, and the
 * expected timestamps use that clock's time. The fixture resets the shared log settings and the
 * terminate request before each test. Write failures are expected to show exactly one recorded
 * error box and to set the terminate request.
 */
#include "core/appcontrol.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qm;

namespace {

class SystemLogTest : public ::testing::Test
{
protected:
    // The log settings are globals that some tests change. Resetting them here starts every test
    // with prefix "system_", debug lines off, seven housekeeping days and no pending terminate
    // request.
    void SetUp() override
    {
        folder.prepare();
        LogFilePrefix = "system_";
        isDebug = false;
        HouseKeepDay = 7;
        ClearTerminateRequest();
    }
    // Clears the request again so a test that triggers termination cannot leave it set for the
    // next test.
    void TearDown() override { ClearTerminateRequest(); }

    qmtest::TempProgramFolder folder;
    qmtest::RecordingBoxes boxes;
    // Every expected file name and line prefix below is derived from this instant unless a test
    // moves the clock.
    qmtest::FixedClock clock{QDateTime(QDate(2024, 3, 17), QTime(10, 0, 5))};
};

} // namespace

// Both lines land in the same day file in call order as "date time tag message", and a normal
// write records no box.
TEST_F(SystemLogTest, WritesOneLinePerCallToTheDayFile)
{
    WriteSystemLog("x", LogLevelWarning);
    WriteSystemLog("Application starts.", LogLevelInfo);
    EXPECT_EQ(qmtest::ReadTextFile(folder.sub("log/system_2024-03-17.log")),
              "2024-03-17 10:00:05 [WARMING] x\n"
              "2024-03-17 10:00:05 [INFO] Application starts.\n");
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Levels 1 to 8 have bracketed tags, while 0 and 9 map to an empty tag. A line with an empty tag
// is still written, but the blank around the tag stays, so "05" and "odd" are separated by two
// spaces.
TEST_F(SystemLogTest, LevelTags)
{
    const char *const expected[] = {"", "[DEBUG]", "[INFO]", "[NOTICE]", "[WARMING]", "[ERROR]",
                                    "[CRITICAL]", "[ALERT]", "[EMERGENCY]", ""};
    for (int level = 0; level <= 9; ++level)
        EXPECT_EQ(LogLevelTag(level), expected[level]) << level;
    WriteSystemLog("odd", 9);
    EXPECT_EQ(qmtest::ReadTextFile(folder.sub("log/system_2024-03-17.log")), "2024-03-17 10:00:05  odd\n");
}

// The empty prefix is replaced in the global itself, so later calls keep using "system_" rather
// than falling back again each time.
TEST_F(SystemLogTest, EmptyPrefixFallsBackForGood)
{
    LogFilePrefix.clear();
    WriteSystemLog("first", LogLevelError);
    EXPECT_EQ(LogFilePrefix, "system_");
    EXPECT_TRUE(QFile::exists(folder.sub("log/system_2024-03-17.log")));
}

// A debug-level message with isDebug off is dropped before the file is touched, so not even an
// empty day file exists afterwards.
TEST_F(SystemLogTest, DebugLinesOnlyWithIsDebug)
{
    WriteSystemLog("hidden", LogLevelDebug);
    EXPECT_FALSE(QFile::exists(folder.sub("log/system_2024-03-17.log")));
    isDebug = true;
    WriteSystemLog("shown", LogLevelDebug);
    EXPECT_EQ(qmtest::ReadTextFile(folder.sub("log/system_2024-03-17.log")),
              "2024-03-17 10:00:05 [DEBUG] shown\n");
}

// The file is chosen from the clock on every call, so a write one second after midnight opens the
// next day's file and leaves the earlier file as it was.
TEST_F(SystemLogTest, NewDayNewFile)
{
    WriteSystemLog("before", LogLevelInfo);
    clock.set(QDateTime(QDate(2024, 3, 18), QTime(0, 0, 1)));
    WriteSystemLog("after", LogLevelInfo);
    EXPECT_EQ(qmtest::ReadTextFile(folder.sub("log/system_2024-03-17.log")), "2024-03-17 10:00:05 [INFO] before\n");
    EXPECT_EQ(qmtest::ReadTextFile(folder.sub("log/system_2024-03-18.log")), "2024-03-18 00:00:01 [INFO] after\n");
}

// With HouseKeepDay 7 and the clock on day 17, only the file dated exactly 17 - 7 = 10 is removed.
// Day 9 is older but survives, day 11 stays, and a file with another prefix on day 10 is not
// touched. A second run finds nothing to delete and must raise no box.
TEST_F(SystemLogTest, HousekeepingDeletesOnlyTheOneDay)
{
    for (const char *day : {"2024-03-09", "2024-03-10", "2024-03-11"})
        qmtest::WriteTextFile(folder.sub(QStringLiteral("log/system_%1.log").arg(day)), "old\n");
    qmtest::WriteTextFile(folder.sub("log/other_2024-03-10.log"), "foreign\n");
    DeleteOldSystemLog();
    EXPECT_TRUE(QFile::exists(folder.sub("log/system_2024-03-09.log")));
    EXPECT_FALSE(QFile::exists(folder.sub("log/system_2024-03-10.log")));
    EXPECT_TRUE(QFile::exists(folder.sub("log/system_2024-03-11.log")));
    EXPECT_TRUE(QFile::exists(folder.sub("log/other_2024-03-10.log")));
    DeleteOldSystemLog();   // nothing left to delete: no error
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Removing the whole log directory is not an error: the next write recreates it and does not ask
// the program to terminate.
TEST_F(SystemLogTest, DeletedFolderIsCreatedAgain)
{
    QDir(folder.sub("log")).removeRecursively();
    WriteSystemLog("again", LogLevelInfo);
    EXPECT_TRUE(QFile::exists(folder.sub("log/system_2024-03-17.log")));
    EXPECT_FALSE(TerminateRequested());
}

// When the directory cannot be created, the message is lost, exactly one Error box with code
// ERR00205 is recorded, and termination is requested.
TEST_F(SystemLogTest, UncreatableFolderShowsErrorAndTerminates)
{
    AppPath = folder.sub("missing/program");   // its parent does not exist: one level cannot be made
    WriteSystemLog("lost", LogLevelError);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].text, "ERR00205 : System log directory not found.");
    EXPECT_TRUE(TerminateRequested());
}

TEST_F(SystemLogTest, UnwritableFileShowsErrorWithReasonAndTerminates)
{
    // A directory in place of the day file makes the open fail. The box text starts with ERR00202
    // and is followed by " : " and the failure reason, so only the prefix is compared.
    QDir().mkpath(folder.sub("log/system_2024-03-17.log"));   // a folder where the file should be
    WriteSystemLog("lost", LogLevelError);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("ERR00202 : System log file is invalid. : "));
    EXPECT_TRUE(TerminateRequested());
}
