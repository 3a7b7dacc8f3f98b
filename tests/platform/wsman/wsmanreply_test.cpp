/*
 * Checks how WS-Management enumeration replies are parsed, using recorded reply files and inline
 * envelopes. ParseWsManReply adds each page's instances to one WsManInstances collector. It writes
 * that page's fault, end-of-sequence flag and context into its own WsManReply, so successive pages
 * build up in one collector. take() then hands the instances to WmiClassDataToTable. The tests
 * cover a two-page read, SOAP faults, bodies that are not enumeration replies, and a byte limit
 * set on the collector before parsing.
 */
#include "platform/wmi/wsmanreply.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A missing or unreadable file yields an empty array, and ParseWsManReply rejects that as an empty
// reply, so a bad path shows up as a failed parse.
QByteArray Reply(const char *name)
{
    QFile file(QStringLiteral(QUILLMARK_TEST_DATA_DIR "/wsman/replies/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WsManReply, TwoPagesBecomeOneTableInTheOrderTheInstancesGiveTheirProperties)
{
    // One collector gathers both pages, while each page's flags and context go to its own
    // WsManReply, so the calls must come in page order.
    WsManInstances instances;
    WsManReply first, last;
    QString error;
    // The first page is not the end of the sequence and carries the context a Pull sends next; the
    // last page ends the sequence with an empty context.
    ASSERT_TRUE(ParseWsManReply(Reply("enumerate-first-page.xml"), instances, first, error)) << error.toStdString();
    EXPECT_FALSE(first.fault);
    EXPECT_FALSE(first.endOfSequence);
    EXPECT_EQ(first.context, QStringLiteral("uuid:9A4F1E22-6C3B-4D8A-A1F0-7B2C5E8D9F01"));
    ASSERT_TRUE(ParseWsManReply(Reply("pull-last-page.xml"), instances, last, error)) << error.toStdString();
    EXPECT_TRUE(last.endOfSequence);
    EXPECT_EQ(last.context, QString());

    T2DimStrArray table;
    // take() moves the gathered instances out and the builder returns 10, the number of
    // properties; the header's eleventh column, Instance, numbers the rows 1 and 2.
    EXPECT_EQ(WmiClassDataToTable(instances.take(), table), 10);
    ASSERT_EQ(table.size(), 3);
    // Columns follow the order in which the instances give their properties, not alphabetical
    // order.
    EXPECT_EQ(table[0], (QStringList{"Instance", "Caption", "Availability", "Capabilities", "ConfigManagerUserConfig",
                                     "Description", "InstallDate", "Uptime", "Settings", "Comment", "Size"}));
    // The cells show markup characters decoded to plain text, a multi-valued property joined with
    // '|', and booleans as False or True.
    EXPECT_EQ(table[1], (QStringList{"1", "Disk & \"Archive\" <D:>", "3", "3|4|10", "False", "NULL",
                                     "20190312101523.250000+060", "00000002030405.000000:000", "<CIM Object>",
                                     "a <raw> text", "1999844147200"}));
    // Non-ASCII text must come through intact; each row has a cell for every header column, with
    // NULL where an instance gives no value, which is kept apart from the empty string.
    EXPECT_EQ(table[2], (QStringList{"2", "second", "NULL", "3", "True", QString::fromUtf8("Ünïcode ✓"),
                                     "20240115093000.000000+000", "NULL", "NULL", "", "0"}));
}

TEST(WsManReply, AFaultGivesItsReason)
{
    WsManInstances instances;
    WsManReply reply;
    QString error;
    // A fault still counts as a successful parse: the return value says only that the reply could
    // be read, and the fault and its reason travel in the reply, with no instances added.
    ASSERT_TRUE(ParseWsManReply(Reply("fault-invalid-class.xml"), instances, reply, error));
    EXPECT_TRUE(reply.fault);
    EXPECT_EQ(reply.faultReason, QStringLiteral("The WS-Management service cannot process the request because the "
                                                "request contained invalid selectors for the resource."));
    EXPECT_EQ(instances.instanceCount(), 0);

    // Without a reason the innermost code names it.
    const QByteArray bare = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><s:Fault><s:Code>"
                            "<s:Value>s:Receiver</s:Value><s:Subcode><s:Value>w:InternalError</s:Value></s:Subcode>"
                            "</s:Code></s:Fault></s:Body></s:Envelope>";
    // The reply is reused from the first fault, so its reason must be overwritten, not kept.
    ASSERT_TRUE(ParseWsManReply(bare, instances, reply, error));
    EXPECT_EQ(reply.faultReason, QStringLiteral("w:InternalError"));
}

TEST(WsManReply, WhatIsNoEnumerationReplyIsAnError)
{
    // The cut and extended cases are built from a valid page, so each fails only for the flaw it
    // adds.
    const QByteArray page = Reply("pull-last-page.xml");
    const struct
    {
        QByteArray body;
        const char *error;
    } cases[] = {
        {QByteArray(), "the reply is empty"},
        {"<html><body>Bad gateway</body></html>", "the reply is not a SOAP envelope"},
        {page.left(page.size() / 2), "the reply ends before its envelope is complete"},
        {page + "<extra/>", "the reply is not well-formed XML"},
        {"<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"/>", "the reply has no SOAP body"},
        {"<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><x:GetResponse xmlns:x=\"urn:x\"/>"
         "</s:Body></s:Envelope>",
         "unexpected reply element GetResponse"},
        // The same names in another namespace are no SOAP envelope.
        {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body/></s:Envelope>",
         "the reply is not a SOAP envelope"},
    };
    // Each case gets fresh objects; only the start of the error is compared, so the parser may
    // append detail after the fixed text.
    for (const auto &c : cases) {
        WsManInstances instances;
        WsManReply reply;
        QString error;
        EXPECT_FALSE(ParseWsManReply(c.body, instances, reply, error)) << c.error;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
    }
}

TEST(WsManReply, InstancesThatTakeMoreBytesThanTheirLimitEndTheReading)
{
    // Wraps items in a PullResponse that also ends the sequence, so a body with no limit problem
    // parses as a complete last page.
    const auto page = [](const QByteArray &items) {
        return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
               "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\"><s:Body><n:PullResponse><n:Items>"
               + items + "</n:Items><n:EndOfSequence/></n:PullResponse></s:Body></s:Envelope>";
    };
    // One large value; and many small ones, each instance with a property of its own, whose
    // table (instances times properties) grows with the square of their number.
    const QByteArray large = "<i><Caption>" + QByteArray(10000, 'x') + "</Caption></i>";
    QByteArray sparse;
    for (int i = 0; i < 200; ++i)
        sparse += "<i><P" + QByteArray::number(i) + ">1</P" + QByteArray::number(i) + "></i>";
    const struct
    {
        const char *name;
        QByteArray body;
        qint64 limit;
        bool read;
    } cases[] = {
        {"large value within its limit", page(large), 21000, true},
        {"large value over its limit", page(large), 20000, false},
        {"sparse table within its limit", page(sparse), 2000000, true},
        {"sparse table over its limit", page(sparse), 500000, false},
    };
    // The limits bracket each body: the 10,000-character caption passes under 21,000 but fails
    // under 20,000, so it counts for more than twice its length in characters; the 200 by 200
    // sparse table passes at 2,000,000 and fails at 500,000.
    for (const auto &c : cases) {
        WsManInstances instances;
        instances.setByteLimit(c.limit);
        WsManReply reply;
        QString error;
        // Going over the limit makes the parse fail, sets overLimit and gives an error that names
        // the limit.
        EXPECT_EQ(ParseWsManReply(c.body, instances, reply, error), c.read) << c.name;
        EXPECT_EQ(instances.overLimit(), !c.read) << c.name;
        if (!c.read)
            EXPECT_EQ(error, QStringLiteral("the instances take more than %1 bytes").arg(c.limit)) << c.name;
        // Dropping what was read frees the count with it.
        instances.truncate(0);
        EXPECT_FALSE(instances.overLimit()) << c.name;
    }
}
