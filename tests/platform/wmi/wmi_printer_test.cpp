#include "platform/wmi/printersource.h"
#include "platform/wmi/readers.h"

#include "wmi_linuxroot.h"
#include "wmi_classcheck.h"

#include <QTcpServer>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qm::linuxwmi;
using qmtest::FakeHost;
using qmtest::FixtureRoot;
using qmtest::Text;

namespace {

class FakePrinterSource : public PrinterSource
{
public:
    QList<PrinterRecord> records;
    QList<PrinterRecord> printers() const override { return records; }
};

class ScopedSource
{
public:
    explicit ScopedSource(std::shared_ptr<const PrinterSource> source) { SetPrinterSource(std::move(source)); }
    ~ScopedSource() { SetPrinterSource(nullptr); }
};

PrinterRecord Record(const QString &name, const QList<std::pair<QString, QStringList>> &attributes, bool isDefault = false)
{
    PrinterRecord record;
    record.name = name;
    record.isDefault = isDefault;
    for (const auto &[attribute, values] : attributes)
        record.attributes.insert(attribute, values);
    return record;
}

QString InstanceText(const qm::WmiClassData &data, const QVariantHash &instance)
{
    QStringList texts;
    for (const QString &property : data.properties)
        texts.append(Text(instance, property));
    return texts.join(QLatin1Char('\n'));
}

// A print server on a local socket that answers the printer list and the default printer
// with what the test gives, one connection at a time.
class FakeIppServer
{
public:
    using Builder = std::function<void(ipp_t *response, ipp_op_t operation)>;

    FakeIppServer(const QString &path, Builder builder)
        : m_builder(std::move(builder))
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path);
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listener, 4), 0);
        m_thread = std::thread([this] { run(); });
    }
    ~FakeIppServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int requests() const { return m_requests; }

private:
    static ssize_t Append(void *context, ipp_uchar_t *buffer, size_t bytes)
    {
        static_cast<QByteArray *>(context)->append(reinterpret_cast<const char *>(buffer), qsizetype(bytes));
        return ssize_t(bytes);
    }

    bool readMore(int fd, QByteArray &data)
    {
        char buffer[4096];
        while (!m_stop) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count <= 0)
                return false;
            data.append(buffer, count);
            return true;
        }
        return false;
    }

    void serve(int fd)
    {
        QByteArray data;
        while (!m_stop) {
            int headerEnd = data.indexOf("\r\n\r\n");
            while (headerEnd < 0) {
                if (!readMore(fd, data))
                    return;
                headerEnd = data.indexOf("\r\n\r\n");
            }
            const QByteArray header = data.left(headerEnd).toLower();
            data.remove(0, headerEnd + 4);
            if (header.contains("expect: 100-continue"))
                ::write(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
            const int lengthAt = header.indexOf("content-length:");
            const int length = lengthAt < 0 ? 0 : header.mid(lengthAt + 15, header.indexOf('\r', lengthAt) - lengthAt - 15).trimmed().toInt();
            while (data.size() < length) {
                if (!readMore(fd, data))
                    return;
            }
            const QByteArray body = data.left(length);
            data.remove(0, length);
            ++m_requests;

            ipp_t *response = ippNew();
            ippSetVersion(response, 2, 0);
            ippSetStatusCode(response, IPP_STATUS_OK);
            ippSetRequestId(response, body.size() >= 8 ? qFromBigEndian<qint32>(body.constData() + 4) : 1);
            ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
            ippAddString(response, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
            m_builder(response, ipp_op_t(body.size() >= 4 ? qFromBigEndian<quint16>(body.constData() + 2) : 0));
            QByteArray encoded;
            ipp_state_t state = IPP_STATE_IDLE;
            while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR)
                state = ippWriteIO(&encoded, Append, 1, nullptr, response);
            ippDelete(response);
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                                     + QByteArray::number(encoded.size()) + "\r\n\r\n" + encoded;
            ::write(fd, reply.constData(), size_t(reply.size()));
        }
    }

    void run()
    {
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            serve(fd);
            ::close(fd);
        }
    }

    Builder m_builder;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

} // namespace

