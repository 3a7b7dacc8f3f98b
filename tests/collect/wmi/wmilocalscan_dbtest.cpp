/*
 * Covers ThreadWMILocalReceiver, the local scan, against a test database. FakeLocalReceiver
 * overrides OpenUninstallRegistry and ListDrivers, so the scan reads uninstall entries the test
 * describes through FakeRegistry and gets a fixed driver list. The rest of the scan comes from a
 * FixtureWmiProvider installed with SetLocalWmiProvider, or from the machine itself when none is
 * set. WmiLocalScanTest creates the inventory database with computer 3 and a temporary backup
 * folder, builds items with makeItem and counts stored rows by generation. The tests check how
 * entries are sorted into software and packs, that a non-text value stops the scan early, and that
 * a real scan through the pool matches this machine.
 */
#include "collect/wmi/wmilocalscan.h"

#include "core/localsystem.h"
#include "platform/threadpool.h"
#include "platform/uninstallregistry.h"
#include "support/fixturewmiprovider.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace qm;

namespace {

// The __id of the computer row that SetUp inserts and every item here scans.
constexpr int LocalId = 3;

// One uninstall entry: its values in enumeration order; a value given as nullopt is one of
// another type than text.
struct Entry
{
    QString subKey;
    QList<std::pair<QString, std::optional<QString>>> values;
    // False makes openKey refuse this sub-key even though subKeyNames still lists it.
    bool opens = true;
};

// Serves one key at a time: openKey picks the root or one entry, and the listing and reading
// methods answer only for the key that is open.
class FakeRegistry : public UninstallRegistry
{
public:
    FakeRegistry(QList<Entry> entries, bool *closed) : m_entries(std::move(entries)), m_closed(closed) {}

    bool openKey(const QString &absolutePath) override
    {
        // A failed open leaves nothing open, so valueNames then returns no names.
        m_open = -2;
        if (absolutePath == UninstallKeyPath()) {
            m_open = -1;
            return true;
        }
        for (int i = 0; i < m_entries.size(); ++i) {
            // A sub-key path is the root path, a backslash and the entry's subKey, for example
            // UninstallKeyPath() + "\{A}"; an entry whose opens is false never matches.
            if (absolutePath == UninstallKeyPath() + QLatin1Char('\\') + m_entries[i].subKey && m_entries[i].opens) {
                m_open = i;
                return true;
            }
        }
        return false;
    }
    void closeKey() override
    {
        // Also sets the caller's flag, so tests can check the scan closed the registry, even after
        // a failure.
        m_open = -2;
        *m_closed = true;
    }
    QStringList subKeyNames() const override
    {
        QStringList names;
        for (const Entry &entry : m_entries)
            names.append(entry.subKey);
        // Only the root key has sub-keys.
        return m_open == -1 ? names : QStringList();
    }
    QStringList valueNames() const override
    {
        QStringList names;
        if (m_open >= 0) {
            for (const auto &value : m_entries[m_open].values)
                names.append(value.first);
        }
        return names;
    }
    QString readString(const QString &valueName) const override
    {
        // Expects a sub-key to be open. A nullopt value throws the invalid-data-type error, and a
        // name that is not present yields an empty string.
        for (const auto &value : m_entries[m_open].values) {
            if (value.first == valueName) {
                if (!value.second)
                    throw RegistryError::invalidDataType(valueName);
                return *value.second;
            }
        }
        return QString();
    }

private:
    QList<Entry> m_entries;
    bool *m_closed;
    // -2 means nothing is open, -1 the uninstall root, and 0 or more the index of the open entry.
    int m_open = -2;
};

// The local scan with the registry and the driver list of the test.
class FakeLocalReceiver : public ThreadWMILocalReceiver
{
public:
    using ThreadWMILocalReceiver::ThreadWMILocalReceiver;

