/*
 * Tests the local-machine queries: listing Windows services into two parallel lists, and
 * ReadLocalHostInfo. SetHostLookup replaces the host-name step and the address step with lambdas,
 * so each failure case can be forced without a real network. Each case gets a fresh program folder
 * and then checks ServerIPAddress, any message box and the log.
 */
#include "core/localsystem.h"
#include "core/paths.h"
#include "support/testsupport.h"

#include <QDir>

#include <cerrno>
#include <gtest/gtest.h>

using namespace qm;

TEST(LocalSystem, DriverListOfThisMachineOnly)
{
    QStringList names{QStringLiteral("earlier")};
    QStringList displayNames{QStringLiteral("Earlier")};
    // A named machine is refused: the call returns false and leaves both lists as they were.
    EXPECT_FALSE(ListWindowsServices(QStringLiteral("OTHERPC"), 11, 3, names, displayNames));
    EXPECT_EQ(names, QStringList{QStringLiteral("earlier")});
    EXPECT_EQ(displayNames, QStringList{QStringLiteral("Earlier")});

    // An empty name means this machine; the result depends on the host, so only the pairing of the
    // two lists is checked.
    const bool ok = ListWindowsServices(QString(), 11, 3, names, displayNames);
    // Entries are appended in pairs: entry i of one list belongs to entry i of the other.
    ASSERT_EQ(names.size(), displayNames.size());
    EXPECT_EQ(names.first(), QStringLiteral("earlier"));
    EXPECT_EQ(names.mid(1), displayNames.mid(1));
    // On failure nothing is appended beyond the earlier entry.
    if (!ok) {
        EXPECT_EQ(names.size(), 1);
    }
}

TEST(LocalSystem, HostLookupFailuresAreWarnedAndLogged)
{
    struct Case
    {
        const char *name;
        int hostNameError;          // 0: the host name is found
        bool resolves;
        const char *warning;        // the box and WARNING line, or nullptr for none
        const char *address;        // ServerIPAddress afterwards
    };
    // Of the host-name errors, only EINPROGRESS and ENETDOWN warn; any other errno is silent. A
    // name that does not resolve adds the resolver's text, and a name that resolves takes the
    // first of its addresses.
    const Case cases[] = {
        {"network in progress", EINPROGRESS, false, "ERR00304 : Network is in progress.", ""},
        {"network down", ENETDOWN, false, "ERR00303 : Network is down.", ""},
        {"any other error", EPERM, false, nullptr, ""},
        {"name does not resolve", 0, false, "ERR00305 : Network connection fail. : Name or service not known", ""},
        {"name resolves", 0, true, nullptr, "192.0.2.7"},
    };
    for (const Case &c : cases) {
        qmtest::TempProgramFolder folder;
        folder.prepare();
        qmtest::RecordingBoxes boxes;
        SetHostLookup(
            [&](QString &name, int &errorNumber) {
                errorNumber = c.hostNameError;
                name = QStringLiteral("server");
                return c.hostNameError == 0;
            },
            [&](const QString &, QStringList &addresses, QString &errorText) {
                if (c.resolves)
                    addresses = {QStringLiteral("192.0.2.7"), QStringLiteral("192.0.2.8")};
                else
                    errorText = QStringLiteral("Name or service not known");
                return c.resolves;
            });
        // The stale value shows that ServerIPAddress is emptied in every failure case.
        ServerIPAddress = QStringLiteral("stale");
        ReadLocalHostInfo();
        // The lambdas capture c by reference, so they are removed right after the call and do not
        // outlive this iteration.
        SetHostLookup({}, {});

        EXPECT_EQ(ServerIPAddress, QString::fromLatin1(c.address)) << c.name;
        // value(0) is empty when the log folder has no file, so a run that logged nothing reads as
        // empty text.
        const QString log = qmtest::ReadTextFile(folder.sub(QStringLiteral("log")) + QLatin1Char('/')
                                                 + QDir(folder.sub(QStringLiteral("log"))).entryList(QDir::Files).value(0));
        if (c.warning) {
            ASSERT_EQ(boxes.boxes.size(), 1) << c.name;
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning) << c.name;
            EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.warning)) << c.name;
            EXPECT_TRUE(log.contains(QStringLiteral("[WARMING] ") + QString::fromUtf8(c.warning))) << c.name;
        } else {
            EXPECT_TRUE(boxes.boxes.isEmpty()) << c.name;
            EXPECT_TRUE(log.isEmpty()) << c.name;
        }
    }
}
