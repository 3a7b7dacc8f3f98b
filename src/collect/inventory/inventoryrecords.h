#pragma once

// Reading an inventory document's elements into statements: the value rule, the record
// sections (a record element becomes the row statement of its section's table, one value per
// column from the child the column names) and the Computer element's update of the computer
// row. Pure functions over an element as the writer reads it (InventoryElement: from an inventory
// file, or from a parsed document); the statements are tested on their text.

#include "collect/inventory/inventoryrowstatement.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace qm {

// A value child that holds something other than one text (a nested element, a comment,
// several pieces): the element it belongs to cannot be stored.
class ElementValueError : public std::runtime_error
{
public:
    ElementValueError() : std::runtime_error("Element does not contain a single text node") {}
};

// The text of the first child element of that name (exact, case-sensitive): the text of its
// one text or CDATA node as the parser delivered it, the empty text when it is empty or
// missing. Throws ElementValueError for any other content.
QString ElementValue(const QDomElement &element, const QString &childName);

// An element of an inventory document as the writer reads it: its name and, in document order,
// each child element's name and value by the rule of ElementValue, or the mark that the child
// holds something other than one text.
struct InventoryElement
{
    struct Child
    {
        QString name;
        QString value;
        bool readable = true;
    };

    QString name;
    QList<Child> children;

    // ElementValue for this element: the value of the first child of that name, the empty text
    // when there is none. Throws ElementValueError when that child cannot be read.
    QString value(QStringView childName) const;
};

// A parsed element as the writer reads it.
InventoryElement ReadInventoryElement(const QDomElement &element);

// The value of each column of the statement, in statement order, read by ElementValue from
// the child that the column names. Throws ElementValueError.
QStringList RecordValues(const InventoryElement &record, const InventoryRowStatement &statement);
QStringList RecordValues(const QDomElement &record, const InventoryRowStatement &statement);

// "update computer set _current_username=..,_computer_name=..,_cpu_number=..,
// _physical_total_memory=..,_physical_used_slot=..,_physical_slot=..,_hd_number=..,
// _hd_space=..,_hd_freespace=.. where __id=<id>" from the Computer element: the user and the
// name quoted, the seven counts bare as read. None when one of the seven is not a number (an
// empty or missing one included): the update is then not made at all. Throws
// ElementValueError.
std::optional<QString> ComputerUpdateStatement(const InventoryElement &computer, int computerId, const SqlQuoter &quote);
std::optional<QString> ComputerUpdateStatement(const QDomElement &computer, int computerId, const SqlQuoter &quote);

// The statements of the installed-software test, for name N and version V (already trimmed):
// the count of the computer's current rows of that name, with " AND _DisplayVersion=" and the
// version when one is given (an empty text counts the rows without a version) ...
QString InstalledSoftwareCountStatement(int computerId, const QString &name, const std::optional<QString> &version,
                                        const SqlQuoter &quote);
// ... and the update that gives V to the current rows of that name without a version.
QString InstalledSoftwareVersionStatement(int computerId, const QString &name, const QString &version,
                                          const SqlQuoter &quote);

} // namespace qm