    QList<Entry> entries;
    QStringList drivers;
    bool registryClosed = false;

protected:
    // Each call returns a new registry over a copy of entries; only the registryClosed flag is
    // shared.
    std::unique_ptr<UninstallRegistry> OpenUninstallRegistry() override
    {
        return std::make_unique<FakeRegistry>(entries, &registryClosed);
    }
    QStringList ListDrivers() override { return drivers; }
};

// Values come in the order DisplayName, DisplayVersion, Publisher, with ReleaseType added last
// only when it is given; tests index values by this order.
Entry Software(const QString &subKey, const QString &name, const QString &version, const QString &publisher,
               const QString &releaseType = QString())
{
    Entry entry{subKey, {{QStringLiteral("DisplayName"), name}, {QStringLiteral("DisplayVersion"), version},
                         {QStringLiteral("Publisher"), publisher}}};
    if (!releaseType.isEmpty())
        entry.values.append({QStringLiteral("ReleaseType"), releaseType});
    return entry;
}

// The installed packages of the package database: stanzas whose status is "... installed".
int InstalledPackageCount()
{
    // Returns -1 when the file cannot be read, which the pool test's ASSERT_GT then rejects.
    QFile file(QStringLiteral("/var/lib/dpkg/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // trimmed() drops a trailing carriage return or blank before the suffix test; each stanza
        // has one Status line, for example "Status: install ok installed", so each installed
        // package counts once.
        if (line.startsWith("Status: ") && line.trimmed().endsWith(" installed"))
            ++count;
    }
    return count;
}

class WmiLocalScanTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        createInventoryDatabase();
        ASSERT_TRUE(backup.isValid());
        // Computer 3 with _comp '.' and method local.
        db->exec(QStringLiteral("insert into zelvar_db.computer (__id,_ip,_comp,_method,_status) values "
                                "(3,'192.0.2.10','.','local',1)"));
    }

    void TearDown() override
    {
        // Clears the provider so one test's fixture does not reach the next test.
        SetLocalWmiProvider(nullptr);
        DatabaseTest::TearDown();
    }

    template <typename Item>
    std::unique_ptr<Item> makeItem()
    {
        const DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        // Arguments in order: id, address, host '.', namespace, two empty texts, the database
        // settings, an empty text, the backup folder with its trailing slash, and the file prefix.
        return std::make_unique<Item>(LocalId, QStringLiteral("192.0.2.10"), QStringLiteral("."),
                                      QStringLiteral("root\\CIMV2"), QString(), QString(), settings.host,
                                      settings.port, settings.database, settings.user, settings.password,
                                      QString(), backup.path() + QLatin1Char('/'), QStringLiteral("QuillMk_"));
    }

    // The backup file name is the prefix, the address and ".xml".
    QString backupFile() const { return backup.filePath(QStringLiteral("QuillMk_192.0.2.10.xml")); }

    // Counts computer 3's rows of a table in one generation: 1 holds the current scan, 0 the scan
    // before it.
    int count(const QString &table, int generation)
    {
        return db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=3 and _mostupdate=%2")
                             .arg(table)
                             .arg(generation))
            .toInt();
    }

    QTemporaryDir backup;
};

} // namespace