TEST(Printer, QueuesInWmiForm)
{
    FakeHost host;
    auto source = std::make_shared<FakePrinterSource>();
    source->records = {
        Record(QStringLiteral("Office_Laser"),
               {{QStringLiteral("printer-info"), {QStringLiteral("Laser on floor 2")}},
                {QStringLiteral("printer-location"), {QStringLiteral("Room 201")}},
                {QStringLiteral("printer-make-and-model"), {QStringLiteral("Fixture Laser 5000 PS")}},
                {QStringLiteral("device-uri"), {QStringLiteral("smb://alice:s3cret@fileserver/laser")}},
                {QStringLiteral("printer-state"), {QStringLiteral("3")}},
                {QStringLiteral("printer-is-shared"), {QStringLiteral("true")}},
                {QStringLiteral("color-supported"), {QStringLiteral("false")}},
                {QStringLiteral("sides-supported"), {QStringLiteral("one-sided"), QStringLiteral("two-sided-long-edge")}},
                {QStringLiteral("copies-supported"), {QStringLiteral("1-999")}},
                {QStringLiteral("copies-default"), {QStringLiteral("1")}},
                {QStringLiteral("multiple-document-handling-supported"),
                 {QStringLiteral("separate-documents-uncollated-copies"), QStringLiteral("separate-documents-collated-copies")}},
                {QStringLiteral("printer-resolution-default"), {QStringLiteral("600x600dpi")}},
                {QStringLiteral("media-supported"),
                 {QStringLiteral("iso_a4_210x297mm"), QStringLiteral("na_letter_8.5x11in"), QStringLiteral("custom_min_3x5in")}},
                {QStringLiteral("document-format-supported"), {QStringLiteral("application/pdf"), QStringLiteral("application/postscript")}}},
               true),
        Record(QStringLiteral("USB_Inkjet"),
               {{QStringLiteral("device-uri"), {QStringLiteral("usb://Fixture/Inkjet?serial=123")}},
                {QStringLiteral("printer-state"), {QStringLiteral("5")}},
                {QStringLiteral("printer-is-shared"), {QStringLiteral("false")}},
                {QStringLiteral("color-supported"), {QStringLiteral("true")}},
                {QStringLiteral("printer-resolution-default"), {QStringLiteral("118x236dpcm")}}}),
        Record(QStringLiteral("Busy"), {{QStringLiteral("device-uri"), {QStringLiteral("ipp://printer.local:631/ipp/print")}},
                                        {QStringLiteral("printer-state"), {QStringLiteral("4")}}}),
    };
    ScopedSource scoped(source);

    const qm::WmiClassData printers = ReadWin32_Printer(SysRoot{});
    ASSERT_EQ(printers.instances.size(), 3);
    qmtest::ExpectWellFormed(printers);
    qmtest::ExpectFitsTable(QStringLiteral("ci_printer"), printers);

    const QVariantHash &laser = printers.instances.at(0);
    EXPECT_EQ(Text(laser, QStringLiteral("Name")), "Office_Laser");
    EXPECT_EQ(Text(laser, QStringLiteral("DeviceID")), "Office_Laser");
    EXPECT_EQ(Text(laser, QStringLiteral("ShareName")), "Office_Laser");
    EXPECT_EQ(Text(laser, QStringLiteral("Comment")), "Laser on floor 2");
    EXPECT_EQ(Text(laser, QStringLiteral("Location")), "Room 201");
    EXPECT_EQ(Text(laser, QStringLiteral("DriverName")), "Fixture Laser 5000 PS");
    EXPECT_EQ(Text(laser, QStringLiteral("Attributes")), "29");   // queued, default, shared, network
    EXPECT_EQ(Text(laser, QStringLiteral("Default")), "True");
    EXPECT_EQ(Text(laser, QStringLiteral("Network")), "True");
    EXPECT_EQ(Text(laser, QStringLiteral("Local")), "False");
    EXPECT_EQ(Text(laser, QStringLiteral("PrinterStatus")), "3");
    EXPECT_EQ(Text(laser, QStringLiteral("ExtendedPrinterStatus")), "3");
    EXPECT_EQ(Text(laser, QStringLiteral("PrinterState")), "0");
    EXPECT_EQ(Text(laser, QStringLiteral("Status")), "OK");
    EXPECT_EQ(Text(laser, QStringLiteral("Capabilities")), "3|4|5");
    EXPECT_EQ(Text(laser, QStringLiteral("CapabilityDescriptions")), "Duplex|Copies|Collate");
    EXPECT_EQ(Text(laser, QStringLiteral("MaxCopies")), "999");
    EXPECT_EQ(Text(laser, QStringLiteral("DefaultCopies")), "1");
    EXPECT_EQ(Text(laser, QStringLiteral("HorizontalResolution")), "600");
    EXPECT_EQ(Text(laser, QStringLiteral("PaperSizesSupported")), "22|7");
    EXPECT_EQ(Text(laser, QStringLiteral("PrinterPaperNames")), "iso_a4_210x297mm|na_letter_8.5x11in|custom_min_3x5in");
    EXPECT_EQ(Text(laser, QStringLiteral("MimeTypesSupported")), "application/pdf|application/postscript");
    // The credentials of the device URI are never stored.
    EXPECT_EQ(Text(laser, QStringLiteral("PortName")), "smb://fileserver/laser");
    EXPECT_FALSE(InstanceText(printers, laser).contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(InstanceText(printers, laser).contains(QStringLiteral("alice")));

    const QVariantHash &inkjet = printers.instances.at(1);
    EXPECT_EQ(Text(inkjet, QStringLiteral("Attributes")), "65");   // queued, local
    EXPECT_EQ(Text(inkjet, QStringLiteral("Default")), "False");
    EXPECT_EQ(Text(inkjet, QStringLiteral("ShareName")), "NULL");
    EXPECT_EQ(Text(inkjet, QStringLiteral("PortName")), "usb://Fixture/Inkjet?serial=123");
    EXPECT_EQ(Text(inkjet, QStringLiteral("PrinterStatus")), "6");
    EXPECT_EQ(Text(inkjet, QStringLiteral("ExtendedPrinterStatus")), "8");
    EXPECT_EQ(Text(inkjet, QStringLiteral("PrinterState")), "1");
    EXPECT_EQ(Text(inkjet, QStringLiteral("Status")), "Stopped");
    EXPECT_EQ(Text(inkjet, QStringLiteral("Capabilities")), "2");
    EXPECT_EQ(Text(inkjet, QStringLiteral("HorizontalResolution")), "300");   // dots per cm in dpi
    EXPECT_EQ(Text(inkjet, QStringLiteral("VerticalResolution")), "599");

    const QVariantHash &busy = printers.instances.at(2);
    EXPECT_EQ(Text(busy, QStringLiteral("PrinterStatus")), "4");
    EXPECT_EQ(Text(busy, QStringLiteral("PrinterState")), "11");
    EXPECT_EQ(Text(busy, QStringLiteral("PortName")), "ipp://printer.local:631/ipp/print");
    EXPECT_EQ(Text(busy, QStringLiteral("Capabilities")), "NULL");
}

TEST(Printer, PortNameLosesOnlyTheUserInformation)
{
    const struct
    {
        const char *uri;
        const char *portName;
    } cases[] = {
        {"ipp://user@host/printers/q", "ipp://host/printers/q"},
        {"smb://DOMAIN;user:p%40ss@server/queue", "smb://server/queue"},
        {"smb://user:p@ss@server/queue", "smb://server/queue"},   // an unencoded @ in the password
        {"https://host/path@tail", "https://host/path@tail"},     // an @ in the path is no user
        {"socket://192.0.2.7:9100", "socket://192.0.2.7:9100"},
        {"lpd://host?q=a@b", "lpd://host?q=a@b"},
        {"file:///dev/null", "file:///dev/null"},
        {"parallel:/dev/lp0", "parallel:/dev/lp0"},
    };
    auto source = std::make_shared<FakePrinterSource>();
    for (const auto &c : cases)
        source->records.append(Record(QStringLiteral("q"), {{QStringLiteral("device-uri"), {QString::fromLatin1(c.uri)}}}));
    ScopedSource scoped(source);
    const qm::WmiClassData printers = ReadWin32_Printer(SysRoot{});
    ASSERT_EQ(printers.instances.size(), int(std::size(cases)));
    for (int i = 0; i < printers.instances.size(); ++i)
        EXPECT_EQ(Text(printers.instances.at(i), QStringLiteral("PortName")), cases[i].portName) << cases[i].uri;
}

TEST(PrinterSource, NoServerMeansNoPrinter)
{
    QTemporaryDir dir;
    // No socket where the server would make it.
    auto missing = CreateIppPrinterSource(dir.filePath(QStringLiteral("cups.sock")), 0, 1000);
    EXPECT_TRUE(missing->printers().isEmpty());

    // A loopback port nobody listens on.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto refused = CreateIppPrinterSource(QStringLiteral("127.0.0.1"), port, 1000);
    EXPECT_TRUE(refused->printers().isEmpty());

    // Through the class reader.
    ScopedSource scoped(missing);
    const qm::WmiClassData printers = ReadWin32_Printer(SysRoot{});
    EXPECT_TRUE(printers.instances.isEmpty());
}

TEST(PrinterSource, ServerThatNeverAnswersIsGivenUp)
{
    // The connection is accepted (by the kernel) but no answer ever comes: the source gives up
    // after its time-out instead of holding the scan.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto source = CreateIppPrinterSource(QStringLiteral("127.0.0.1"), silent.serverPort(), 200);
    EXPECT_TRUE(source->printers().isEmpty());
}

TEST(PrinterSource, ReadsThePrintersOfALocalServer)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("cups.sock"));
    FakeIppServer server(socket, [](ipp_t *response, ipp_op_t operation) {
        if (operation == IPP_OP_CUPS_GET_DEFAULT) {
            ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Second");
            return;
        }
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "First");
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "usb://Fixture/One");
        ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", 3);
        ippAddBoolean(response, IPP_TAG_PRINTER, "printer-is-shared", 1);
        ippAddRange(response, IPP_TAG_PRINTER, "copies-supported", 1, 99);
        ippAddResolution(response, IPP_TAG_PRINTER, "printer-resolution-default", IPP_RES_PER_INCH, 1200, 600);
        const char *media[] = {"iso_a4_210x297mm", "iso_a5_148x210mm"};
        ippAddStrings(response, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-supported", 2, nullptr, media);
        ippAddSeparator(response);
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Second");
        ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, "Zweiter Drucker");
        ippAddInteger(response, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", 5);
    });

    const QList<PrinterRecord> printers = CreateIppPrinterSource(socket, 0, 2000)->printers();
    ASSERT_EQ(printers.size(), 2);
    EXPECT_EQ(printers.at(0).name, "First");
    EXPECT_FALSE(printers.at(0).isDefault);
    EXPECT_EQ(printers.at(0).value(QStringLiteral("device-uri")), "usb://Fixture/One");
    EXPECT_EQ(printers.at(0).value(QStringLiteral("printer-state")), "3");
    EXPECT_EQ(printers.at(0).value(QStringLiteral("printer-is-shared")), "true");
    EXPECT_EQ(printers.at(0).value(QStringLiteral("copies-supported")), "1-99");
    EXPECT_EQ(printers.at(0).value(QStringLiteral("printer-resolution-default")), "1200x600dpi");
    EXPECT_EQ(printers.at(0).attributes.value(QStringLiteral("media-supported")),
              QStringList({"iso_a4_210x297mm", "iso_a5_148x210mm"}));
    EXPECT_EQ(printers.at(0).value(QStringLiteral("printer-info")), "");   // not the next printer's
    EXPECT_EQ(printers.at(1).name, "Second");
    EXPECT_TRUE(printers.at(1).isDefault);
    EXPECT_EQ(printers.at(1).value(QStringLiteral("printer-info")), "Zweiter Drucker");
    EXPECT_EQ(server.requests(), 2);
}
