/*
 * Turns inventory elements into the values and SQL text the writer sends. ChildValue holds the
 * value rule, and ReadInventoryElement records its verdict for each child as a readable flag.
 * RecordValues and ComputerUpdateStatement read values from that flag and throw only when they
 * need a child that cannot be read. The QDomElement overloads convert through ReadInventoryElement
 * first, so both ways of reading apply the same rule.
 */
#include "collect/inventory/inventoryrecords.h"

#include <QDomNodeList>

#include <vector>

namespace qm {

namespace {

struct SummaryColumn
{
    const char *column;
    const char *child;
    bool quoted;
};

// Table order is the order of the assignments in the update; unquoted columns must pass
// IsBareNumber.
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

// The value of a child element found (see ElementValue); none when it cannot be read.
std::optional<QString> ChildValue(const QDomElement &child)
{
    const QDomNodeList nodes = child.childNodes();
    // An element with no child nodes reads as the empty text; only a single text or CDATA node
    // gives a value, so "<a>x<!--c-->y</a>", with three nodes, gives none.
    if (nodes.isEmpty())
        return QString();
    const QDomNode only = nodes.at(0);
    if (nodes.size() == 1 && (only.isText() || only.isCDATASection()))
        return only.nodeValue();
    return std::nullopt;
}

} // namespace

QString ElementValue(const QDomElement &element, const QString &childName)
{
    const QDomElement child = element.firstChildElement(childName);
    // A missing child reads as the empty text, like an empty one.
    if (child.isNull())
        return QString();
    std::optional<QString> value = ChildValue(child);
    if (!value)
        throw ElementValueError();
    return *std::move(value);
}

QString InventoryElement::value(QStringView childName) const
{
    for (const Child &child : children) {
        // Only the first child of the name counts: if it is unreadable, this throws even when a
        // later duplicate could be read.
        if (child.name == childName) {
            if (!child.readable)
                throw ElementValueError();
            return child.value;
        }
    }
    return QString();
}

InventoryElement ReadInventoryElement(const QDomElement &element)
{
    InventoryElement reading{element.tagName(), {}};
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        std::optional<QString> value = ChildValue(child);
        // An unreadable child is kept with an empty value and readable false, so the error is
        // raised only if a caller asks for that child.
        reading.children.append({child.tagName(), value.value_or(QString()), value.has_value()});
    }
    return reading;
}

QStringList RecordValues(const InventoryElement &record, const InventoryRowStatement &statement)
{
    // The first child of each name counts, found in one pass over the children (a record of
    // many columns would otherwise be searched once per column).
    const qsizetype columns = statement.columns().size();
    QStringList values(columns);
    std::vector<bool> taken(std::size_t(columns), false);
    for (const InventoryElement::Child &child : record.children) {
        const int index = statement.propertyIndex(child.name);
        // Children naming no column are ignored even when unreadable; taken keeps the first
        // duplicate, so a second Name child is skipped. Columns with no child stay empty.
        if (index < 0 || taken[std::size_t(index)])
            continue;
        taken[std::size_t(index)] = true;
        if (!child.readable)
            throw ElementValueError();
        values[index] = child.value;
    }
    return values;
}

QStringList RecordValues(const QDomElement &record, const InventoryRowStatement &statement)
{
    return RecordValues(ReadInventoryElement(record), statement);
}

std::optional<QString> ComputerUpdateStatement(const InventoryElement &computer, int computerId, const SqlQuoter &quote)
{
    QStringList assignments;
    for (const SummaryColumn &column : SummaryColumns) {
        const QString value = computer.value(QString::fromLatin1(column.child));
        // The first count that is not a number drops the whole statement, so no partial update is
        // written.
        if (!column.quoted && !IsBareNumber(value))
            return std::nullopt;
        assignments.append(QLatin1String(column.column) + QLatin1Char('=') + (column.quoted ? quote(value) : value));
    }
    return QLatin1String("update computer set ") + assignments.join(QLatin1Char(',')) + QLatin1String(" where __id=")
           + QString::number(computerId);
}

std::optional<QString> ComputerUpdateStatement(const QDomElement &computer, int computerId, const SqlQuoter &quote)
{
    return ComputerUpdateStatement(ReadInventoryElement(computer), computerId, quote);
}

QString InstalledSoftwareCountStatement(int computerId, const QString &name, const std::optional<QString> &version,
                                        const SqlQuoter &quote)
{
    QString sql = QLatin1String("SELECT count(*) AS numOfRecord FROM ci_installedsoftwares WHERE _computer_id=")
                  + QString::number(computerId) + QLatin1String(" AND _mostupdate=1 AND _DisplayName=") + quote(name);
    // With no version, the version test is left out; an empty version still adds the test against
    // the quoted empty text.
    if (version)
        sql += QLatin1String(" AND _DisplayVersion=") + quote(*version);
    return sql;
}

QString InstalledSoftwareVersionStatement(int computerId, const QString &name, const QString &version,
                                          const SqlQuoter &quote)
{
    // Matching the quoted empty version means rows that already carry a version are left alone.
    return QLatin1String("UPDATE ci_installedsoftwares SET _DisplayVersion=") + quote(version)
           + QLatin1String(" WHERE _computer_id=") + QString::number(computerId)
           + QLatin1String(" AND _mostupdate=1 AND _DisplayName=") + quote(name)
           + QLatin1String(" AND _DisplayVersion=") + quote(QString());
}

} // namespace qm