TEST_F(WmiLocalScanTest, SortsUninstallEntriesAndNumbersTheRecords)
{
    // The fixture answers the WMI part of the scan as host finsrv01; the uninstall entries and
    // drivers come from the fake.
    SetLocalWmiProvider(std::make_shared<qmtest::FixtureWmiProvider>(QStringLiteral("finsrv01")));
    // Current rows in drivers and packs, which the scan must move to generation 0.
    db->exec(QStringLiteral("insert into zelvar_db.ci_driver (_computer_id,_name,_mostupdate) values (3,'old',1)"));
    db->exec(QStringLiteral("insert into zelvar_db.ci_installedpacks (_computer_id,_DisplayName,_mostupdate) values (3,'old pack',1)"));

    const QString ms = QStringLiteral("Microsoft Corporation");
    // Two leading blanks and 300 letters: stored trimmed and cut to 254 characters, but written
    // whole to the backup file.
    const QString longName = QStringLiteral("  ") + QString(300, QLatin1Char('L'));
    auto item = makeItem<FakeLocalReceiver>();
    // The value name is lower-case and does not match, so this entry has no DisplayName and is
    // dropped.
    Entry lowerCase{QStringLiteral("lower"), {{QStringLiteral("displayname"), QStringLiteral("not read")}}};
    // Has only a name; it is stored with empty version and publisher, and its Publisher element is
    // still written.
    Entry noPublisher{QStringLiteral("nopub"), {{QStringLiteral("DisplayName"), QStringLiteral("Tool")}}};
    Entry closedKey = Software(QStringLiteral("closed"), QStringLiteral("Unreadable"), QString(), QString());
    closedKey.opens = false;
    // Of these thirteen, three go to packs (KB5005565, Cumulative KB9, Hotfix KB11), three are
    // dropped (lower, empty, closed) and seven are software. The publisher must match exactly, so
    // the lower-case and trailing-blank variants stay software, as does the entry whose
    // ReleaseType is Hotfix.
    item->entries = {
        Software(QStringLiteral("{A}"), QStringLiteral("Contoso Office"), QStringLiteral("16.0"), QStringLiteral("Contoso Ltd.")),
        Software(QStringLiteral("KB5005565"), QStringLiteral("Security Update for Windows (KB5005565)"), QString(), ms),
        noPublisher,
        Software(QStringLiteral("KB1"), QStringLiteral("Hotfix for .NET (KB1)"), QString(), QStringLiteral("microsoft corporation")),
        Software(QStringLiteral("KB2"), QStringLiteral("Service Pack 1"), QString(), ms + QLatin1Char(' ')),
        Software(QStringLiteral("upd"), QStringLiteral("AutoUpdate Helper"), QStringLiteral("2.1"), QStringLiteral("Other Corp")),
        Software(QStringLiteral("RT1"), QStringLiteral("Cumulative KB9"), QString(), ms, QStringLiteral("Security Update")),
        Software(QStringLiteral("RT2"), QStringLiteral("Cumulative KB10"), QString(), ms, QStringLiteral("Hotfix")),
        Software(QStringLiteral("HF"), QStringLiteral("Hotfix KB11"), QStringLiteral("1"), ms),
        lowerCase,
        Software(QStringLiteral("empty"), QString(), QStringLiteral("1.0"), QStringLiteral("Nobody")),
        closedKey,
        Software(QStringLiteral("long"), longName, QStringLiteral("\"1\\2\""), QStringLiteral("Long Names Inc.")),
    };
    item->drivers = {QStringLiteral("e1000"), QStringLiteral("ext4")};
    item->Execute();
    ASSERT_TRUE(item->FSuccess) << item->FErrorText.toStdString();
    // The registry must be closed after a successful scan too.
    EXPECT_TRUE(item->registryClosed);

    // Ordered by __id, the rows keep the enumeration order of the entries.
    EXPECT_EQ(db->rows(QStringLiteral("select _DisplayName,_DisplayVersion,_Publisher from zelvar_db.ci_installedsoftwares "
                                      "where _computer_id=3 and _mostupdate=1 order by __id")),
              (QStringList{QStringLiteral("Contoso Office|16.0|Contoso Ltd."), QStringLiteral("Tool||"),
                           QStringLiteral("Hotfix for .NET (KB1)||microsoft corporation"),
                           QStringLiteral("Service Pack 1||Microsoft Corporation "),
                           QStringLiteral("AutoUpdate Helper|2.1|Other Corp"), QStringLiteral("Cumulative KB10||") + ms,
                           QString(254, QLatin1Char('L')) + QStringLiteral("|\"1\\2\"|Long Names Inc.")}));
    EXPECT_EQ(db->column(QStringLiteral("select _DisplayName from zelvar_db.ci_installedpacks "
                                        "where _computer_id=3 and _mostupdate=1 order by __id")),
              (QStringList{QStringLiteral("Security Update for Windows (KB5005565)"), QStringLiteral("Cumulative KB9"),
                           QStringLiteral("Hotfix KB11")}));
    EXPECT_EQ(db->column(QStringLiteral("select _name from zelvar_db.ci_driver where _computer_id=3 and _mostupdate=1 order by __id")),
              (QStringList{QStringLiteral("e1000"), QStringLiteral("ext4")}));
    // Each old row seeded above is now generation 0.
    EXPECT_EQ(count(QStringLiteral("ci_driver"), 0), 1);            // all 33 tables turned over
    EXPECT_EQ(count(QStringLiteral("ci_installedpacks"), 0), 1);
    EXPECT_EQ(count(QStringLiteral("ci_process"), 1), 3);

    // The document: the local sections in category order, their own numbering, the whole name.
    QFile file(backupFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(file.readAll()));
    // Collects tag and "no" attribute of the local sections, keeping only the first service
    // record, in document order.
    QStringList records;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Computer") || e.tagName() == QLatin1String("Window_OS")
            || e.tagName().startsWith(QLatin1String("Installed_")) || e.tagName() == QLatin1String("Drivers")
            || (e.tagName() == QLatin1String("Running_Services") && e.attribute(QStringLiteral("no")) == QLatin1String("1")))
            records.append(e.tagName() + QLatin1Char(' ') + e.attribute(QStringLiteral("no")));
    }
    // The Computer record has no number, software and packs each count from 1, and drivers count
    // from 0.
    EXPECT_EQ(records, (QStringList{"Computer ", "Window_OS 1", "Installed_Software 1", "Installed_Software 2",
                                    "Installed_Software 3", "Installed_Software 4", "Installed_Software 5",
                                    "Installed_Software 6", "Installed_Software 7", "Installed_Packs 1",
                                    "Installed_Packs 2", "Installed_Packs 3", "Running_Services 1", "Drivers 0",
                                    "Drivers 1"}));
    // The second software record is Tool, and its Publisher element exists though the entry had
    // none.
    QDomElement tool = document.documentElement().firstChildElement(QStringLiteral("Installed_Software")).nextSiblingElement();
    EXPECT_EQ(tool.firstChildElement(QStringLiteral("DisplayName")).text(), QStringLiteral("Tool"));
    EXPECT_FALSE(tool.firstChildElement(QStringLiteral("Publisher")).isNull());
    QDomElement last = document.documentElement().lastChildElement(QStringLiteral("Installed_Software"));
    EXPECT_EQ(last.firstChildElement(QStringLiteral("DisplayName")).text(), longName);
    EXPECT_EQ(document.documentElement().firstChildElement(QStringLiteral("Drivers")).firstChildElement(QStringLiteral("Name")).text(),
              QStringLiteral("e1000"));
}

