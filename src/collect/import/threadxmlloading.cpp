#include "collect/import/threadxmlloading.h"

#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/inventoryrecords.h"
#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/removecontrolchars.h"
#include "collect/keyedlock.h"
#include "core/messages.h"
#include "core/store/computerstore.h"
#include "platform/textutil.h"

#include <optional>
#include <vector>

namespace qm {

namespace {

const QString ComputerElement = QStringLiteral("Computer");

// What the error text says after " : Loading XML Error:" for a failed cleaning.
QString CleaningFailureCode(const QString &failure)
{
    if (failure == QLatin1String(DeleteFileFailure))
        return QStringLiteral(" ERR10002");
    if (failure == QLatin1String(RenameFileFailure))
        return QStringLiteral(" ERR10003");
    return QStringLiteral(" ERR10001");
}

} // namespace

ThreadXMLLoading::ThreadXMLLoading(const QString &jobKind, const QString &folder, const QString &fileName,
                                   const QString &dbHost, const QString &dbPort, const QString &dbName,
                                   const QString &dbUser, const QString &dbPassword,
                                   [[maybe_unused]] const QString &driverLibrary, [[maybe_unused]] int unused)
    : FDBQuery(&FDBConnection)
    , FJobKind(jobKind)
    , FImportFolder(folder)
    , FImportFileName(fileName)
    , FDBHost(dbHost)
    , FDBPort(dbPort)
    , Cleaner(RemoveControlChars)
{
    FDBConnection.setSettings(DbSettings::Of(dbHost, dbPort, dbName, dbUser, dbPassword));
}

WorkItemOutcome ThreadXMLLoading::Outcome() const
{
    return CollectOutcome(WorkItemKind::Import, FComputerId, FIP, FSuccess, FErrorText);
}

DbConnection &ThreadXMLLoading::OpenedConnection()
{
    if (!FDBConnection.isOpen())
        OpenItemConnection(FDBConnection);
    return FDBConnection;
}

int ThreadXMLLoading::FindComputerIdByIp(const QString &address)
{
    if (TrimBlanks(address).isEmpty())
        return 0;
    try {
        return FindComputerIdByAddress(OpenedConnection(), address);
    } catch (...) {
        return 0;
    }
}

int ThreadXMLLoading::AddComputerFromXml(const QString &address, const QString &currentUserName,
                                         const QString &computerName, const QString &cpuNumber,
                                         const QString &physicalTotalMemory, const QString &physicalUsedSlot,
                                         const QString &physicalSlot, const QString &hdNumber, const QString &hdSpace,
                                         const QString &hdFreeSpace)
{
    if (TrimBlanks(address).isEmpty())
        return 0;
    ComputerRow computer;
    computer.address = address;
    computer.currentUserName = currentUserName;
    computer.computerName = computerName;
    computer.comp = address;
    computer.nameSpace = QStringLiteral("root\\CIMV2");
    computer.method = QStringLiteral("tcp");
    computer.status = ComputerStatusActive;
    try {
        // The new row's id is the insert id of this connection: a row with the same address
        // that another import adds meanwhile is never taken for it.
        return RegisterComputerWithSummary(
            OpenedConnection(), computer,
            {cpuNumber, physicalTotalMemory, physicalUsedSlot, physicalSlot, hdNumber, hdSpace, hdFreeSpace});
    } catch (...) {
        return 0;
    }
}

void ThreadXMLLoading::Execute()
{
    const QString path = FImportFolder + FImportFileName;
    try {
        // An agent scan that receives a file of the same name waits until this one is stored.
        KeyedLock::Guard fileLock = LockInventoryFile(path);
        Cleaner(FImportFolder, FImportFileName);

        // The first Computer element that can be read decides the computer. The file is read
        // through first (nothing reaches the database when it is no XML document), keeping
        // what the decision needs: the address of each Computer element up to the first whose
        // registration values can all be read, and those values where they can.
        struct Candidate
        {
            QString address;
            std::optional<QStringList> texts;   // in the order the registration takes them
        };
        std::vector<Candidate> candidates;
        ReadInventoryElements(
            path, [](QStringView name) { return name == ComputerElement; },
            [&candidates](const InventoryElement &element) {
                if (!candidates.empty() && candidates.back().texts)
                    return;
                Candidate candidate;
                try {
                    candidate.address = TrimBlanks(element.value(u"IP_Address"));
                } catch (...) {
                    return;   // this element cannot be read; the next one gets its turn
                }
                try {
                    QStringList texts;
                    for (const char *child : {"Current_Username", "Computer_Name", "CPU_Number",
                                              "Physical_Total_Memory", "Physical_Used_Slot", "Physical_Slot",
                                              "Harddisk_Number", "Harddisk_Space", "Harddisk_Freespace"})
                        texts.append(element.value(QString::fromLatin1(child)));
                    candidate.texts = std::move(texts);
                } catch (...) {
                    // Good for a computer that exists, not for a registration.
                }
                candidates.push_back(std::move(candidate));
            });

        for (const Candidate &candidate : candidates) {
            FIP = candidate.address;
            FComputerId = FindComputerIdByIp(FIP);
            if (FComputerId == 0 && candidate.texts) {
                const QStringList &texts = *candidate.texts;
                FComputerId = AddComputerFromXml(FIP, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                                                 texts[6], texts[7], texts[8]);
            }
            if (FComputerId != 0 || candidate.texts)
                break;
        }

        if (FComputerId <= 0) {
            FSuccess = false;
            FErrorText = QLatin1Char('[') + FImportFileName + QLatin1String(" : Cannot find IP Error]");
        } else {
            InventoryWriter(path, FComputerId, FDBQuery);
        }
    } catch (const FileCleaningError &e) {
        FSuccess = false;
        FErrorText = QLatin1Char('[') + FImportFileName + QLatin1String(" : Loading XML Error:")
                     + CleaningFailureCode(QString::fromLatin1(e.what())) + QLatin1Char(']');
    } catch (const std::exception &e) {
        FSuccess = false;
        FErrorText = QLatin1Char('[') + FImportFileName + QLatin1String(" : Loading XML Error:")
                     + SingleLine(TrimBlanks(FailureMessage(e))) + QLatin1Char(']');
    } catch (...) {
        FSuccess = false;
        FErrorText = QLatin1Char('[') + FImportFileName + QLatin1String(" : Loading XML Error:Unknown failure]");
    }
    ReleaseItemDatabase(FDBQuery, FDBConnection);
}

} // namespace qm
