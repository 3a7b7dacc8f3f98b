#pragma once

// An inventory file read one element at a time, so that a file of any size takes little
// memory: the parser streams through the file, and each direct child element of the document
// element that the caller wants becomes, on its own, the document element of a small document,
// with the content a parse of the whole file gives it (texts, CDATA sections, comments; an
// entity reference that the parser leaves unresolved stays a node that is not text). Only one
// such element is held at a time.
// Inventory records are three levels deep (document element, record, value); a document nested
// deeper than MaxInventoryDepth elements is refused as a whole, so that no file, however it
// is built, costs more than a moment to read.

#include <QDomElement>
#include <QString>
#include <QStringView>

#include <functional>

namespace qm {

// The deepest element nesting accepted in an inventory file (the document element is level 1).
inline constexpr int MaxInventoryDepth = 64;

// Reads the file to its end. For each direct child element of the document element whose name
// `wanted` accepts, in document order, calls `visit`. Throws std::runtime_error when the file
// cannot be opened or is not a regular file (OpenRegularFile), is not well-formed XML or is
// nested deeper than MaxInventoryDepth (the parser's message with line and column; the
// file's content is never quoted), and when a wanted element cannot be made into a document of
// its own: no element is ever left out without a failure. Elements visited before the fault
// have been visited.
void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const QDomElement &element)> &visit);

// Reads the file through without visiting anything: throws as above when it is not well-formed.
void CheckInventoryFile(const QString &path);

} // namespace qm
