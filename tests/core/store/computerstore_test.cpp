// The fixed statements of the computer tree, the scan passes and the schedule, as text.

#include "core/store/computerstore.h"
#include "core/store/schedulestore.h"

#include <gtest/gtest.h>

using namespace qm;

// Each fixed statement is compared as exact text, case and spacing included.
TEST(ComputerStoreStatements, TheFixedStatementsReadAsTheServerExpectsThem)
{
    EXPECT_EQ(SelectActiveGroupsStatement(), "SELECT * FROM computer_group WHERE _status=1 ORDER BY _name");
    EXPECT_EQ(SelectComputersWithStatusStatement(1), "SELECT * FROM computer WHERE _status=1");
    // The group id goes in as a bare number and the address order clause is appended after it.
    EXPECT_EQ(SelectComputersOfGroupStatement(0),
              QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=0") + QLatin1String(AddressOrderClause));
    // For 42 only the start is checked; the ordering begins with LENGTH, so shorter addresses sort
    // first.
    EXPECT_TRUE(SelectComputersOfGroupStatement(42).startsWith(
        QStringLiteral("SELECT * FROM computer WHERE _computer_group_id=42 ORDER BY LENGTH(")));
    EXPECT_EQ(SelectScheduleHourStatement(7), "select * from scheduling where schedule_time=7");
}

TEST(ComputerStoreStatements, WeekdaysNameTheirScheduleColumnsFromMonday)
{
    // Weekday 1 maps to mon and 7 to sun, so the expected name sits at weekday - 1.
    const char *const expected[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    for (int weekday = 1; weekday <= 7; ++weekday)
        EXPECT_EQ(ScheduleWeekdayColumn(weekday), expected[weekday - 1]) << weekday;
}

TEST(ComputerStoreStatements, TheImportsLookUpAndRegistrationQuoteTextsAndTakeOnlyNumbersBare)
{
    const DbConnection closed;   // quotes as the server reads a utf8mb4 session
    // The surrounding spaces are kept inside the quotes, not trimmed.
    EXPECT_EQ(SelectComputerIdByAddressStatement(closed, QStringLiteral(" 10.0.0.7 ")),
              "SELECT __id FROM computer WHERE _ip=\" 10.0.0.7 \"");
    // Each embedded double quote gets a backslash, so the whole text stays a single string value.
    EXPECT_EQ(SelectComputerIdByAddressStatement(closed, QStringLiteral("1\" or \"1\"=\"1")),
              "SELECT __id FROM computer WHERE _ip=\"1\\\" or \\\"1\\\"=\\\"1\"");

    // The user name and password are left unset and come out as empty quoted strings.
    ComputerRow computer;
    computer.address = QStringLiteral("10.0.0.50");
    computer.currentUserName = QStringLiteral("bob");
    computer.computerName = QStringLiteral("PC");
    computer.comp = computer.address;
    // The single backslash of root\CIMV2 is doubled in the statement text.
    computer.nameSpace = QStringLiteral("root\\CIMV2");
    computer.method = QStringLiteral("tcp");
    computer.status = 1;
    // Seven summary values fill the seven columns from _cpu_number to _hd_freespace, in order, and
    // go in unquoted; -3.5 shows that a sign and a fraction are accepted.
    const QStringList summary = {QStringLiteral("4"), QStringLiteral("17179869184"), QStringLiteral("2"),
                                 QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1000"),
                                 QStringLiteral("-3.5")};
    EXPECT_EQ(InsertComputerWithSummaryStatement(closed, computer, summary),
              "insert into computer (_ip,_current_username,_computer_name,_comp,_namespace,_username,_password,"
              "_method,_status,_cpu_number,_physical_total_memory,_physical_used_slot,_physical_slot,_hd_number,"
              "_hd_space,_hd_freespace) values (\"10.0.0.50\",\"bob\",\"PC\",\"10.0.0.50\",\"root\\\\CIMV2\",\"\","
              "\"\",\"tcp\",1,4,17179869184,2,4,1,1000,-3.5)");

    // A summary value that is no number (an empty one included) gives no statement at all.
    for (const QString &bad : {QString(), QStringLiteral(" 4"), QStringLiteral("4 where 1=1"), QStringLiteral("0x10"),
                               QStringLiteral("1),(2")}) {
        // Each bad text replaces the first summary value in turn: an empty text, a leading space,
        // trailing SQL, hex notation and a text that would close the value list. The address keeps
        // its spaces, but a number may not.
        QStringList wrong = summary;
        wrong[0] = bad;
        EXPECT_FALSE(InsertComputerWithSummaryStatement(closed, computer, wrong).has_value()) << bad.toStdString();
    }
    // Six values instead of seven also give no statement.
    QStringList shortSummary = summary;
    shortSummary.removeLast();
    EXPECT_FALSE(InsertComputerWithSummaryStatement(closed, computer, shortSummary).has_value());
}
