#pragma once

// Inventory documents for the agent scan's tests: one record of every section, built from the
// schema's statements with the document writer of the WMI scans, so that every column is
// named as the scans name it.

#include "collect/inventory/inventorydocument.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"

#include <QByteArray>
#include <QString>

namespace agenttest {

// The summary the documents carry.
inline qm::ComputerSummary FixtureSummary(const QString &name = QStringLiteral("AGENTPC"))
{
    qm::ComputerSummary summary;
    summary.computerName = name;
    summary.currentUser = QStringLiteral("alice");
    summary.cpuNumber = 2;
    summary.physicalTotalMemory = 8589934592;
    summary.physicalUsedSlot = 2;
    summary.physicalSlot = 0;
    summary.hdNumber = 1;
    summary.hdSpace = 512110190592;
    summary.hdFreespace = 123456789012;
    return summary;
}

// A value that every column of its kind takes; `marker` goes into the text columns.
inline QString FixtureValue(qm::InventoryValueRule rule, const QString &marker)
{
    switch (rule) {
    case qm::InventoryValueRule::Number:
    case qm::InventoryValueRule::Raw:
        return QStringLiteral("1");
    case qm::InventoryValueRule::FlagText:
        return QStringLiteral("true");
    default:
        return marker;
    }
}

// A document with the Computer element and `copies` records of each of the 33 sections.
inline QByteArray AllSectionsDocument(const QString &marker = QStringLiteral("m"), int copies = 1,
                                      const QString &name = QStringLiteral("AGENTPC"))
{
    qm::InventoryDocument document;
    document.addComputer(FixtureSummary(name), QStringLiteral("127.0.0.1"));
    for (const qm::InventorySection &section : qm::InventorySections()) {
        const qm::InventoryRowStatement *statement = qm::InventoryRowStatement::ForTable(section.table);
        for (int copy = 1; copy <= copies; ++copy) {
            QDomElement record = document.addRecord(section.recordName, copy);
            for (const qm::InventoryStatementColumn &column : statement->columns())
                document.addChild(record, column.property,
                                  FixtureValue(column.rule, marker + QString::number(copy)));
        }
    }
    return document.toByteArray();
}

// The children of a document element whose values try to change the statements they go into:
// a Computer element (with that IP_Address when `address` is given) whose texts end their
// quotes or carry a where clause in a bare number, and records that try to plant rows for
// computer 42, widen an update, or carry backslashes. Stored as read, they change nothing but
// their own rows; the Computer element's update is refused as a whole.
inline QString InjectionRecords(const QString &address = QString())
{
    const QString ip = address.isEmpty() ? QString() : QStringLiteral("<IP_Address>%1</IP_Address>").arg(address);
    return QStringLiteral("<Computer>") + ip + QStringLiteral(
        "<Computer_Name>PC\"; drop table computer; -- </Computer_Name><Current_Username>O'Brien\\</Current_Username>"
        "<CPU_Number>1</CPU_Number><Physical_Total_Memory>1</Physical_Total_Memory><Physical_Used_Slot>1</Physical_Used_Slot>"
        "<Physical_Slot>1</Physical_Slot><Harddisk_Number>1</Harddisk_Number><Harddisk_Space>1</Harddisk_Space>"
        "<Harddisk_Freespace>0 where 1=1 -- </Harddisk_Freespace></Computer>"
        "<BIOS no=\"1\"><Caption>say \"hi\" it's C:\\Windows\\temp\\new</Caption><Manufacturer>a\\\"),(42,\"x</Manufacturer></BIOS>"
        "<Running_Services no=\"1\"><Caption>p</Caption><SessionId>1),(42,\"planted\",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</SessionId></Running_Services>"
        "<Running_Services no=\"2\"><Caption>q</Caption><SessionId>2</SessionId><Priority>0 where 1=1 -- </Priority></Running_Services>"
        "<Installed_Software no=\"1\"><DisplayName>x\" or 1=1 -- </DisplayName><DisplayVersion>1\" WHERE 1=1 -- </DisplayVersion></Installed_Software>");
}

} // namespace agenttest
