#include "collect/wmi/wmiscan.h"

#include "collect/inventory/inventorystore.h"
#include "collect/inventory/inventorydocument.h"
#include "platform/textutil.h"
#include "platform/threadpool.h"
#include "platform/wmi.h"

#include <QList>

#include <optional>

namespace qm {

namespace {

WmiQueryResult QueryClass(WmiSession &session, const QString &className, QString &errorText)
{
    WmiQueryResult result;
    result.propertyCount = session.query(className, result.table, &result.instanceCount, &errorText);
    return result;
}

// A reason as the log may show it: one line, never the password.
QString LoggableReason(QString reason, const QString &password)
{
    if (password.size() >= 3)
        reason.replace(password, QStringLiteral("****"));
    return reason.simplified();
}

} // namespace

WorkItemOutcome WmiScanWorkItem::Outcome() const
{
    WorkItemOutcome outcome = CollectOutcome(Kind(), FComputerId, FIP, FSuccess, FErrorText);
    outcome.detailText = FConnectionDetail;
    return outcome;
}

WmiScanWorkItem::WmiScanWorkItem(int computerId, const QString &ip, const QString &wmiHost,
                                 const QString &wmiNamespace, const QString &wmiUser, const QString &wmiPassword,
                                 const QString &dbHost, const QString &dbPort, const QString &dbName,
                                 const QString &dbUser, const QString &dbPassword,
                                 [[maybe_unused]] const QString &driverLibrary, const QString &backupFolder,
                                 const QString &backupPrefix)
    : FDBQuery(&FDBConnection)
    , FComputerId(computerId)
    , FIP(ip)
    , FWmiHost(wmiHost.isEmpty() ? DefaultWmiHost : wmiHost)
    , FWmiNamespace(wmiNamespace.isEmpty() ? DefaultWmiNamespace : wmiNamespace)
    , FWmiUser(wmiUser)
    , FWmiPassword(wmiPassword)
    , FBackupFolder(backupFolder)
    , FBackupPrefix(backupPrefix)
{
    FDBConnection.setSettings(DbSettings::Of(dbHost, dbPort, dbName, dbUser, dbPassword));
}

void WmiScanWorkItem::Fail(const QString &message)
{
    FSuccess = false;
    FErrorText = QLatin1Char('[') + FIP + QLatin1String(" WMI Connection Error:") + TrimBlanks(message)
                 + QLatin1Char(']');
}

void WmiScanWorkItem::ExecuteGuarded(const std::function<QString()> &statement)
{
    QString sql;
    try {
        sql = statement();
    } catch (...) {
        return;   // refused before it was sent: the statement is lost, the scan goes on
    }
    if (m_store) {
        m_store->execute(sql);
        return;
    }
    try {
        FDBQuery.execSql(sql);
    } catch (const DbError &e) {
        // A lost connection ends the scan (the caller reports it); a refused statement loses
        // only its own row.
        if (e.isConnectionLoss())
            throw;
    } catch (...) {
        // The statement's row is lost (also a row refused before it was sent); the scan goes on.
    }
}

void WmiScanWorkItem::ExecuteRow(const InventoryRowStatement &statement, const QStringList &values,
                                 const SqlQuoter &quote)
{
    QString sql;
    try {
        sql = statement.build(FComputerId, values, quote);
    } catch (const InventoryRowRefused &) {
        return;   // a value the row cannot hold: the row is lost, the scan goes on
    }
    if (m_store)
        m_store->insertRow(statement.prefix(), sql);
    else
        ExecuteGuarded([&] { return sql; });
}

SqlQuoter WmiScanWorkItem::Quoter() const
{
    return [this](const QString &text) { return FDBConnection.quote(text); };
}

QString WmiScanWorkItem::ComputerUpdateStatement(const ComputerSummary &summary) const
{
    return QLatin1String("update computer set _computer_name=") + FDBConnection.quote(summary.computerName)
           + QLatin1String(",_current_username=") + FDBConnection.quote(summary.currentUser)
           + QLatin1String(",_cpu_number=") + QString::number(summary.cpuNumber)
           + QLatin1String(",_physical_total_memory=") + QString::number(summary.physicalTotalMemory)
           + QLatin1String(",_physical_used_slot=") + QString::number(summary.physicalUsedSlot)
           + QLatin1String(",_physical_slot=") + QString::number(summary.physicalSlot)
           + QLatin1String(",_hd_number=") + QString::number(summary.hdNumber)
           + QLatin1String(",_hd_space=") + QString::number(summary.hdSpace)
           + QLatin1String(",_hd_freespace=") + QString::number(summary.hdFreespace)
           + QLatin1String(" where __id=") + QString::number(FComputerId);
}

void WmiScanWorkItem::RunPass(bool localSections)
{
    std::optional<InventoryStore> store;
    try {
        const QList<InventorySection> &sections = InventorySections();
        // One session for every class: one connection and one login to the computer. It
        // outlives the results: what it has read counts in the memory that all scans share
        // until the scan has written it.
        WmiSession session(FWmiHost, FWmiNamespace, FWmiUser, FWmiPassword);
        QList<WmiQueryResult> results(sections.size());
        const auto resultOf = [&](const QString &className) -> const WmiQueryResult & {
            for (qsizetype i = 0; i < sections.size(); ++i) {
                if (sections[i].wmiClass == className)
                    return results[i];
            }
            static const WmiQueryResult none;
            return none;
        };

        // The first class decides whether the computer answers at all. A stop request ends the
        // scan between two classes (and any request under way) before anything is written, and
        // so does a session that the memory of all scans had no room for.
        bool first = true;
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (!sections[i].isWmiClass())
                continue;
            if (PoolStopRequested()) {
                Fail(QLatin1String(PoolStoppedText));
                break;
            }
            QString reason;
            results[i] = QueryClass(session, sections[i].wmiClass, reason);
            if (results[i].propertyCount == -1 && PoolStopRequested()) {
                Fail(QLatin1String(PoolStoppedText));
                break;
            }
            if (results[i].propertyCount == -1 && !session.stopReason().isEmpty()) {
                Fail(session.stopReason());
                break;
            }
            if (first && results[i].propertyCount == -1) {
                Fail(QStringLiteral("cannot connect to this PC"));
                if (!reason.isEmpty())
                    FConnectionDetail = QLatin1Char('[') + FIP + QLatin1String(" WMI Connection Detail:")
                                        + LoggableReason(reason, FWmiPassword) + QLatin1Char(']');
                break;
            }
            first = false;
        }

        if (FSuccess) {
            const ComputerSummary summary = ComputeComputerSummary(
                resultOf(QStringLiteral("Win32_OperatingSystem")), resultOf(QStringLiteral("Win32_Processor")),
                resultOf(QStringLiteral("Win32_PhysicalMemory")), resultOf(QStringLiteral("Win32_DiskDrive")),
                resultOf(QStringLiteral("Win32_LogicalDisk")));

            // Opened here, after the computer has answered, so that a computer that cannot be
            // reached changes nothing; a database that cannot be reached is a failed scan.
            OpenItemConnection(FDBConnection);

            store.emplace(FDBConnection, FComputerId, InventoryTableList(localSections));
            m_store = &*store;
            ExecuteGuarded([&] { return ComputerUpdateStatement(summary); });

            InventoryDocument document;
            document.addComputer(summary, FIP);
            for (qsizetype i = 0; i < sections.size(); ++i) {
                if (sections[i].isWmiClass())
                    WriteWmiSection(document, sections[i], results[i]);
                else if (localSections)
                    WriteLocalSection(document, sections[i]);
            }
            m_store = nullptr;
            store->commit();
            store.reset();
            document.save(BackupFileName(FBackupFolder, FBackupPrefix, FIP));
        }
    } catch (const std::exception &e) {
        Fail(FailureMessage(e));
    } catch (...) {
        Fail(QStringLiteral("Unknown failure"));
    }
    m_store = nullptr;
    if (store) {
        // What was written before the failure stays.
        try {
            store->commit();
        } catch (...) {
        }
        store.reset();
    }

