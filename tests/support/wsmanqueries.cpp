/*
 * Queries one WMI class through qm::GetWmiInfo and keeps its outcome, lists the classes recorded
 * for "finsrv01", and reads each of them from an endpoint to compare it with the table built from
 * its recording.
 */
#include "support/wsmanqueries.h"

#include "support/fixturewmiprovider.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qmtest {

WmiQueryResult QueryWmi(const QString &address, const QString &className, const QString &user,
                        const QString &password, const QString &nameSpace)
{
    WmiQueryResult result;
    // GetWmiInfo returns the property count and fills the table, the instance count and the error
    // text through its arguments.
    result.properties =
        qm::GetWmiInfo(address, nameSpace, user, password, className, result.table, &result.instances, &result.error);
    return result;
}

QStringList RecordedWsManClasses()
{
    QStringList classes;
    // Each class is one .tsv file, in name order; chopped(4) drops the extension: "Win32_BIOS.tsv"
    // gives "Win32_BIOS".
    for (const QString &file : QDir(FixtureWmiProvider::Folder(QStringLiteral("finsrv01")))
                                   .entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name))
        classes.append(file.chopped(4));
    return classes;
}

void ExpectEveryClassAsRecorded(const QString &url, const QString &user, const QString &password)
{
    FixtureWmiProvider recorded(QStringLiteral("finsrv01"));
    const QStringList classes = RecordedWsManClasses();
    // A fatal assertion: with any other count of recorded classes, no class is queried.
    ASSERT_EQ(classes.size(), 30);
    for (const QString &className : classes) {
        const WmiQueryResult result = QueryWmi(url, className, user, password);
        qm::T2DimStrArray expected;
        const qm::WmiClassData data = recorded.recorded(className);
        const int properties = qm::WmiClassDataToTable(data, expected);
        EXPECT_EQ(result.properties, properties) << className.toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.instances, data.instances.size()) << className.toStdString();
        // With no properties, only the table's size is compared.
        if (properties > 0)
            EXPECT_EQ(result.table, expected) << className.toStdString();
        else
            EXPECT_EQ(result.table.size(), 1) << className.toStdString();   // the header row alone
    }
}

} // namespace qmtest
