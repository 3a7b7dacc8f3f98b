// The retrieve-method mapping of the computer dialogs, the widths their edits take from the
// schema, and the text of the update dialog's UPDATE.

#include "core/db/dbconnection.h"
#include "core/store/computeredit.h"
#include "core/store/computerfields.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(ComputerFields, MethodMap)
{
    const struct
    {
        const char *stored;
        int index;
    } shown[] = {
        {"local", MethodIndexLocal}, {"wmi", MethodIndexWmi}, {"tcp", MethodIndexTcp},
        {"TCP", MethodIndexTcp},     {"WMI", MethodIndexTcp}, {"Local", MethodIndexTcp},
        {"", MethodIndexTcp},        {"agent", MethodIndexTcp},
    };
    for (const auto &c : shown)
        EXPECT_EQ(MethodIndexOfStored(QString::fromLatin1(c.stored)), c.index) << c.stored;

    // Loading and saving again gives "local", "wmi" and "tcp" for everything else.
    for (const auto &c : shown) {
        const QString saved = StoredMethodOfIndex(MethodIndexOfStored(QString::fromLatin1(c.stored)));
        const QString stored = QString::fromLatin1(c.stored);
        // A load followed by a save therefore rewrites every unknown or differently cased method
        // as tcp.
        EXPECT_EQ(saved, stored == QLatin1String("local") || stored == QLatin1String("wmi") ? stored : QStringLiteral("tcp"))
            << c.stored;
    }
    // No selection saves as the empty text.
    EXPECT_EQ(StoredMethodOfIndex(MethodIndexNone), QString());

    // The find dialog's list column.
    EXPECT_EQ(StoredMethodOfFound(QStringLiteral("TCP")), QStringLiteral("tcp"));
    EXPECT_EQ(StoredMethodOfFound(QStringLiteral("WMI")), QStringLiteral("wmi"));
    // The find dialog's column maps only the exact text TCP to tcp; anything else, even lowercase
    // tcp, becomes wmi.
    EXPECT_EQ(StoredMethodOfFound(QStringLiteral("tcp")), QStringLiteral("wmi"));
}

TEST(ComputerFields, EditsTakeTheirColumnsWidths)
{
    // Widths come from the schema's text column lengths; a column that is not text, or does not
    // exist, gives 0.
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_username")), 50);
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_comp")), 100);
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_namespace")), 100);
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_current_username")), 100);
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer_group"), QStringLiteral("_name")), 50);
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_status")), 0);   // no text column
    EXPECT_EQ(TextColumnWidth(QStringLiteral("computer"), QStringLiteral("_nothing")), 0);
}

TEST(ComputerEdit, UpdateStatementWritesEveryColumnQuotedInOrder)
{
    const DbConnection closed;   // quotes as an open utf8mb4 connection does
    ComputerRecord record;
    record.id = 42;
    record.address = QStringLiteral("10.0.0.5");
    record.currentUserName = QStringLiteral("jdoe");
    record.computerName = QStringLiteral("PC\"5");
    record.groupId = 3;
    record.method = QStringLiteral("wmi");
    record.comp = QStringLiteral("pc5");
    record.nameSpace = QStringLiteral("root\\CIMV2");
    record.userName = QStringLiteral("CORP\\admin");
    record.status = 0;
    // Strings are escaped with backslashes, so the quote in PC"5, the backslashes in the user name
    // and namespace, and the apostrophe in the stored password each gain one. The group id and the
    // status go in unquoted, and _password takes the third argument as given.
    EXPECT_EQ(UpdateComputerStatement(closed, record, QStringLiteral("enc1:abc'")),
              QStringLiteral("UPDATE computer SET _ip=\"10.0.0.5\",_current_username=\"jdoe\",_computer_name=\"PC\\\"5\","
                             "_computer_group_id=3,_method=\"wmi\",_username=\"CORP\\\\admin\",_password=\"enc1:abc\\'\","
                             "_comp=\"pc5\",_namespace=\"root\\\\CIMV2\",_status=0 WHERE __id=42"));
}
