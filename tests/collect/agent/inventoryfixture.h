#pragma once

// Inventory documents for the agent scan's tests: one record of every section, built from the
// schema's statements with the document writer of the WMI scans, so that every column is
// named as the scans name it.

#include "collect/wmi/inventorydocument.h"
#include "collect/wmi/inventoryrowstatement.h"
#include "collect/wmi/inventorysections.h"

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

} // namespace agenttest