// Entry {B} has a DisplayVersion that is not text, so readString throws and the scan fails, with
// the exception's text inside the usual error frame.
TEST_F(WmiLocalScanTest, AValueOfAnotherTypeEndsTheScan)
{
    SetLocalWmiProvider(std::make_shared<qmtest::FixtureWmiProvider>(QStringLiteral("finsrv01")));
    auto item = makeItem<FakeLocalReceiver>();
    Entry dword = Software(QStringLiteral("{B}"), QStringLiteral("Second"), QString(), QStringLiteral("Someone"));
    // Index 1 is DisplayVersion, by Software's fixed order.
    dword.values[1].second.reset();
    item->entries = {Software(QStringLiteral("{A}"), QStringLiteral("First"), QStringLiteral("1"), QStringLiteral("Someone")),
                     dword,
                     Software(QStringLiteral("{C}"), QStringLiteral("Third"), QStringLiteral("3"), QStringLiteral("Someone"))};
    item->drivers = {QStringLiteral("e1000")};
    item->Execute();

    EXPECT_FALSE(item->FSuccess);
    EXPECT_EQ(item->FErrorText, QStringLiteral("[192.0.2.10 WMI Connection Error:Invalid data type for 'DisplayVersion']"));
    EXPECT_TRUE(item->registryClosed);
    // Nothing stored is undone: the operating system row and First remain, while Third, the
    // processes, the drivers and the backup file, which come later, are never written.
    EXPECT_EQ(count(QStringLiteral("ci_operatingsystem"), 1), 1);
    EXPECT_EQ(db->column(QStringLiteral("select _DisplayName from zelvar_db.ci_installedsoftwares where _computer_id=3")),
              QStringList{QStringLiteral("First")});
    EXPECT_EQ(count(QStringLiteral("ci_process"), 1), 0);
    EXPECT_EQ(count(QStringLiteral("ci_driver"), 1), 0);
    EXPECT_FALSE(QFile::exists(backupFile()));
}