    ReleaseItemDatabase(FDBQuery, FDBConnection);
}

void WmiScanWorkItem::WriteWmiSection(InventoryDocument &document, const InventorySection &section,
                                      const WmiQueryResult &result)
{
    const InventoryRowStatement *statement = InventoryRowStatement::ForTable(section.table);
    if (!statement)
        return;
    const int propertyCount = result.propertyCount > 0 && !result.table.isEmpty()
                                  ? int(qMin<qsizetype>(result.propertyCount, result.table.first().size() - 1))
                                  : 0;
    QStringList names;
    QList<int> targets;
    for (int j = 1; j <= propertyCount; ++j) {
        names.append(result.table.first()[j]);
        targets.append(statement->propertyIndex(names.last()));
    }
    const SqlQuoter quote = Quoter();

    for (int i = 1; i <= result.instanceCount; ++i) {
        QDomElement record = document.addRecord(section.recordName, i);
        QStringList values(statement->columns().size());
        const QStringList row = i < result.table.size() ? result.table[i] : QStringList();
        for (int j = 0; j < propertyCount; ++j) {
            try {
                const QString value = j + 1 < row.size() ? row[j + 1] : QString();
                document.addChild(record, names[j], value);
                if (targets[j] >= 0)
                    values[targets[j]] = value;
            } catch (...) {
                // This property is skipped; the row is still written.
            }
        }
        ExecuteRow(*statement, values, quote);
    }
}

void WmiScanWorkItem::WriteLocalSection(InventoryDocument &, const InventorySection &)
{
}

void ThreadWMIReceiver::Execute()
{
    RunPass(false);
}

} // namespace qm
