/*
 * Checks what InventoryDocument writes and how it saves. Each test builds its own document, most
 * of them from the shared Summary plus numbered records added with addRecord and addChild. The
 * tests compare the exact serialized bytes and parse those bytes again with QDomDocument to read
 * the texts back. They also check that BackupFileName keeps every address inside the given folder,
 * and that a save that fails part way leaves the earlier file untouched and alone in its folder.
 */
#include "collect/inventory/inventorydocument.h"

#include "support/filesizelimit.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace qm;

namespace {

// The bytes of a file (empty when it cannot be read).
QByteArray Bytes(const QString &path)
{
    return qmtest::ReadTextFile(path).toUtf8();
}

// The name and user hold a space, a slash and a backslash, and LayoutAndLineEnds expects each of
// them written as an underscore. The memory and disk sizes are above 2^32, so they must come out
// whole.
ComputerSummary Summary()
{
    ComputerSummary summary;
    summary.computerName = QStringLiteral("FIN SRV/01\\a");
    summary.currentUser = QStringLiteral("Jane Doe");
    summary.cpuNumber = 2;
    summary.physicalTotalMemory = 21474836480LL;
    summary.physicalUsedSlot = 3;
    summary.hdNumber = 2;
    summary.hdSpace = 2479843102720LL;
    summary.hdFreespace = 1711243700224LL;
    return summary;
}

} // namespace

TEST(InventoryDocument, LayoutAndLineEnds)
{
    // The expected bytes have no indentation between elements. A CR LF follows only the
    // declaration, the document type and the closing tag. Physical_Slot comes out as 0 even though
    // Summary never sets it.
    InventoryDocument document;
    document.addComputer(Summary(), QStringLiteral("10.1.2.3"));
    QDomElement record = document.addRecord(QStringLiteral("_1394_Controller"), 1);
    document.addChild(record, QStringLiteral("Caption"), QStringLiteral("1394 OHCI"));
    // An empty QString value gives the self-closing <Status/> instead of being left out.
    document.addChild(record, QStringLiteral("Status"), QString());

    EXPECT_EQ(document.toByteArray(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                         "<!DOCTYPE data>\r\n"
                         "<config><Computer><Computer_Name>FIN_SRV_01_a</Computer_Name>"
                         "<IP_Address>10.1.2.3</IP_Address><Current_Username>Jane_Doe</Current_Username>"
                         "<CPU_Number>2</CPU_Number><Physical_Total_Memory>21474836480</Physical_Total_Memory>"
                         "<Physical_Used_Slot>3</Physical_Used_Slot><Physical_Slot>0</Physical_Slot>"
                         "<Harddisk_Number>2</Harddisk_Number><Harddisk_Space>2479843102720</Harddisk_Space>"
                         "<Harddisk_Freespace>1711243700224</Harddisk_Freespace></Computer>"
                         "<_1394_Controller no=\"1\"><Caption>1394 OHCI</Caption><Status/></_1394_Controller>"
                         "</config>\r\n"));
}

TEST(InventoryDocument, TextsReadBackAndNamesCannotAddMarkup)
{
    // Markup characters, a CDATA end, both kinds of quote, CR LF, a lone CR, a tab and a trailing
    // blank: the reread below must give back every one of them unchanged.
    const QString awkward = QStringLiteral("a<b & c]]>d \"e\" 'f'\r\nline\ttab\rcr ");
    const QString nonBmp = QString::fromUcs4(U"smile \U0001F600 end");
    InventoryDocument document;
    QDomElement record = document.addRecord(QStringLiteral("Running_Services"), 1);
    EXPECT_TRUE(document.addChild(record, QStringLiteral("CommandLine"), awkward));
    EXPECT_TRUE(document.addChild(record, QStringLiteral("Name"), nonBmp));
    // U+0001, U+001B and U+FFFE cannot stand in XML 1.0. addChild still reports success, and the
    // reread expects plain "abc", so such characters are dropped from the text.
    EXPECT_TRUE(document.addChild(record, QStringLiteral("Controls"), QStringLiteral("a\x01" "b\x1b" "c") + QChar(0xFFFE)));
    // Markup, a leading digit, an empty name, a blank and a quote each make addChild return false
    // instead of throwing.
    for (const QString &bad : {QStringLiteral("a><b"), QStringLiteral("1394"), QString(), QStringLiteral("a b"),
                               QStringLiteral("x\"y")})
        EXPECT_FALSE(document.addChild(record, bad, QStringLiteral("v"))) << bad.toStdString();
    // addRecord throws for a name with a leading blank, where addChild only returns false.
    EXPECT_THROW(document.addRecord(QStringLiteral(" 1394_Controller"), 1), InventoryDocumentError);

    const QByteArray bytes = document.toByteArray();
    // No "<b" anywhere shows that neither the refused name nor the awkward text put markup into
    // the file.
    EXPECT_FALSE(bytes.contains("<b")) << bytes.constData();
    // Every line end of the file is CR LF.
    for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1))
        EXPECT_EQ(bytes.at(i - 1), '\r') << "at " << i;

    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(bytes));
    const QDomElement readRecord = reread.documentElement().firstChildElement(QStringLiteral("Running_Services"));
    EXPECT_EQ(readRecord.attribute(QStringLiteral("no")), QStringLiteral("1"));
    EXPECT_EQ(readRecord.firstChildElement(QStringLiteral("CommandLine")).text(), awkward);
    EXPECT_EQ(readRecord.firstChildElement(QStringLiteral("Name")).text(), nonBmp);
    EXPECT_EQ(readRecord.firstChildElement(QStringLiteral("Controls")).text(), QStringLiteral("abc"));
    // Three children, so the five refused names added nothing to the record.
    EXPECT_EQ(readRecord.childNodes().size(), 3);
}