TEST_F(WmiLocalScanTest, ScansThisMachineThroughThePool)
{
    // No provider, so the scan's results must match this machine.
    SetLocalWmiProvider(nullptr);
    const int packages = InstalledPackageCount();
    QStringList drivers, driverNames;
    // Fills drivers with this machine's list; only its size is compared with the stored drivers.
    ListWindowsServices(QString(), 11, 3, drivers, driverNames);

    TGpThreadPoolManager pool;
    pool.SetMaxPooled(2);
    std::optional<bool> success;
    QString errorText;
    int computerId = 0;
    QString address;
    bool onMainThread = false;
    TGpTPStatus status = TGpTPStatus::Pending;
    QEventLoop loop;
    // The loop is the context and the handler quits it. onMainThread records whether the done
    // event arrives on the application thread, where a caller reads its results.
    QObject::connect(&pool, &TGpThreadPoolManager::OnWorkItemDone, &loop,
                     [&](TGpThreadPoolManager *, TGpTPWorkItem *done) {
                         const auto *item = dynamic_cast<ThreadWMILocalReceiver *>(done);
                         ASSERT_NE(item, nullptr);
                         onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                         status = done->PoolStatus();
                         success = item->FSuccess;
                         errorText = item->FErrorText;
                         computerId = item->FComputerId;
                         address = item->FIP;
                         loop.quit();
                     });
    // The unique_ptr gives up the item when it is queued; the handler sees it only as a
    // TGpTPWorkItem.
    ASSERT_TRUE(pool.QueueWorkItem(makeItem<ThreadWMILocalReceiver>().release()));
    QTimer guard;   // against a hang only: the test fails if the scan never comes back
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { loop.quit(); });
    // Four minutes bound a real scan; if success is still unset afterwards, the guard fired.
    guard.start(240000);
    loop.exec();
    ASSERT_TRUE(success.has_value()) << "the scan did not come back";

    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(status, TGpTPStatus::Done);
    EXPECT_TRUE(*success) << errorText.toStdString();
    EXPECT_EQ(computerId, LocalId);
    EXPECT_EQ(address, QStringLiteral("192.0.2.10"));

    // Needs a readable package status file with installed packages; each package must become one
    // software row and one document record, with no packs.
    ASSERT_GT(packages, 0);
    EXPECT_EQ(count(QStringLiteral("ci_installedsoftwares"), 1), packages);
    EXPECT_EQ(count(QStringLiteral("ci_installedpacks"), 1), 0);
    EXPECT_EQ(count(QStringLiteral("ci_driver"), 1), drivers.size());
    EXPECT_GE(count(QStringLiteral("ci_process"), 1), 1);
    EXPECT_EQ(count(QStringLiteral("ci_operatingsystem"), 1), 1);
    EXPECT_GT(db->value(QStringLiteral("select _hd_space from zelvar_db.computer where __id=3")).toLongLong(), 0);
    EXPECT_GT(db->value(QStringLiteral("select _physical_total_memory from zelvar_db.computer where __id=3")).toLongLong(), 0);
    EXPECT_GE(db->value(QStringLiteral("select _cpu_number from zelvar_db.computer where __id=3")).toInt(), 1);

    // The backup document, like the remote scan's.
    QFile file(backupFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the same declaration, doctype and config root as the remote scan's
    // file, CRLF line ends included.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<!DOCTYPE data>\r\n<config>"));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(bytes));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("config"));
    EXPECT_EQ(document.documentElement().elementsByTagName(QStringLiteral("Installed_Software")).size(), packages);
    EXPECT_EQ(document.documentElement().elementsByTagName(QStringLiteral("Drivers")).size(), drivers.size());
    EXPECT_EQ(document.documentElement().firstChildElement(QStringLiteral("Computer"))
                  .firstChildElement(QStringLiteral("IP_Address")).text(),
              QStringLiteral("192.0.2.10"));
}
