/*
 * Checks the host helpers: how a server address is picked from resolver answers and interface
 * addresses, which IPv4 strings count as loopback, and that this machine reports a host name, user
 * name and home folder.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

using qm::IsLoopbackIPv4;
using qm::PickServerAddress;

TEST(Host, ServerAddressSkipsLoopback)
{
    struct Case
    {
        const char *name;
        QStringList resolved;
        QStringList interfaces;
        const char *expected;
    };
    // The cases set the order of preference: the first non-loopback resolver answer, then the
    // first non-loopback interface address, then the first resolver answer even if it is loopback,
    // and an empty string when both lists are empty.
    const Case cases[] = {
        {"first resolved address", {"192.168.1.20", "10.0.0.7"}, {"172.16.0.1"}, "192.168.1.20"},
        {"loopback answers skipped", {"127.0.1.1", "127.0.0.1", "192.168.1.20"}, {}, "192.168.1.20"},
        {"only loopback resolved: an interface address", {"127.0.1.1"}, {"127.0.0.1", "10.1.2.3"}, "10.1.2.3"},
        {"only loopback anywhere: the resolver's answer", {"127.0.1.1"}, {}, "127.0.1.1"},
        {"nothing", {}, {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickServerAddress(c.resolved, c.interfaces), QString::fromLatin1(c.expected)) << c.name;
}

TEST(Host, LoopbackAddresses)
{
    for (const char *address : {"127.0.0.1", "127.0.1.1", "127.255.255.254"})
        EXPECT_TRUE(IsLoopbackIPv4(QString::fromLatin1(address))) << address;
    // These contain 127 but not as the first octet, so they must not count as loopback.
    for (const char *address : {"10.0.0.1", "192.168.127.1", "1.27.0.0", ""})
        EXPECT_FALSE(IsLoopbackIPv4(QString::fromLatin1(address))) << address;
}

TEST(Host, ThisMachine)
{
    QString name;
    int errorNumber = 0;
    ASSERT_TRUE(qm::SystemHostName(name, errorNumber));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(qm::CurrentUserName().isEmpty());
    EXPECT_FALSE(qm::CurrentUserHomeFolder().isEmpty());
}
