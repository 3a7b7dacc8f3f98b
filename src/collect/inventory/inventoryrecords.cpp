#include "collect/inventory/inventoryrecords.h"

#include <QDomNodeList>
#include <QHash>

namespace qm {

namespace {

struct SummaryColumn
{
    const char *column;
    const char *child;
    bool quoted;
};

constexpr SummaryColumn SummaryColumns[] = {
    {"_current_username", "Current_Username", true},
    {"_computer_name", "Computer_Name", true},
    {"_cpu_number", "CPU_Number", false},
    {"_physical_total_memory", "Physical_Total_Memory", false},
    {"_physical_used_slot", "Physical_Used_Slot", false},
    {"_physical_slot", "Physical_Slot", false},
    {"_hd_number", "Harddisk_Number", false},
    {"_hd_space", "Harddisk_Space", false},
    {"_hd_freespace", "Harddisk_Freespace", false},
};

} // namespace

namespace {

// The value of a child element found (see ElementValue).
QString ChildValue(const QDomElement &child)
{
    const QDomNodeList nodes = child.childNodes();
    if (nodes.isEmpty())
        return QString();
    const QDomNode only = nodes.at(0);
    if (nodes.size() == 1 && (only.isText() || only.isCDATASection()))
        return only.nodeValue();
    throw ElementValueError();
}

} // namespace

QString ElementValue(const QDomElement &element, const QString &childName)
{
    const QDomElement child = element.firstChildElement(childName);
    return child.isNull() ? QString() : ChildValue(child);
}

QStringList RecordValues(const QDomElement &record, const InventoryRowStatement &statement)
{
    // The first child of each name, found in one pass over the children (a record of many
    // columns would otherwise be searched once per column).
    QHash<QString, QDomElement> first;
    for (QDomElement child = record.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (!first.contains(name))
            first.insert(name, child);
    }
    QStringList values;
    values.reserve(statement.columns().size());
    for (const InventoryStatementColumn &column : statement.columns()) {
        const auto child = first.constFind(column.property);
        values.append(child == first.constEnd() ? QString() : ChildValue(*child));
    }
    return values;
}

std::optional<QString> ComputerUpdateStatement(const QDomElement &computer, int computerId, const SqlQuoter &quote)
{
    QStringList assignments;
    for (const SummaryColumn &column : SummaryColumns) {
        const QString value = ElementValue(computer, QString::fromLatin1(column.child));
        if (!column.quoted && !IsBareNumber(value))
            return std::nullopt;
        assignments.append(QLatin1String(column.column) + QLatin1Char('=') + (column.quoted ? quote(value) : value));
    }
    return QLatin1String("update computer set ") + assignments.join(QLatin1Char(',')) + QLatin1String(" where __id=")
           + QString::number(computerId);
}

QString InstalledSoftwareCountStatement(int computerId, const QString &name, const std::optional<QString> &version,
                                        const SqlQuoter &quote)
{
    QString sql = QLatin1String("SELECT count(*) AS numOfRecord FROM ci_installedsoftwares WHERE _computer_id=")
                  + QString::number(computerId) + QLatin1String(" AND _mostupdate=1 AND _DisplayName=") + quote(name);
    if (version)
        sql += QLatin1String(" AND _DisplayVersion=") + quote(*version);
    return sql;
}

QString InstalledSoftwareVersionStatement(int computerId, const QString &name, const QString &version,
                                          const SqlQuoter &quote)
{
    return QLatin1String("UPDATE ci_installedsoftwares SET _DisplayVersion=") + quote(version)
           + QLatin1String(" WHERE _computer_id=") + QString::number(computerId)
           + QLatin1String(" AND _mostupdate=1 AND _DisplayName=") + quote(name)
           + QLatin1String(" AND _DisplayVersion=") + quote(QString());
}

} // namespace qm