TEST(InventoryDocument, BackupFileNamesStayInTheirFolder)
{
    // In the traversal case each ".." and each "/" becomes one underscore, giving four underscores
    // before "etc". The single dot in "cron.d" and the colons of the IPv6 address stay as they
    // are.
    const struct
    {
        const char *address;
        const char *expected;
    } cases[] = {
        {"192.168.1.20", "/srv/backup/QuillMk_192.168.1.20.xml"},
        {"fe80::1", "/srv/backup/QuillMk_fe80::1.xml"},
        {"host.example.org", "/srv/backup/QuillMk_host.example.org.xml"},
        {"../../etc/cron.d/x", "/srv/backup/QuillMk_____etc_cron.d_x.xml"},
        {"a\\b", "/srv/backup/QuillMk_a_b.xml"},
        {"a\nb\x7f", "/srv/backup/QuillMk_a_b_.xml"},
        {"..", "/srv/backup/QuillMk__.xml"},
    };
    for (const auto &c : cases) {
        const QString name = BackupFileName(QStringLiteral("/srv/backup/"), QStringLiteral("QuillMk_"),
                                            QString::fromLatin1(c.address));
        EXPECT_EQ(name, QString::fromLatin1(c.expected)) << c.address;
        // Whatever the address, the file lies directly in the given folder.
        EXPECT_EQ(QFileInfo(name).absolutePath(), QStringLiteral("/srv/backup"));
    }
    // An empty prefix names the file by the address alone.
    EXPECT_EQ(BackupFileName(QStringLiteral("/b/"), QString(), QStringLiteral("10.0.0.1")),
              QStringLiteral("/b/10.0.0.1.xml"));
}

TEST(InventoryDocument, SaveReplacesTheFileAndAFailedSaveKeepsTheOldOne)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("QuillMk_10.1.2.3.xml"));
    // This is the earlier file that the failed save further down must leave as it is.
    qmtest::WriteTextFile(file, QStringLiteral("previous good file"));

    InventoryDocument first;
    first.addComputer(Summary(), QStringLiteral("10.1.2.3"));
    first.save(file);
    EXPECT_EQ(Bytes(file), first.toByteArray());

    // A larger document that cannot be written whole.
    InventoryDocument second;
    second.addComputer(Summary(), QStringLiteral("10.1.2.3"));
    for (int i = 1; i <= 200; ++i) {
        QDomElement record = second.addRecord(QStringLiteral("Running_Services"), i);
        second.addChild(record, QStringLiteral("Caption"), QStringLiteral("process number %1").arg(i));
    }
    {
        // Allows only 100 bytes more than the first document, far below what 200 records need. The
        // braces end the limit before the file is read back.
        const qmtest::FileSizeLimit limit(first.toByteArray().size() + 100);
        EXPECT_THROW(second.save(file), InventoryDocumentError);
    }
    EXPECT_EQ(Bytes(file), first.toByteArray());
    // Only the target file is in the folder, so the failed save left no other file behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("QuillMk_10.1.2.3.xml")});

    // A folder that does not exist: the failure names the file.
    try {
        // The absent subfolder makes the save fail, and the message must contain the path.
        first.save(folder.filePath(QStringLiteral("missing/QuillMk_x.xml")));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const InventoryDocumentError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("missing/QuillMk_x.xml"))) << e.what();
    }
}
